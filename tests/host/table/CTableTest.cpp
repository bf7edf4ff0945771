/*
 * Checks how a table prints, wraps, splits, sorts and exports its cells. Most tests set the
 * columns, fill the rows and call OnPrint on a test page, then look at the height it returns, at
 * the print cursor, at pixels or at the texts of a recorded page. OnPrint starts at the cursor and
 * leaves it behind what it printed, so a table has to have its cursor set back before it prints
 * the same part again. Expected heights are built from those that measure finds and not from fixed
 * numbers. The CellText tests call the fitting and number formatting functions without a table.
 */
#include "host/table/CTable.h"

#include "host/table/CellText.h"
#include "tests/host/table/TableTestSupport.h"
#include "tests/support/PngPixels.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using qr::test::MakeColumn;
using qr::test::TablePage;

// The columns get the ids 1 to count, so in these tables the id and the position of a column are
// the same number. A width of 0 means fitted to the text.
CColumns columnsOf(int count, int width) {
    CColumns columns;
    for (int c = 1; c <= count; ++c) {
        columns.Add(MakeColumn(CString("Col ") + CString(std::to_string(c)), c, width));
    }
    return columns;
}

// Needs the columns to be set first and the table to be empty, as the texts are written to rows 1
// to rows. The cell in row 2, column 1 gets "r2c1".
void fill(CTable& table, int rows) {
    for (int r = 1; r <= rows; ++r) {
        table.AddRow();
        for (int c = 1; c <= table.GetNumberOfColumns(); ++c) {
            const std::string text = qr::test::Numbered(qr::test::Numbered("r", r) + "c", c);
            table.SetCellText(r, c, CString(text));
        }
    }
}

// Heights of the heading row and of a one-line row, as OnPrint prints them.
struct Heights {
    int heading = 0;
    int row = 0;
};

// Prints a table of one row and one of two rows, and finds both heights from the two totals. The
// page is large enough for either.
Heights measure(bool rowHeadings = false) {
    TablePage page(800, 1000);
    long printed[2] = {};
    for (int rows = 1; rows <= 2; ++rows) {
        // A new table for each count, because the cursor of a printed one stands behind its last
        // row.
        CTable table;
        table.SetColumns(columnsOf(2, 100));
        table.SetRowHeadings(rowHeadings);
        fill(table, rows);
        printed[rows - 1] = table.OnPrint(&page.dc(), &page.info());
    }
    // With a heading of 20 and rows of 15 the totals are 35 and 50: twice 35 less 50 is 20, the
    // heading, and 50 less 35 is 15, the row.
    return {static_cast<int>(2 * printed[0] - printed[1]),
            static_cast<int>(printed[1] - printed[0])};
}

// The rows and columns one OnPrint call covered, both ends included. A piece with headings only
// has a last row of 0 and a first row of 1.
struct Piece {
    long firstRow, lastRow, firstColumn, lastColumn;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// Lets a failed comparison show the pieces in words.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "rows " << p.firstRow << "-" << p.lastRow << " columns " << p.firstColumn << "-"
               << p.lastColumn;
}

// Prints the whole table down, then across, as the table outputs drive it.
std::vector<Piece> printAll(CTable& table, TablePage& page) {
    std::vector<Piece> pieces;
    const long lastRow = table.GetNumberOfRows();
    const long lastColumn = table.GetNumberOfColumns();
    table.SetPrintRow(1);
    table.SetPrintColumn(1);
    table.SetPrintLastRow(lastRow);
    table.SetPrintLastColumn(lastColumn);
    // The limit turns a cursor that does not move on into a failure instead of an endless loop.
    for (int guard = 0; guard < 200; ++guard) {
        // Kept because OnPrint moves the column cursor to the next band even when rows of this
        // band are still to come.
        const long bandStart = table.GetPrintColumn();
        const long rowBefore = table.GetPrintRow();
        table.OnPrint(&page.dc(), &page.info());
        const long row = table.GetPrintRow();
        const long column = table.GetPrintColumn();
        // The cursor stands on the next row and column, so the last printed ones are one less.
        pieces.push_back({rowBefore, row - 1, bandStart, column - 1});
        // This was the last band. The column goes back to its start for the remaining rows, and
        // when no rows are left either, the table is done.
        if (column > lastColumn) {
            table.SetPrintColumn(bandStart);
            if (row > lastRow) {
                return pieces;
            }
        } else if (row > lastRow) {
            // The band is finished and another follows. The column cursor already stands on it, so
            // only the row starts again.
            table.SetPrintRow(1);
        } else {
            // Rows remain in this band, so the next piece continues below with the same columns.
            // For 10 rows at 4 a page and 6 columns at 3 a band, the pieces are rows 1-4, 5-8 and
            // 9-10 for columns 1-3, then the same for 4-6.
            table.SetPrintColumn(bandStart);
        }
    }
    ADD_FAILURE() << "the table never finished";
    return pieces;
}

struct BandCase {
    const char* name;
    int rows;
    int columns;
    int columnWidth; // screen pixels
    int pageWidth;
    // Sets the height of the page, as well as being the expected number of rows in a full piece.
    int rowsPerPage;
    // Must agree with the widths given: three columns of 150 take 450 of a page of 500, and a
    // fourth would need 600.
    int columnsPerBand;
    bool rowHeadings;
};

class CTableBands : public testing::TestWithParam<BandCase> {};

