// Pieces every table output shares: the table's window, the printing of a
// page piece and the cursor's step after it, the soft copy's title lines
// and table text, and the height of a one-line row.
#pragma once

#include "platform/core/CString.h"

class CDC;
class CPrintInfo;
class CQuanSampleData;
class CTable;

namespace qr::outputs {

// Creates the table's hidden window under the application's main window
// (none without one), as the report names it; false when it fails.
bool CreateTableWindow(CTable& table);
// Moves the cursor on after a page piece printed from band start bandStart:
// the same band's next rows, else the next band from firstRow. True when the
// piece finished the table (the cursor then back at firstRow and
// bandStart). The cursor is the next row and column to print, so a table is
// finished only once it has moved past lastRow and lastColumn.
bool AdvanceTableCursor(CTable& table, long firstRow, long lastRow, long lastColumn,
                        long bandStart);
// How a table output prints its pieces.
struct TablePieceStyle {
    bool rowHeadings = false;       // rows numbered
    bool repeatFirstColumn = false; // every band begins with the column naming the rows
    bool savedDC = false;           // the device state put back after the table prints
};
// One page piece of the table's rows firstRow..lastRow into info's drawing
// rectangle: with restart the cursor first goes back to firstRow of the
// first column (every column, no grid lines, the rows sorted) and restart
// goes false; once the piece finished the table, done and restart are true.
// Returns the height printed.
long PrintTablePiece(CTable& table, CDC& dc, CPrintInfo* info, long firstRow, long lastRow,
                     const TablePieceStyle& style, bool& restart, bool& done);
// title, then "Printed " and ctime's text of the current local time without
// its line feed, then "\r\n\r\n".
CString SoftCopyTitle(const char* title);
// "Sample Name: %s   Sample ID:  %s\r\n\r\n" of the sample: the line above
// a sample's tables in a soft copy.
CString SoftCopySampleLine(const CQuanSampleData& sample);
// The table's headings and cells as text, then "\r\n\r\n".
CString SoftCopyTable(const CTable& table);
// Height a one-line row of table has on dc, from the table's font (a table
// without rows has one too); 0 without dc or table.
long LineRowHeight(CDC* dc, const CTable* table);

} // namespace qr::outputs
