// The labelled chart cells: the template from the format's size and the
// spreading of an item's cells over the rest of the page, with the cases
// that would divide by zero.
#include "sections/ChartCellLayout.h"

#include "format/CReportFormat.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using qr::sections::CellFit;
using qr::sections::CellKeys;
using qr::sections::CellPage;
using qr::sections::CellSettingOf;
using qr::sections::ChartCells;
using qr::sections::FitCellsToPage;
using qr::sections::LabelledTemplate;
using qr::sections::Resolutions;

namespace {

// Rectangles are compared as text, so a failed check prints all four coordinates, in the order
// left, top, right, bottom.
std::string str(const CRect& r) {
    std::ostringstream out;
    out << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
    return out.str();
}

// A 96 dpi screen and a 300 dpi printer.
constexpr Resolutions kDpi{96, 96, 300, 300};

// The printable rectangle with the print position at 200; normal lines of
// 40, bold ones of 50.
CellPage page(int printPosition = 200) {
    // The print position is the top of the rectangle, while the bottom stays at 3300. The tests
    // that use this page expect cells to end at 3260 at the latest, one normal line of 40 above
    // it.
    return {CRect(100, printPosition, 2400, 3300), 40, 50};
}

} // namespace

// Pixels become printer units by 300 / 96 = 3.125, and the bold line of 50 is added to the height
// for the label. A top of -1 marks a fit-height cell that has not been placed yet.
TEST(LabelledTemplate, SizeFromScreenToPrinterWithTheLabelLineInside) {
    struct Case {
        const char* what;
        int width;
        int height;
        bool fitWidth;
        bool fitHeight;
        int printPosition;
        CRect cell;
        bool fitWidthAfter;
        bool fitHeightAfter;
    };
    // The default size gives a right edge of 100 + 750 = 850 and a bottom of 200 + 525 + 50 = 775.
    // In the clamped case 1000 pixels would be 3125 units, more than the 2300 between the margins,
    // so the right edge stops at 2400 and the bottom at 3260. From position 3250 only 10 units of
    // height remain.
    const std::vector<Case> cases = {
        // 240 px = 750 units, 168 px = 525; the bold label line on top.
        {"the default size", 240, 168, false, false, 200, {100, 200, 850, 775}, false, false},
        // 312.5 and 315.6 units truncate.
        {"fractions truncate", 100, 101, false, false, 200, {100, 200, 412, 565}, false, false},
        {"fit width", 240, 168, true, false, 200, {100, 200, 2400, 775}, true, false},
        // Placed under the first titles, a normal line above the bottom.
        {"fit height", 240, 168, false, true, 200, {100, -1, 850, 3260}, false, true},
        {"clamped to the page",
         1000,
         1100,
         false,
         false,
         200,
         {100, 200, 2400, 3260},
         false,
         false},
        {"clamped near the bottom",
         240,
         168,
         false,
         false,
         3250,
         {100, 3250, 850, 3260},
         false,
         false},
        {"a width of no unit fits the page",
         0,
         168,
         false,
         false,
         200,
         {100, 200, 2400, 775},
         true,
         false},
        {"a negative height fits the page",
         240,
         -5,
         false,
         false,
         200,
         {100, -1, 850, 3260},
         false,
         true},
    };
    for (const Case& c : cases) {
        // A new format for each case, because LabelledTemplate may set the fit flags in it and
        // they would carry over to the next case.
        CReportFormat format;
        format.m_nReportCompoundsWidth = c.width;
        format.m_nReportCompoundsHeight = c.height;
        format.m_bReportCompoundsFitWidth = c.fitWidth;
        format.m_bReportCompoundsFitHeight = c.fitHeight;
        const CRect cell = LabelledTemplate(CellSettingOf(format, CellKeys::Compounds), kDpi,
                                            page(c.printPosition));
        EXPECT_EQ(str(cell), str(c.cell)) << c.what;
        // A size too small is kept as a fit in the format itself.
        EXPECT_EQ(format.m_bReportCompoundsFitWidth, c.fitWidthAfter) << c.what;
        EXPECT_EQ(format.m_bReportCompoundsFitHeight, c.fitHeightAfter) << c.what;
    }
}