TEST_P(CTableBands, PrintsDownThenAcrossInPiecesThatFit) {
    const BandCase& c = GetParam();
    const Heights heights = measure(c.rowHeadings);
    // Room for rowsPerPage rows and not quite one more.
    const int pageHeight = heights.heading + (c.rowsPerPage + 1) * heights.row - 1;
    TablePage page(c.pageWidth, pageHeight);
    CTable table;
    table.SetColumns(columnsOf(c.columns, c.columnWidth));
    table.SetRowHeadings(c.rowHeadings);
    fill(table, c.rows);

    std::vector<Piece> expected;
    for (int first = 1; first <= c.columns; first += c.columnsPerBand) {
        const int last = std::min(c.columns, first + c.columnsPerBand - 1);
        // The maximum with 1 gives an empty table one pass, which expects a single piece from row
        // 1 to row 0: the headings.
        for (int row = 1; row <= std::max(c.rows, 1); row += c.rowsPerPage) {
            expected.push_back({row, std::min(c.rows, row + c.rowsPerPage - 1), first, last});
        }
    }
    EXPECT_EQ(printAll(table, page), expected);
}

// Two of the cases sit on an edge. Five columns of 100 would just fill the page of 500, but the
// row numbers take some of it, so the fifth moves to a second band. A column of 900 on a page of
// 400 still gets a band of its own, or the table could not finish.
INSTANTIATE_TEST_SUITE_P(
    Cases, CTableBands,
    testing::Values(BandCase{"OneBandThreePages", 120, 3, 100, 600, 50, 3, false},
                    BandCase{"TwoBandsThreePagesEach", 10, 6, 150, 500, 4, 3, false},
                    BandCase{"LastBandNarrower", 7, 5, 200, 450, 7, 2, false},
                    BandCase{"RowNumbersTakeWidth", 5, 5, 100, 500, 5, 4, true},
                    BandCase{"ColumnWiderThanPage", 3, 2, 900, 400, 3, 1, false},
                    BandCase{"EmptyTableHeadingsOnly", 0, 2, 100, 400, 3, 2, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CTable, CursorAfterOnPrintStandsOnTheNextRowAndColumn) {
    struct Case {
        long row, lastRow, column, lastColumn;
        long expectedRow, expectedColumn;
    };
    const Case cases[] = {
        {3, 6, 2, 3, 7, 4},    // a range of rows and columns
        {1, 0, 1, 0, 21, 5},   // last values below 1 mean all
        {1, -1, 1, -1, 21, 5}, //
        {18, 40, 4, -1, 21, 5} // a last row beyond the table stops at its end
    };
    for (const Case& c : cases) {
        // The page has room for the whole table, so the range that was set ends the print and not
        // the paper.
        TablePage page(800, 2000);
        CTable table;
        table.SetColumns(columnsOf(4, 100));
        fill(table, 20);
        table.SetPrintRow(c.row);
        table.SetPrintLastRow(c.lastRow);
        table.SetPrintColumn(c.column);
        table.SetPrintLastColumn(c.lastColumn);
        EXPECT_GT(table.OnPrint(&page.dc(), &page.info()), 0);
        EXPECT_EQ(table.GetPrintRow(), c.expectedRow) << "from row " << c.row;
        EXPECT_EQ(table.GetPrintColumn(), c.expectedColumn) << "from row " << c.row;
    }
}

TEST(CTable, NothingFitsLeavesTheCursorAndUsesNoHeight) {
    const Heights heights = measure();
    TablePage page(800, 1000);
    // The rectangle is one unit too low for the headings and one row. Headings are not printed
    // alone when there are rows to go under them.
    page.info().m_rectDraw = CRect(0, 900, 800, 900 + heights.heading + heights.row - 1);
    CTable table;
    table.SetColumns(columnsOf(2, 100));
    fill(table, 3);
    EXPECT_EQ(table.OnPrint(&page.dc(), &page.info()), 0);
    EXPECT_EQ(table.GetPrintRow(), 1);
    EXPECT_EQ(table.GetPrintColumn(), 1);
}

// A row that no page can hold must still count as printed. It fills the page to its end and the
// cursor goes on to row 2; if it stayed, a print loop would ask for the same row again and again.
TEST(CTable, ARowTallerThanAPageIsPrintedCutRatherThanNever) {
    const Heights heights = measure();
    TablePage page(800, heights.heading + 2 * heights.row);
    CTable table;
    table.SetColumns(columnsOf(1, 40));
    fill(table, 2);
    table.SetCellText(1, 1, "many words in a narrow column make a row taller than the page");
    EXPECT_EQ(table.OnPrint(&page.dc(), &page.info()), heights.heading + 2 * heights.row);
    EXPECT_EQ(table.GetPrintRow(), 2);
}

TEST(CTable, PrintsFromTheTopOfTheDrawingRectangle) {
    const Heights heights = measure();
    TablePage page(800, 1000);
    page.info().m_rectDraw = CRect(50, 300, 750, 300 + heights.heading + 2 * heights.row);
    CTable table;
    table.SetColumns(columnsOf(2, 100));
    fill(table, 5);
    // OnPrint returns the height used and not the lower edge, so the top of 300 is not part of it.
    EXPECT_EQ(table.OnPrint(&page.dc(), &page.info()), heights.heading + 2 * heights.row);
    EXPECT_EQ(table.GetPrintRow(), 3);
}

TEST(CTable, MultiLineRowsAreTallerAndNeverSplit) {
    const Heights heights = measure();
    CTable table;
    table.SetColumns(columnsOf(2, 60));
    fill(table, 3);
    table.SetCellText(2, 1, "a long cell text that wraps onto several lines");
    // Rows 1 and 2 fit only when row 2 stays one line high.
    TablePage page(800, heights.heading + 2 * heights.row + heights.row / 2);
    // The page holds the headings and two and a half rows. With row 2 wrapped, row 1 leaves one
    // and a half, too little for two lines, so the cursor stops at 2. With single lines both rows
    // fit and it reaches 3.
    table.SetCellMultiLine(true);
    table.OnPrint(&page.dc(), &page.info());
    EXPECT_EQ(table.GetPrintRow(), 2) << "the wrapped row goes to the next piece whole";
    // The first print moved both cursors, so they go back before the same rows are printed with
    // the other setting.
    table.SetPrintRow(1);
    table.SetPrintColumn(1);
    table.SetCellMultiLine(false);
    table.OnPrint(&page.dc(), &page.info());
    EXPECT_EQ(table.GetPrintRow(), 3);
}

TEST(CTable, RowPropertiesGiveTheOneLineRowHeightInTwips) {
    CTable table;
    table.SetColumns(columnsOf(1, 100));
    CTableRowProperties properties;
    EXPECT_FALSE(table.GetRowProperties(0, properties)) << "no rows";
    fill(table, 2);
    // Row properties count rows from 0, while the cell functions count from 1. With two rows the
    // indexes 0 and 1 exist, and 2 fails.
    ASSERT_TRUE(table.GetRowProperties(0, properties));
    EXPECT_FALSE(table.GetRowProperties(2, properties));
    // At 1440 dots per inch a twip is a device unit.
    TablePage page(2000, 4000, 1440);
    // The difference between a table of two rows and one of a single row is one row height without
    // the headings.
    const long one = [&] {
        CTable single;
        single.SetColumns(columnsOf(1, 100));
        fill(single, 1);
        return single.OnPrint(&page.dc(), &page.info());
    }();
    const long two = table.OnPrint(&page.dc(), &page.info());
    EXPECT_EQ(two - one, properties.m_lHeight);
}

// Ellipsis and wrapping: every line fits its cell, measured.
TEST(CTable, FittedCellTextNeverExceedsTheWidth) {
    struct Case {
        const char* text;
        int width;
        bool multiLine;
        size_t maxLines;
    };
    // The cases cover a cut, a wrap at blanks, a break inside a word without blanks, given line
    // breaks, a cell too narrow for one letter, and an empty text, which still gives one line.
    const Case cases[] = {
        {"Carbamazepine-10,11-epoxide", 60, false, 1},
        {"Carbamazepine-10,11-epoxide", 60, true, 6},
        {"one two three four five six seven eight nine ten", 50, true, 3},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWW", 20, true, 6},
        {"line one\nline two\r\nline three", 200, true, 6},
        {"x", 2, false, 1},
        {"", 10, true, 6},
    };
    TablePage page(400, 400);
    CFont font;
    // The size is in tenths of a point, so this is 8 point type.
    ASSERT_TRUE(font.CreatePointFont(80, "Arial", &page.dc()));
    // The previous font is kept and selected again at the end, because a font must not be deleted
    // while a device context still has it selected.
    CFont* old = page.dc().SelectObject(&font);
    for (const Case& c : cases) {
        const auto lines = qr::table::FitCellText(page.dc(), c.text, c.width, c.multiLine,
                                                  static_cast<int>(c.maxLines));
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), c.maxLines) << c.text;
        for (const std::string& line : lines) {
            EXPECT_LE(page.dc().GetTextExtent(CString(line)).cx, c.width) << c.text << ": " << line;
        }
        // A single line that was too wide must end in dots, unless the cell is so narrow that
        // fewer than three characters are left of it.
        if (!c.multiLine && page.dc().GetTextExtent(c.text).cx > c.width) {
            EXPECT_TRUE(lines[0].ends_with("...") || lines[0].size() < 3) << lines[0];
        }
    }
    const auto paragraphs = qr::table::FitCellText(page.dc(), "line one\nline two", 200, true, 6);
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"line one", "line two"}));
    const auto cut =
        qr::table::FitCellText(page.dc(), "a b c d e f g h i j k l m n o p", 20, true, 2);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_TRUE(cut[1].ends_with("...")) << "cut text says that more follows";
    page.dc().SelectObject(old);
}

