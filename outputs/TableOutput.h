// What every table output does alike with the table it owns: make its
// hidden window and tell the height of one of its rows.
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

} // namespace qr::outputs