// Gives one section a size that forces a fit and the others a usable one. A section that read or
// changed another's keys would show in the rectangle or in the flags.
TEST(LabelledTemplate, EachSectionReadsAndForcesItsOwnKeys) {
    struct Case {
        CellKeys keys;
        int CReportFormat::*width;
        int CReportFormat::*height;
        bool CReportFormat::*fitWidth;
        bool CReportFormat::*fitHeight;
    };
    const std::vector<Case> cases = {
        {CellKeys::Compounds, &CReportFormat::m_nReportCompoundsWidth,
         &CReportFormat::m_nReportCompoundsHeight, &CReportFormat::m_bReportCompoundsFitWidth,
         &CReportFormat::m_bReportCompoundsFitHeight},
        {CellKeys::Samples, &CReportFormat::m_nReportSamplesWidth,
         &CReportFormat::m_nReportSamplesHeight, &CReportFormat::m_bReportSamplesFitWidth,
         &CReportFormat::m_bReportSamplesFitHeight},
        {CellKeys::Pics, &CReportFormat::m_nReportPICSWidth, &CReportFormat::m_nReportPICSHeight,
         &CReportFormat::m_bReportPICSFitWidth, &CReportFormat::m_bReportPICSFitHeight},
    };
    for (const Case& c : cases) {
        CReportFormat format;
        // Sets all three sections, including the one under test, whose values are then
        // overwritten. 480 pixels are 1500 units, so a width read from the wrong section would end
        // at 1600 instead of 400.
        for (const Case& other : cases) {
            format.*other.width = 480;
            format.*other.height = 480;
        }
        format.*c.width = 96;
        // A height of 0 forces the fit, hence the top of -1 and the bottom of 3260. The width of
        // 96 pixels is a usable 300 units, so fitWidth must stay off here too.
        format.*c.height = 0;
        const CRect cell = LabelledTemplate(CellSettingOf(format, c.keys), kDpi, page());
        EXPECT_EQ(str(cell), str(CRect(100, -1, 400, 3260))) << static_cast<int>(c.keys);
        for (const Case& other : cases) {
            EXPECT_FALSE(format.*other.fitWidth) << static_cast<int>(c.keys);
            EXPECT_EQ(format.*other.fitHeight, other.keys == c.keys) << static_cast<int>(c.keys);
        }
    }
}

TEST(LabelledTemplate, AWaitingTopTakesThePrintPosition) {
    ChartCells cells;
    cells.templateCell = CRect(100, -1, 850, 3260);
    // Deliberately different from the template, so that the check below shows it being reset to
    // the template and not merely left alone.
    cells.currentCell = CRect(900, 500, 1650, 1000);
    // A fit-height cell needs what is left below the print position, not
    // the whole page from -1.
    EXPECT_EQ(qr::sections::TemplateHeightAt(cells.templateCell, 400), 2860);
    EXPECT_TRUE(qr::sections::PlaceTemplateTop(cells, 400));
    EXPECT_EQ(str(cells.templateCell), str(CRect(100, 400, 850, 3260)));
    EXPECT_EQ(str(cells.currentCell), str(cells.templateCell));
    // Placed once: later items keep it.
    EXPECT_FALSE(qr::sections::PlaceTemplateTop(cells, 900));
    EXPECT_EQ(cells.templateCell.top, 400);
    EXPECT_EQ(qr::sections::TemplateHeightAt(cells.templateCell, 900), 2860);
}