// A plain text is one FitCellText gives back unchanged when it fits; the
// table prints such a cell without fitting it, so the two must agree.
TEST(CellText, PlainTextIsWhatFittingLeavesAsItIs) {
    struct Case {
        const char* text;
        bool multiLine;
        bool plain;
    };
    // Wrapping breaks at blanks and so changes double, leading and trailing ones, while a single
    // line keeps them. Tabs and line breaks are changed either way, so a text with one is not
    // plain.
    const Case cases[] = {
        {"12.34", true, true},        {"Sample 0001.raw", true, true}, {"", true, true},
        {"<RL DEV", false, true},     {"a  b", false, true},           {" lead", false, true},
        {"a  b", true, false},        {" lead", true, false},          {"trail ", true, false},
        {"tab\there", false, false},  {"tab\there", true, false},      {"two\nlines", true, false},
        {"cr\rreturn", false, false},
    };
    TablePage page(400, 400);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "Arial", &page.dc()));
    CFont* old = page.dc().SelectObject(&font);
    for (const Case& c : cases) {
        EXPECT_EQ(qr::table::IsPlainCellText(c.text, c.multiLine), c.plain) << c.text;
        // 1000 pixels are more than any of these texts needs, so a difference comes from the
        // characters in it and not from the width.
        const auto lines = qr::table::FitCellText(page.dc(), c.text, 1000, c.multiLine, 6);
        EXPECT_EQ(lines == std::vector<std::string>{c.text}, c.plain) << c.text;
    }
    page.dc().SelectObject(old);
}

