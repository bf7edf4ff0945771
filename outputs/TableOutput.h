// What every table output does alike with the table it owns: make its
// hidden window, tell the height of one of its rows and move its print
// cursor on after a page piece.
#pragma once

class CDC;
class CTable;

namespace qr::outputs {

// The table's window as the report makes it ("Norvell Table Control", a
// child of the main window when there is one); false when it fails.
bool CreateTableWindow(CTable& table);
// Height a one-line row of the table has on dc, in device units, from the
// table's font: also for a table without rows. 0 without dc.
long TableRowHeight(const CTable& table, CDC* dc);
// After a piece printed from the band that starts at bandStart: the cursor
// (on the next row and column to print) goes on down the same band, or to
// firstRow of the next band, or back to firstRow once the last band's rows
// are all printed, which is when it returns true.
bool FinishPiece(CTable& table, long firstRow, long lastRow, long lastColumn, long bandStart);

} // namespace qr::outputs
