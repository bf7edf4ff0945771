// ExportTable: one report table as data, under one header row: what a CSV
// file or a workbook sheet holds. A soft copy that renders several tables
// (one per sample, compound or replicate set) becomes one ExportTable whose
// first column names what each row belongs to.
#pragma once

#include "host/table/TableTextCapture.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qr::exporter {

struct ExportColumn {
    std::string title;
    // Cells that read as numbers are numbers (CellNumber.h); every column
    // but a date and time or a yes/no column, since tables also show values
    // in text columns (the overview's concentrations beside "ND").
    bool numeric = false;
};

struct ExportTable {
    std::string name;
    std::vector<ExportColumn> columns;
    std::vector<std::vector<std::string>> rows; // one cell per column, "" empty
};

// Joins the tables captured while a soft copy was formed, in the order they
// appear in it. The text of the soft copy between one table and the next
// (the line naming the sample, compound or item; the report's title and
// print time left out) goes into a first column titled contextTitle, and a
// table with no such text belongs to the one before it. Without any such
// text there is no first column. The columns are those of the tables, by
// title, in the order they first appear; a row leaves the columns its table
// lacks empty. A captured table the soft copy does not show is left out.
ExportTable JoinSoftCopyTables(std::string name, const std::string& contextTitle,
                               std::string_view softCopy,
                               std::span<const qr::table::CapturedTable> tables);

} // namespace qr::exporter