// Pixels right of a narrow first column stay white: long text never runs
// into the neighbouring cell, wrapped or cut.
TEST(CTable, LongTextStaysInsideItsCell) {
    for (const bool multiLine : {false, true}) {
        qr::test::TempDir dir;
        TablePage page(400, 400);
        CTable table;
        CColumns columns;
        columns.Add(MakeColumn("Name", 1, 80));
        columns.Add(MakeColumn("", 2, 120));
        table.SetColumns(columns);
        // Grid lines would count as ink in the region that has to stay white.
        table.SetGridlines(false);
        table.SetCellMultiLine(multiLine);
        fill(table, 3);
        for (int r = 1; r <= 3; ++r) {
            table.SetCellText(r, 1, "Carbamazepine-10,11-epoxide WWWWWWWWWWWWWWWWWWWW");
            table.SetCellText(r, 2, "");
        }
        const long height = table.OnPrint(&page.dc(), &page.info());
        const std::string png = dir.file("cells.png");
        std::string error;
        ASSERT_TRUE(qr::gdi::SaveImagePng(page.image(), png, error)) << error;
        const qr::test::PngPixels pixels(png);
        ASSERT_TRUE(pixels.Loaded());
        const Heights heights = measure();
        // The first column ends at 80, so the region is the body of the empty second column. The
        // margins of 1 and 2 pixels keep clear of the edges.
        EXPECT_EQ(pixels.Inked(81, heights.heading + 2, 200, static_cast<int>(height) - 2), 0)
            << (multiLine ? "wrapped" : "cut");
    }
}

// A text a table drew and where it starts.
struct Placed {
    std::string text;
    int x = 0;
};

// The texts a table drew, in drawing order, printed onto a recording of page.
std::vector<Placed> placedTexts(CTable& table, TablePage& page) {
    HDC recording = qr::gdi::CreateRecordingDC(page.image());
    CDC dc;
    dc.Attach(recording);
    // Attaching a handle does not set the printing flag, so it is set by hand before the table
    // prints.
    dc.m_bPrinting = TRUE;
    table.OnPrint(&dc, &page.info());
    const std::string dump = qr::gdi::Dump(qr::gdi::CloseRecordedPage(recording));
    // The handle is detached before it is deleted below. Otherwise the destructor of the CDC would
    // delete it a second time.
    dc.Detach();
    ::DeleteDC(recording);
    std::vector<Placed> placed;
    // Each text in the dump follows the x of the same entry. The search finds a text first and
    // then looks back for the nearest x.
    for (size_t at = dump.find(" text=\""); at != std::string::npos;
         at = dump.find(" text=\"", at + 1)) {
        const size_t begin = at + 7;
        const size_t x = dump.rfind(" x=", at) + 3;
        // The text ends at a quote followed by a line break, so a quote inside a text does not cut
        // it short.
        placed.push_back({dump.substr(begin, dump.find("\"\n", begin) - begin),
                          std::stoi(dump.substr(x, dump.find(' ', x) - x))});
    }
    return placed;
}

// Prints the table as placedTexts does, so it moves the cursor as well.
std::vector<std::string> drawnTexts(CTable& table, TablePage& page) {
    std::vector<std::string> texts;
    for (Placed& placed : placedTexts(table, page)) {
        texts.push_back(std::move(placed.text));
    }
    return texts;
}

// A compound name of a million characters (no blank to break at) prints in
// its cell and heading, wrapped to the line limits or cut, like any long name.
TEST(CTable, AMillionCharacterNamePrintsWrappedOrCut) {
    std::string name;
    while (name.size() < 1000000) {
        name += "Carbamazepine-10,11-epoxide-";
    }
    // The loop adds whole words and goes a little past a million, so the name is cut back to the
    // exact length.
    name.resize(1000000);
    // A short text that also goes past the limits prints as high.
    const std::string shortName = "Carbamazepine-10,11-epoxide-Carbamazepine-10,11-epoxide";
    for (const bool multiLine : {true, false}) {
        TablePage page(400, 1000);
        // Index 0 is the name of a million characters and index 1 the short one.
        long heights[2] = {};
        std::vector<std::string> texts[2];
        for (int i = 0; i < 2; ++i) {
            CTable table;
            CColumns columns;
            columns.Add(MakeColumn(i == 0 ? CString(name) : CString(shortName), 1, 60));
            columns.Add(MakeColumn("Area", 2, 60));
            table.SetColumns(columns);
            table.SetCellMultiLine(multiLine);
            fill(table, 1);
            table.SetCellText(1, 1, i == 0 ? CString(name) : CString(shortName));
            heights[i] = table.OnPrint(&page.dc(), &page.info());
            EXPECT_EQ(table.GetPrintRow(), 2);
            // The table is printed a second time to record its texts, so the cursor goes back to
            // the start first.
            table.SetPrintRow(1);
            table.SetPrintColumn(1);
            texts[i] = drawnTexts(table, page);
        }
        EXPECT_EQ(heights[0], heights[1]) << (multiLine ? "wrapped" : "cut");
        // Headings (3 lines, cut), "Area", then the cell's lines and "r1c2".
        const std::vector<std::string>& drawn = texts[0];
        // A cell takes at most 6 lines when it wraps and 1 when it does not. The heading has 3
        // lines in both modes, so 11 or 6 texts are drawn in all.
        const size_t cellLines = multiLine ? 6 : 1;
        ASSERT_EQ(drawn.size(), 3 + 1 + cellLines + 1);
        EXPECT_EQ(drawn[3], "Area");
        EXPECT_EQ(drawn.back(), "r1c2");
        // The name is drawn twice: the heading lines start at index 0 and the cell lines at 4,
        // after the three heading lines and "Area".
        for (const size_t first : {size_t{0}, size_t{4}}) {
            const size_t count = first == 0 ? 3 : cellLines;
            std::string shown;
            for (size_t k = first; k < first + count; ++k) {
                shown += drawn[k];
            }
            ASSERT_TRUE(shown.ends_with("...")) << shown;
            // Without the dots, the joined lines must be the beginning of the name: no character
            // may be lost or repeated where a line breaks.
            shown.resize(shown.size() - 3);
            EXPECT_TRUE(name.starts_with(shown)) << shown;
            // Guards against lines that hold next to nothing: three heading lines must show more
            // than 9 characters of the name.
            EXPECT_GT(shown.size(), 3 * count) << shown;
        }
    }
}

