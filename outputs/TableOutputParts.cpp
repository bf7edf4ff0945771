/*
 * Holds the steps that table outputs share for printing and for soft-copy text. PrintTablePiece is
 * the centre of the printing side: it sets the cursor up on a restart, lets the table draw from
 * the cursor, and has AdvanceTableCursor choose where the next call goes on. All progress lives in
 * the table's cursor and the caller's restart flag, so one table's pieces must be printed in
 * sequence on the same table object.
 */
#include "outputs/TableOutputParts.h"

#include "host/dataset/DatasetRecords.h"
#include "host/table/CTable.h"
#include "platform/app/CWinApp.h"
#include "platform/core/CTime.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <ctime>

namespace qr::outputs {

bool CreateTableWindow(CTable& table) {
    CWinThread* thread = AfxGetThread();
    CWnd* parent = thread ? thread->GetMainWnd() : nullptr;
    return table.Create("Norvell Table Control", WS_CHILD, CRect(0, 0, 1, 1), parent, 0, nullptr,
                        0) != FALSE;
}

bool AdvanceTableCursor(CTable& table, long firstRow, long lastRow, long lastColumn,
                        long bandStart) {
    const long row = std::max(0L, table.GetPrintRow());
    const long column = std::max(0L, table.GetPrintColumn());
    // Example with rows 1 to 50, columns 1 to 8 and a first band of columns 1 to 4. A cursor at
    // row 31, column 5 goes back to column 1 for the band's remaining rows; at row 51, column 5 it
    // keeps column 5 and returns to row 1. In the second band, row 31, column 9 goes back to
    // column 5, and row 51, column 9 finishes the table.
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

long PrintTablePiece(CTable& table, CDC& dc, CPrintInfo* info, long firstRow, long lastRow,
                     const TablePieceStyle& style, bool& restart, bool& done) {
    done = false;
    if (restart) {
        restart = false;
        table.SetPrintRow(firstRow);
        table.SetPrintLastRow(lastRow);
        table.SetPrintColumn(1);
        table.SetPrintLastColumn(table.GetNumberOfColumns());
        table.SetGridlines(false);
        table.SetRowHeadings(style.rowHeadings);
        table.SetRepeatFirstColumn(style.repeatFirstColumn);
        table.ApplySort();
    }
    dc.m_bPrinting = TRUE;
    // Has to be read before OnPrint, which moves the cursor on; afterwards the column where this
    // band began could no longer be told.
    const long bandStart = std::max(0L, table.GetPrintColumn());
    long height = 0;
    if (style.savedDC) {
        // Lives only for this block, so the device state is back before the cursor is moved on.
        const qr::gdi::SavedDC saved(dc);
        height = table.OnPrint(&dc, info);
    } else {
        height = table.OnPrint(&dc, info);
    }
    // Only the first piece sets the cursor's last row; later ones keep it.
    const long last =
        table.GetPrintLastRow() >= 1 ? table.GetPrintLastRow() : table.GetNumberOfRows();
    const long lastColumn =
        table.GetPrintLastColumn() >= 1 ? table.GetPrintLastColumn() : table.GetNumberOfColumns();
    // The last row comes from the cursor but firstRow from this call, so the caller has to pass
    // the same firstRow for every piece of a table. When the table is finished, restart makes the
    // next call begin at column 1, whatever band start the cursor was left on.
    if (AdvanceTableCursor(table, firstRow, last, lastColumn, bandStart)) {
        restart = true;
        done = true;
    }
    return height;
}

CString SoftCopyTitle(const char* title) {
    const std::time_t now = qr::core::Now();
    // ctime_r needs at least 26 bytes: 24 characters of text, the line feed and the terminating
    // null.
    char buffer[32] = {};
    ctime_r(&now, buffer);
    CString printed(buffer);
    printed.TrimRight("\n");
    CString text(title);
    text += "Printed ";
    text += printed;
    text += "\r\n\r\n";
    return text;
}

CString SoftCopySampleLine(const CQuanSampleData& sample) {
    CString line;
    line.Format("Sample Name: %s   Sample ID:  %s\r\n\r\n", sample.GetRawDataFileName().GetString(),
                sample.GetSampleID().GetString());
    return line;
}

CString SoftCopyTable(const CTable& table) {
    CString text;
    table.AppendToString(text, CTable::eTextHeadings | CTable::eTextCells, -1, -1);
    text += "\r\n\r\n";
    return text;
}

long LineRowHeight(CDC* dc, const CTable* table) {
    if (!dc || !table) {
        return 0;
    }
    // The height is carried in cx and cy stays zero, so the converted height is read from cx as
    // well.
    CSize size(static_cast<int>(table->GetLineRowHeight() * CTable::m_dTWIPStoHIMETRIC), 0);
    dc->HIMETRICtoDP(&size);
    return size.cx;
}

} // namespace qr::outputs
