// TableTextCapture keeps the tables rendered while it lives, cells whole,
// and only those: not a row or a column alone, not after it ends, and an
// inner capture takes the tables until it ends.
#include "host/table/TableTextCapture.h"

#include "host/table/CTable.h"

#include <gtest/gtest.h>

namespace {

void fill(CTable& table, const char* name) {
    CColumns columns;
    columns.Add(CColumn("Name", 1, true, "Name", CColumn::eAlignCentre, 96, CColumn::eAlignLeft,
                        CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                        CColumn::eFormatGeneral, "", true));
    table.SetColumns(columns);
    table.AddRow();
    table.SetCellText(1, 1, CString(name));
}

TEST(TableTextCapture, KeepsWholeTablesWhileItLives) {
    CTable table;
    fill(table, "two\r\nlines\tand a tab");
    CString text;
    table.AppendToString(text, CTable::eTextHeadings | CTable::eTextCells, -1, -1);
    qr::table::TableTextCapture outer;
    table.AppendToString(text, CTable::eTextHeadings | CTable::eTextCells, -1, -1);
    ASSERT_EQ(outer.Tables().size(), 1u);
    const qr::table::CapturedTable& captured = outer.Tables()[0];
    EXPECT_EQ(captured.text, text.str());
    EXPECT_EQ(captured.text, "Name\r\ntwo  lines and a tab\r\n");
    ASSERT_EQ(captured.columns.size(), 1u);
    EXPECT_EQ(captured.columns[0].GetHeading().str(), "Name");
    EXPECT_EQ(captured.rows, (std::vector<std::vector<std::string>>{{"two\r\nlines\tand a tab"}}));

    table.AppendToString(text, CTable::eTextCells, 1, -1);     // one row
    table.AppendToString(text, CTable::eTextCells, -1, 1);     // one column
    table.AppendToString(text, CTable::eTextHeadings, -1, -1); // no cells
    EXPECT_EQ(outer.Tables().size(), 1u);
    {
        qr::table::TableTextCapture inner;
        table.AppendToString(text, CTable::eTextCells, -1, -1);
        EXPECT_EQ(inner.Tables().size(), 1u);
    }
    EXPECT_EQ(outer.Tables().size(), 1u);
    table.AppendToString(text, CTable::eTextCells, -1, -1);
    EXPECT_EQ(outer.Tables().size(), 2u);
}

} // namespace