// A table longer than a page prints in pieces, each under its own headings.
TEST(CTable, LongTablePiecesEachCarryTheHeadings) {
    const Heights heights = measure(true);
    // Leaves room for 20 rows under headings of one line. The 45 rows need three pieces as long as
    // 15 to 22 rows fit on each, so headings that wrap do not change the count.
    TablePage reference(500, heights.heading + 20 * heights.row + 5);
    CTable table;
    CColumns columns;
    columns.Add(MakeColumn("Sample Name", 1, 0));
    columns.Add(MakeColumn("Area", 2, 0, CColumn::eAlignRight));
    columns.Add(MakeColumn("Concentration (ng/mL)", 3, 70, CColumn::eAlignRight));
    table.SetColumns(columns);
    table.SetRowHeadings(true);
    for (int r = 1; r <= 45; ++r) {
        table.AddRow();
        table.SetCellText(r, 1, CString("QR1_0" + std::to_string(r)));
        table.SetCellText(r, 2, CString(std::to_string(1000 * r + 7 * r * r)));
        table.SetCellText(r, 3, CString(std::to_string(r) + ".25"));
    }
    qr::test::TempDir dir;
    int pieces = 0;
    while (table.GetPrintRow() <= 45 && pieces < 10) {
        HDC recording = qr::gdi::CreateRecordingDC(reference.image());
        CDC dc;
        dc.Attach(recording);
        dc.m_bPrinting = TRUE;
        EXPECT_GT(table.OnPrint(&dc, &reference.info()), 0);
        // The row cursor carries on from piece to piece, but the column cursor stands behind the
        // last column and must go back, or the next piece would have no columns to print.
        table.SetPrintColumn(1);
        const qr::gdi::RecordedPage recorded = qr::gdi::CloseRecordedPage(recording);
        dc.Detach();
        ::DeleteDC(recording);
        const std::string dump = qr::gdi::Dump(recorded);
        EXPECT_NE(dump.find("text=\"Sample Name\""), std::string::npos) << "piece " << pieces;
        EXPECT_NE(dump.find("text=\"Area\""), std::string::npos) << "piece " << pieces;
        ++pieces;
        std::string error;
        const std::string png = dir.file("piece-" + std::to_string(pieces) + ".png");
        EXPECT_TRUE(qr::gdi::RenderPageToPng(recorded, png, 96, error)) << error;
        // With this environment variable set to a folder, copies of the pieces are kept there at
        // twice the resolution for looking at. The checks do not depend on them.
        if (const char* keep = std::getenv("QR_TABLE_PNG_DIR")) {
            qr::gdi::RenderPageToPng(
                recorded, std::string(keep) + "/piece-" + std::to_string(pieces) + ".png", 192,
                error);
        }
    }
    EXPECT_EQ(pieces, 3);
}

TEST(CTable, SortsNumbersNumericallyInBothDirectionsWithEmptyCellsLast) {
    struct Case {
        bool ascending;
        std::vector<std::string> expected;
    };
    // Numbers come first by value, where a text order would put 100 before 9. Texts follow
    // regardless of case, so abc stands before Abd. The descending order is the reverse, except
    // that the empty cell stays last.
    const Case cases[] = {
        {true, {"2.5", "<3", "9", "10", "100", "abc", "Abd", ""}},
        {false, {"Abd", "abc", "100", "10", "9", "<3", "2.5", ""}},
    };
    for (const Case& c : cases) {
        CTable table;
        CColumns columns;
        // The ids 7 and 8 differ from the positions 1 and 2: SetSortColumn takes the id, while
        // SetCellText takes the position.
        columns.Add(MakeColumn("Value", 7, 0));
        columns.Add(MakeColumn("Order", 8, 0));
        table.SetColumns(columns);
        const char* values[] = {"10", "9", "", "100", "abc", "2.5", "Abd"};
        for (const char* value : values) {
            const int row = table.AddRow();
            table.SetCellText(row, 1, value);
            table.SetCellText(row, 2, CString(std::to_string(row)));
        }
        const int row = table.AddRow();
        table.SetCellText(row, 1, "<3", 3.0); // sorts by the number given with it
        table.SetSortColumn(7, c.ascending);
        table.ApplySort();
        std::vector<std::string> sorted;
        for (int r = 1; r <= table.GetNumberOfRows(); ++r) {
            sorted.push_back(table.GetCellText(r, 1).str());
        }
        EXPECT_EQ(sorted, c.expected);
    }
}

TEST(CTable, SortWithoutASortColumnKeepsTheOrder) {
    CTable table;
    table.SetColumns(columnsOf(1, 0));
    fill(table, 3);
    // An id of -1 and an id that no column has both leave the rows as they are.
    table.SetSortColumn(-1, false);
    table.ApplySort();
    EXPECT_EQ(table.GetCellText(1, 1), "r1c1");
    table.SetSortColumn(99, false); // no such column
    table.ApplySort();
    EXPECT_EQ(table.GetCellText(1, 1), "r1c1");
}

