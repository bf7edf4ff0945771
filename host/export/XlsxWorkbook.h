// XlsxWorkbook: export tables as the sheets of an Excel workbook (xlsx),
// written with libxlsxwriter. A first sheet of labelled lines says what the
// tables are of; every table sheet has its header row bold and frozen, its
// numbers stored as numbers in the number format that shows the table's
// digits, its columns as wide as their text.
#pragma once

#include "host/export/ExportTable.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace qr::exporter {

// A label and its value, one line of the first sheet.
using InfoLine = std::pair<std::string, std::string>;

class XlsxWorkbook {
public:
    // Sheet names are cut to the 31 characters a workbook allows, the
    // characters it forbids become blanks and a repeated name gets " (2)".
    void SetInfoSheet(std::string name, std::vector<InfoLine> lines);
    void AddTableSheet(ExportTable table);
    // The workbook's creation time (its document properties): the report's
    // print time, so that the same inputs and clock give the same workbook.
    // Without it (0) libxlsxwriter takes the time of writing.
    void SetCreated(std::time_t created) { m_created = created; }

    // Writes the workbook, replacing path in one step; false with error
    // (naming the file and the sheet) when it cannot.
    bool Save(const std::string& path, std::string& error) const;

    // The width, in characters, a column gets for these texts: its longest
    // line, from 6 to 60 characters, plus room for the cell's margins.
    static double FittedWidth(const std::vector<std::string_view>& texts);

private:
    std::string m_infoName;
    std::vector<InfoLine> m_info;
    std::vector<ExportTable> m_tables;
    std::time_t m_created = 0;
};

} // namespace qr::exporter
