/*
 * Creates a table's window, measures a one-line row and moves the print cursor between page
 * pieces. FinishPiece relies on the cursor already standing past what was printed, and on
 * bandStart being the column where that piece began.
 */
#include "outputs/TableOutput.h"

#include "host/table/CTable.h"
#include "platform/app/CWinApp.h"
#include "platform/gdi/CDC.h"

#include <algorithm>

namespace qr::outputs {

bool CreateTableWindow(CTable& table) {
    CWinThread* thread = AfxGetThread();
    CWnd* parent = thread ? thread->GetMainWnd() : nullptr;
    return table.Create("Norvell Table Control", WS_CHILD, CRect(0, 0, 1, 1), parent, 0, nullptr,
                        0) != FALSE;
}

long TableRowHeight(const CTable& table, CDC* dc) {
    if (!dc) {
        return 0;
    }
    // The height travels in cx with cy left at zero, so cx is also what is read back after the
    // conversion.
    CSize size(static_cast<int>(table.GetLineRowHeight() * CTable::m_dTWIPStoHIMETRIC), 0);
    dc->HIMETRICtoDP(&size);
    return size.cx;
}

bool FinishPiece(CTable& table, long firstRow, long lastRow, long lastColumn, long bandStart) {
    const long row = std::max(table.GetPrintRow(), 0L);
    const long column = std::max(table.GetPrintColumn(), 0L);
    // Past the last column means this is the last band, so only the rows decide whether the table
    // is finished; otherwise finished rows lead to the next band.
    if (column > lastColumn) {
        table.SetPrintColumn(bandStart);
        if (row > lastRow) {
            table.SetPrintRow(firstRow);
            return true;
        }
    } else if (row > lastRow) {
        table.SetPrintRow(firstRow);
    } else {
        table.SetPrintColumn(bandStart);
    }
    return false;
}

} // namespace qr::outputs