// The width decides how many cells fit across, the count then gives the rows, and the cell grows
// to share out the space with gaps of 20 between. Input that allows no grid leaves the cell
// untouched and gives an empty CellFit.
TEST(FitCellsToPage, SpreadsTheCellsOverTheRestOfThePageOrKeepsTheCell) {
    struct Case {
        const char* what;
        int count;
        CRect cell;
        // The space from the print position to the bottom of the page, not the whole page.
        CRect space;
        CRect fitted;
        // In the order rows, columns, rows on one page. The last is smaller than the first when
        // the cells need more than one page.
        CellFit grid;
    };
    // Gaps of 20 between cells.
    const CRect page(0, 0, 1000, 2000);
    // With 300 wide cells, (1000 + 20) / 320 gives 3 across. Seven cells need 3 rows, each cell
    // (1000 - 40) / 3 = 320 wide and (2000 - 40) / 3 = 653 high. Four cells need 2 rows, for which
    // 2 columns are enough, so they widen to 490. In a height of 1000 only (1000 + 20) / 420 = 2
    // of the 3 rows fit, each 490 high; in 810 the gap leaves one.
    const std::vector<Case> cases = {
        {"7 cells fitting 3 across", 7, {0, 0, 300, 400}, page, {0, 0, 320, 653}, {3, 3, 3}},
        {"4 cells fitting 3 across", 4, {0, 0, 300, 400}, page, {0, 0, 490, 990}, {2, 2, 2}},
        {"one cell", 1, {0, 0, 300, 400}, page, {0, 0, 1000, 2000}, {1, 1, 1}},
        {"the gaps leave room for 2 across",
         7,
         {0, 0, 300, 400},
         {0, 0, 920, 2000},
         {0, 0, 450, 485},
         {4, 2, 4}},
        {"as wide as the page already", 3, {0, 0, 320, 400}, page, {0, 0, 320, 2000}, {1, 3, 1}},
        {"from the print position",
         4,
         {0, 500, 300, 900},
         {0, 500, 1000, 2000},
         {0, 500, 490, 1240},
         {2, 2, 2}},
        {"rows beyond the page: as many as fit",
         7,
         {0, 0, 300, 400},
         {0, 0, 1000, 1000},
         {0, 0, 320, 490},
         {3, 3, 2}},
        {"the gap leaves room for one row",
         7,
         {0, 0, 300, 400},
         {0, 0, 1000, 810},
         {0, 0, 320, 810},
         {3, 3, 1}},
        // The cells that would divide by zero, or fit nothing, keep the cell.
        {"no cells", 0, {0, 0, 300, 400}, page, {0, 0, 300, 400}, {}},
        {"a cell of no width", 4, {0, 0, 0, 400}, page, {0, 0, 0, 400}, {}},
        {"a cell of no height", 4, {0, 0, 300, 0}, page, {0, 0, 300, 0}, {}},
        {"a cell of negative height", 4, {0, 900, 300, 800}, page, {0, 900, 300, 800}, {}},
        {"a cell wider than the page", 4, {0, 0, 1200, 400}, page, {0, 0, 1200, 400}, {}},
        {"a page of no width", 4, {0, 0, 300, 400}, {0, 0, 0, 2000}, {0, 0, 300, 400}, {}},
        {"a cell taller than the space left",
         4,
         {0, 1700, 300, 2100},
         {0, 1700, 1000, 2000},
         {0, 1700, 300, 2100},
         {}},
        {"the print position below the bottom",
         4,
         {0, 2100, 300, 2500},
         {0, 2100, 1000, 2000},
         {0, 2100, 300, 2500},
         {}},
    };
    for (const Case& c : cases) {
        // A copy, since FitCellsToPage resizes the cell it is given.
        CRect cell = c.cell;
        const CellFit grid = FitCellsToPage(cell, c.count, c.space, 20);
        EXPECT_EQ(str(cell), str(c.fitted)) << c.what;
        EXPECT_EQ(grid.rows, c.grid.rows) << c.what;
        EXPECT_EQ(grid.columns, c.grid.columns) << c.what;
        EXPECT_EQ(grid.rowsOnPage, c.grid.rowsOnPage) << c.what;
    }
}
