// TableTextCapture: keeps a copy of every table a soft copy renders while it
// lives, cells as the table holds them (line breaks and tabs kept), so that a
// caller forming a soft copy through the report's outputs gets the same
// tables as data without a second copy of how the outputs fill them.
#pragma once

#include "host/controls/CColumn.h"

#include <span>
#include <string>
#include <vector>

class CTable;

namespace qr::table {

// One table as AppendToString rendered it: the shown columns, the cells'
// text row by row and the text it wrote.
struct CapturedTable {
    std::vector<CColumn> columns;
    std::vector<std::vector<std::string>> rows;
    std::string text;
};

// Captures on the thread that made it, from construction to destruction; a
// capture made while another lives takes the tables until it ends, then the
// outer one goes on. Only whole tables with their cells are kept (not one
// row or one column of a table).
class TableTextCapture {
public:
    TableTextCapture();
    ~TableTextCapture();
    TableTextCapture(const TableTextCapture&) = delete;
    TableTextCapture& operator=(const TableTextCapture&) = delete;

    std::span<const CapturedTable> Tables() const { return m_tables; }

    // Called by CTable when it has rendered itself as text.
    static void Rendered(const CTable& table, int parts, long row, long column,
                         const std::string& text);

private:
    std::vector<CapturedTable> m_tables;
    TableTextCapture* m_outer;
};

} // namespace qr::table
