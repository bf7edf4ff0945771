#include "host/table/TableTextCapture.h"

#include "host/table/CTable.h"

namespace qr::table {
namespace {

// Scoped to the capture's lifetime and to one thread: tables rendered by
// other threads or outside a capture are never kept.
thread_local TableTextCapture* t_active = nullptr;

} // namespace

TableTextCapture::TableTextCapture() : m_outer(t_active) {
    t_active = this;
}

TableTextCapture::~TableTextCapture() {
    t_active = m_outer;
}

void TableTextCapture::Rendered(const CTable& table, int parts, long row, long column,
                                const std::string& text) {
    if (!t_active || (parts & CTable::eTextCells) == 0 || row != -1 || column != -1) {
        return;
    }
    CapturedTable captured;
    for (int c = 1; c <= table.GetNumberOfColumns(); ++c) {
        captured.columns.push_back(table.GetColumn(c));
    }
    for (int r = 1; r <= table.GetNumberOfRows(); ++r) {
        std::vector<std::string>& cells = captured.rows.emplace_back();
        for (int c = 1; c <= table.GetNumberOfColumns(); ++c) {
            cells.push_back(table.GetCellText(r, c).str());
        }
    }
    captured.text = text;
    t_active->m_tables.push_back(std::move(captured));
}

} // namespace qr::table