TEST(CTable, AppendToStringReplacesTheTextWithTabSeparatedLines) {
    CTable table;
    CColumns columns;
    columns.Add(MakeColumn("Name", 1, 0));
    columns.Add(MakeColumn("Conc.", 2, 0));
    table.SetColumns(columns);
    table.AddRow();
    table.SetCellText(1, 1, "A");
    table.SetCellText(1, 2, "1.50");
    table.AddRow();
    // A tab or line break inside a cell would add a column or a row to the output. Each such
    // character becomes a blank, so the \r\n in the next cell gives two.
    table.SetCellText(2, 1, "B\tx");
    table.SetCellText(2, 2, "2\r\nline");
    struct Case {
        int parts;
        long row, column;
        const char* expected;
    };
    // The parts add up as bits: 1 is the heading line, 2 the rows and 4 the row numbers, with an
    // empty first field in the heading line. A row or column of -1 means all, and another value
    // picks that one alone.
    const Case cases[] = {
        {3, -1, -1, "Name\tConc.\r\nA\t1.50\r\nB x\t2  line\r\n"},
        {1, -1, -1, "Name\tConc.\r\n"},
        {2, -1, -1, "A\t1.50\r\nB x\t2  line\r\n"},
        {3, 2, -1, "Name\tConc.\r\nB x\t2  line\r\n"},
        {3, -1, 2, "Conc.\r\n1.50\r\n2  line\r\n"},
        {7, -1, -1, "\tName\tConc.\r\n1\tA\t1.50\r\n2\tB x\t2  line\r\n"},
    };
    for (const Case& c : cases) {
        // Filled anew for each case. Despite the name of the function, nothing of this text may be
        // left in the result.
        CString text = "Sample Name: heading that is replaced\r\n";
        table.AppendToString(text, c.parts, c.row, c.column);
        EXPECT_EQ(text.str(), c.expected) << "parts " << c.parts;
    }
}

// Stands in for a table class with its own default columns. The middle one is hidden, which shows
// whether positions are counted with or without it.
class DefaultColumnsTable : public CTable {
public:
    void GetDefaultColumns(CColumns& columns) const override {
        columns.RemoveAll();
        columns.Add(MakeColumn("Default A", 1, 0));
        CColumn hidden = MakeColumn("Hidden", 2, 0);
        hidden.SetShown(false);
        columns.Add(hidden);
        columns.Add(MakeColumn("Default C", 3, 0));
    }
};

TEST(CTable, AnEmptyColumnSetShowsTheDefaultColumnsHiddenOnesLeftOut) {
    DefaultColumnsTable table;
    table.SetColumns(CColumns());
    ASSERT_EQ(table.GetNumberOfColumns(), 2);
    EXPECT_EQ(table.GetColumn(2).GetHeading(), "Default C");
    // FindColumn looks for an id and gives 0 when there is none. Id 2 belongs to the hidden
    // column, so it is not found although the table has a second column.
    EXPECT_EQ(table.FindColumn(2), 0);
    table.SetColumns(columnsOf(3, 10));
    EXPECT_EQ(table.GetColumn(1).GetHeading(), "Col 1");
}

TEST(CTable, CreateMakesAHiddenChildWindow) {
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "Main", WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 1));
    CTable table;
    // WS_VISIBLE is passed on purpose: the window must stay hidden all the same.
    ASSERT_TRUE(table.Create("Norvell Table Control", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1),
                             &parent, 0));
    CString text;
    table.GetWindowText(text);
    EXPECT_EQ(text, "Norvell Table Control");
    EXPECT_FALSE(table.IsWindowVisible());
    EXPECT_EQ(table.GetParent(), &parent);
    // A table that already has its window refuses to create another.
    EXPECT_FALSE(table.Create("again", WS_CHILD, CRect(0, 0, 1, 1), &parent, 0));
}

// Fixed, percent and integer cells are written without printf; they must
// read exactly as printf writes them, rounding and long numbers included.
TEST(CellText, FixedNumbersReadAsPrintfWritesThem) {
    // Only the format type, the kind of information and the number of places vary. The rest is
    // filler for the long constructor.
    const auto column = [](CColumn::eFormatTypes type, CColumn::eInformationTypes info,
                           unsigned places) {
        return CColumn("c", 1, true, "c", CColumn::eAlignCentre, 0, CColumn::eAlignRight, info,
                       places, 0, CColumn::eEditNone, "", "", 0, type, "", true);
    };
    // 0.125, 0.375 and 2.5 are exact in binary and lie halfway between two results at some number
    // of places, while 1.005 is stored slightly below its halfway point. The large values give
    // texts longer than the buffer used below.
    std::vector<double> values = {0.125,
                                  0.375,
                                  2.5,
                                  1.005,
                                  1e-7,
                                  123456789.987654321,
                                  9.9999999,
                                  1e21,
                                  1e120,
                                  -1e300,
                                  1.0 / 3.0,
                                  -2.0 / 3.0,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 12);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    }
    // A negative zero shows as 0 (CustomNumberFormatsAreUsedOnlyWhenSafe).
    const auto expectPrintf = [](const CColumn& shown, double value, const char* expected) {
        // Skips results that printf writes with a minus but without a digit from 1 to 9. For
        // -0.001 at two places printf gives -0.00, and the cell shows 0.00.
        if (expected[0] != '-' || std::strpbrk(expected, "123456789")) {
            EXPECT_EQ(qr::table::FormatCellNumber(shown, value).str(), expected);
        }
    };
    for (unsigned places = 0; places <= 12; ++places) {
        const CColumn fixed = column(CColumn::eFormatFixed, CColumn::eInfoReal, places);
        const CColumn percent = column(CColumn::eFormatPercent, CColumn::eInfoReal, places);
        const CColumn integer = column(CColumn::eFormatGeneral, CColumn::eInfoInteger, places);
        const int digits = static_cast<int>(places);
        for (const double value : values) {
            // snprintf keeps at most 127 characters here. 1e120 with 12 places needs 134, so the
            // cell text is expected to be cut at the same length.
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.*f", digits, value);
            expectPrintf(fixed, value, expected);
            std::snprintf(expected, sizeof expected, "%.*f%%", digits, value * 100.0);
            expectPrintf(percent, value, expected);
            // An integer column ignores its number of places.
            std::snprintf(expected, sizeof expected, "%.0f", value);
            expectPrintf(integer, value, expected);
        }
    }
}

TEST(CellText, CustomNumberFormatsAreUsedOnlyWhenSafe) {
    const auto column = [](CColumn::eFormatTypes type, unsigned places, const char* format) {
        return CColumn("c", 1, true, "c", CColumn::eAlignCentre, 0, CColumn::eAlignRight,
                       CColumn::eInfoReal, places, 0, CColumn::eEditNone, "", "", 0, type, format,
                       true);
    };
    struct Case {
        CColumn column;
        double value;
        const char* expected;
    };
    // A custom format is used when it takes exactly one number, with other text and %% allowed
    // around it. One that asks for a string, two numbers, a pointer or an extra width would read
    // arguments that are not passed, so the value is written with the places of the column: 1.5
    // becomes 1.50. A general format without places gives six significant digits.
    const Case cases[] = {
        {column(CColumn::eFormatFixed, 2, ""), 3.14159, "3.14"},
        {column(CColumn::eFormatFixed, 2, ""), -0.001, "0.00"},
        {column(CColumn::eFormatScientific, 3, ""), 12346.0, "1.235E+04"},
        {column(CColumn::eFormatPercent, 1, ""), 0.256, "25.6%"},
        {column(CColumn::eFormatCustom, 2, "%8.3f ng"), 1.5, "   1.500 ng"},
        {column(CColumn::eFormatCustom, 2, "%s"), 1.5, "1.50"},
        {column(CColumn::eFormatCustom, 2, "%f %f"), 1.5, "1.50"},
        {column(CColumn::eFormatCustom, 2, "%n"), 1.5, "1.50"},
        {column(CColumn::eFormatCustom, 2, "%*f"), 1.5, "1.50"},
        {column(CColumn::eFormatCustom, 1, "%.1f%%"), 12.0, "12.0%"},
        {column(CColumn::eFormatGeneral, 0, ""), 0.000123456789, "0.000123457"},
        {column(CColumn::eFormatGeneral, 3, ""), 2.0, "2.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::table::FormatCellNumber(c.column, c.value).str(), c.expected)
            << c.column.GetFormat().str();
    }
}

// Finds the first text that matches in full, or null. The pointer is into the vector passed in and
// is valid only as long as that is.
const Placed* findPlaced(const std::vector<Placed>& placed, const std::string& text) {
    for (const Placed& p : placed) {
        if (p.text == text) {
            return &p;
        }
    }
    return nullptr;
}

// Its blanks are the places where it may wrap. The hyphens inside its words do not count as such
// in the test of wide tables.
const char* const kLongName = "Perfluoro-2-propoxypropanoic acid, hexafluoropropylene oxide dimer";

// A name column fitted to its text (or as wide as given) and six number
// columns: wider together than a page of 600 pixels.
void fillWide(CTable& table, int nameWidth) {
    CColumns columns;
    columns.Add(MakeColumn("Compound", 1, nameWidth));
    for (int c = 2; c <= 7; ++c) {
        columns.Add(
            MakeColumn(CString(qr::test::Numbered("Value ", c)), c, 0, CColumn::eAlignRight));
    }
    table.SetColumns(columns);
    // Makes each further band start with column 1, which the second band is checked for.
    table.SetRepeatFirstColumn(true);
    for (int r = 1; r <= 3; ++r) {
        table.AddRow();
        table.SetCellText(r, 1, CString(qr::test::Numbered(kLongName, r)));
        for (int c = 2; c <= 7; ++c) {
            // Row and column are part of the number, so each value occurs once: row 3, column 7
            // holds 12345.637.
            table.SetCellText(r, c, CString(qr::test::Numbered("12345.6", 10 * r + c)));
        }
    }
}

} // namespace

// Text of fitted columns wraps at its blanks before the table splits into
// bands; a band split still needed starts every band with the name column.
TEST(CTable, WideTablesWrapBeforeTheySplitAndBandsRepeatTheNameColumn) {
    struct Case {
        const char* what;
        int nameWidth; // screen pixels, 0: fitted
        // 8 means that all seven columns fitted into one band once the name wrapped. 7 means that
        // the last column was left for a second band.
        long columnAfterFirstBand;
    } cases[] = {{"fitted name column", 0, 8}, {"name column of 300 pixels", 300, 7}};
    for (const Case& c : cases) {
        TablePage page(600, 1000);
        CTable table;
        fillWide(table, c.nameWidth);
        const std::vector<Placed> first = placedTexts(table, page);
        EXPECT_EQ(table.GetPrintColumn(), c.columnAfterFirstBand) << c.what;
        // Numbers are never broken; the name is, at its blanks.
        const auto start = std::find_if(first.begin(), first.end(), [](const Placed& p) {
            return p.text.starts_with("Perfluoro");
        });
        ASSERT_TRUE(start != first.end() && start + 1 != first.end()) << c.what;
        // The name of row 1 takes two lines. Joined by one blank they give the full text, so the
        // break replaced a blank and lost nothing.
        EXPECT_EQ(start->text + " " + (start + 1)->text, qr::test::Numbered(kLongName, 1))
            << c.what;
        for (int r = 1; r <= 3; ++r) {
            for (int col = 2; col < c.columnAfterFirstBand; ++col) {
                EXPECT_TRUE(findPlaced(first, qr::test::Numbered("12345.6", 10 * r + col)))
                    << c.what << " row " << r << " column " << col;
            }
        }
        for (const Placed& p : first) {
            EXPECT_LT(p.x, 600) << c.what << ": " << p.text;
        }
        // There is no second band to look at when the first one held all columns.
        if (c.columnAfterFirstBand > 7) {
            continue;
        }
        // Only the row is set back. The column cursor stays on 7, where the second band begins.
        table.SetPrintRow(1);
        const std::vector<Placed> second = placedTexts(table, page);
        EXPECT_EQ(table.GetPrintColumn(), 8) << c.what;
        const Placed* name = findPlaced(second, "Compound");
        ASSERT_TRUE(name) << c.what << ": the name column leads the second band";
        EXPECT_LT(name->x, findPlaced(second, "Value 7")->x) << c.what;
        EXPECT_TRUE(findPlaced(second, "12345.637")) << c.what;
    }
}

TEST(CTable, AFittedColumnIsAtMostItsShareOfTheWidthAndTwoInches) {
    // At 96 dots per inch: 2 inches are 192 pixels, the padding 4.
    const struct {
        int share;
        // 15 and 20 percent of the 800 pixels are 120 and 160. 50 percent would be 400, so the
        // limit of two inches applies and gives 192.
        int width;
    } cases[] = {{15, 120}, {20, 160}, {50, 192}};
    for (const auto& c : cases) {
        TablePage page(800, 1000);
        CTable table;
        CColumns columns;
        columns.Add(MakeColumn("Compound", 1, 0));
        columns.Add(MakeColumn("Next", 2, 50));
        table.SetColumns(columns);
        table.SetMaxColumnShare(c.share);
        table.AddRow();
        table.SetCellText(1, 1, kLongName);
        table.SetCellText(1, 2, "n");
        const std::vector<Placed> placed = placedTexts(table, page);
        const Placed* next = findPlaced(placed, "n");
        ASSERT_TRUE(next) << c.share;
        // The second column begins where the first one ends, so its text starts at that width plus
        // the padding, at 124 for a share of 15.
        EXPECT_EQ(next->x, c.width + 4) << c.share;
    }
}

// Widths measured once are used while the rows stay as they were: a longer
// cell, or rows sorted into another order, are measured again.
TEST(CTable, KeptWidthsFollowTheRowsContentAndOrder) {
    const auto make = [](CTable& table, const std::vector<std::string>& names) {
        CColumns columns;
        // Aligned right, so the x of a name depends on the width of its own text and on that of
        // its column. An old width would show up as a shifted text.
        columns.Add(MakeColumn("Name", 1, 0, CColumn::eAlignRight));
        columns.Add(MakeColumn("Next", 2, 0));
        table.SetColumns(columns);
        table.SetSortColumn(1, true);
        for (size_t r = 0; r < names.size(); ++r) {
            table.AddRow();
            table.SetCellText(static_cast<int>(r) + 1, 1, CString(names[r]));
            table.SetCellText(static_cast<int>(r) + 1, 2, "n");
        }
    };
    const auto printed = [](CTable& table) {
        TablePage page(600, 1000);
        table.SetPrintRow(1);
        table.SetPrintColumn(1);
        return placedTexts(table, page);
    };
    const auto samePlaces = [](const std::vector<Placed>& a, const std::vector<Placed>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].text, b[i].text);
            EXPECT_EQ(a[i].x, b[i].x) << a[i].text;
        }
    };
    CTable table;
    make(table, {"WWWWWWWW", "i", "MMMM"});
    // The first print makes the table measure its columns. Without it there would be no kept
    // widths that the sort could make out of date.
    printed(table);
    table.ApplySort();
    CTable sorted;
    // The same names in another starting order, sorted before the first print, so this table
    // measures the final order only.
    make(sorted, {"MMMM", "WWWWWWWW", "i"});
    sorted.ApplySort();
    samePlaces(printed(table), printed(sorted));

    // Sorted, the rows are i, MMMM and WWWWWWWW, so row 2 is the one in the middle. The table to
    // compare with is built in that order at once.
    table.SetCellText(2, 1, "WWWWWWWWWWWWWWWW");
    CTable longer;
    make(longer, {"i", "WWWWWWWWWWWWWWWW", "WWWWWWWW"});
    samePlaces(printed(table), printed(longer));
}

// Narrowing stops where a cell's text would no longer fit its lines, even
// when the table splits into bands anyway: it wraps, it is never cut.
TEST(CTable, NarrowingNeverCutsTheTextOfACell) {
    const std::string description = "Extracted with 200 uL acetonitrile, evaporated under "
                                    "nitrogen at 40 C, reconstituted in mobile phase A and "
                                    "injected twice after a blank";
    TablePage page(600, 1000);
    CTable table;
    CColumns columns;
    columns.Add(MakeColumn("Description", 1, 0));
    // Eight fixed columns of 80 need 640 pixels, more than the page has, so the table must split
    // however narrow the description gets.
    for (int c = 2; c <= 9; ++c) {
        columns.Add(MakeColumn(CString(qr::test::Numbered("Fixed ", c)), c, 80));
    }
    table.SetColumns(columns);
    table.AddRow();
    table.SetCellText(1, 1, CString(description));
    std::string shown;
    for (const Placed& placed : placedTexts(table, page)) {
        // The description is the leftmost column, so its lines start below 100. Its heading starts
        // there too and is left out by its text.
        if (placed.x < 100 && placed.text != "Description") {
            // Lines broken at blanks give the full text when joined with blanks. A cut would leave
            // dots or missing words.
            shown += (shown.empty() ? "" : " ") + placed.text;
        }
    }
    EXPECT_EQ(shown, description);
    // After all nine columns the cursor would stand on 10.
    EXPECT_LE(table.GetPrintColumn(), 9) << "the fixed columns still split off";
}
