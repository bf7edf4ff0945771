// The Calibration section: a row of residuals and response curve per
// calibrated compound, wrapping and breaking pages as the cells need.
#include "tests/sections/SectionFixture.h"

using qr::test::DrawnText;
using qr::test::FindText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// The title that marks a compound's residuals chart on a page; curve() below gives the one for its
// response curve. The tests find charts by these two texts alone.
std::string residuals(int compound) {
    return SmallDataset::CompoundName(compound) + ": residuals";
}
std::string curve(int compound) {
    return SmallDataset::CompoundName(compound) + ": Linear";
}

} // namespace

// Prepare() chooses the data and the sections but does not lay anything out, so a test can still
// change m_format before it calls Layout(). The page queries are made after that call.
class CalibrationSection : public SectionFixture {
protected:
    void Prepare(int compounds,
                 std::initializer_list<SectionType> sections = {SectionType::Calibration}) {
        SmallDataset data;
        data.compounds = compounds;
        Use(data);
        OnlySections(sections);
    }
};

// The two charts of a compound go side by side when both widths fit on the page, and otherwise the
// curve moves to the left edge below the residuals. At 360 pixels two fit, at 420 they do not, and
// a chart fitted to the page width leaves no room beside it.
TEST_F(CalibrationSection, ResidualsAndCurveShareARowWhenTheyFit) {
    struct Case {
        const char* what;
        int width; // screen pixels
        bool fitWidth;
        bool sideBySide;
    } cases[] = {
        {"default size", 360, false, true},
        {"wider than half the page", 420, false, false},
        {"fit width", 360, true, false},
    };
    for (const Case& c : cases) {
        Prepare(3);
        m_format.m_nReportCalibrationWidth = c.width;
        m_format.m_bReportCalibrationFitWidth = c.fitWidth;
        Layout();
        const auto texts = PageTexts(1);
        const DrawnText* left = FindText(texts, residuals(1));
        const DrawnText* right = FindText(texts, curve(1));
        // Stops the test here, since both pointers are dereferenced below.
        ASSERT_TRUE(left && right) << c.what;
        EXPECT_EQ(left->x, 0) << c.what;
        if (c.sideBySide) {
            EXPECT_EQ(right->baseline, left->baseline) << c.what;
            EXPECT_GT(right->x, left->x) << c.what;
        } else {
            EXPECT_EQ(right->x, 0) << c.what << ": the curve wraps to a row of its own";
            EXPECT_GT(right->baseline, left->baseline) << c.what;
        }
        // The next compound's row starts below the curve.
        const auto nextTexts = PageTexts(PagesWith(residuals(2)).front());
        const DrawnText* next = FindText(nextTexts, residuals(2));
        ASSERT_NE(next, nullptr);
        // Baselines compare only within one page: a second compound that moved to page 2 starts
        // near the top again, and its smaller baseline would say nothing about the order.
        if (PagesWith(residuals(2)).front() == 1) {
            EXPECT_GT(next->baseline, right->baseline) << c.what;
        }
    }
}

TEST_F(CalibrationSection, EachCompoundShowsItsOwnUnitsAndAMissingCalibrationIsNamed) {
    SmallDataset data;
    data.compounds = 3;
    // Compound 1 stays complete, compound 2 loses its units and compound 3 its calibration, so
    // each count below can be traced to one compound.
    data.withoutUnits = {2};
    data.uncalibrated = {3};
    Use(data);
    OnlySections({SectionType::Calibration});
    Layout();
    // Compound 1's residuals and curve carry its units, compound 2's none.
    EXPECT_EQ(CountTexts("Concentration (ng/mL)", true), 2);
    // The exact match keeps compound 1's two axis titles out of this count, as they begin with the
    // same word. Compound 2 gives two, one per chart, and compound 3 gives none.
    EXPECT_EQ(CountTexts("Concentration", true), 2);
    // Compound 3 gets its name and the reason, not an empty chart.
    const std::string third = SmallDataset::CompoundName(3);
    EXPECT_EQ(CountTexts("No calibration for " + third + " in Curve A", true), 1);
    // The line saying that there is no calibration also holds this name, but not at its start, so
    // it does not count here.
    EXPECT_EQ(CountTexts(third), 0) << "no chart names it";
    EXPECT_EQ(CountTexts("Linear"), 0) << "no chart without a compound";
    EXPECT_EQ(CountTexts(residuals(2)), 1) << "no chart repeats the one before";
}

// Switching charts off must not change the paging: a compound keeps its row with one chart or with
// none. The page count with the curve off is the measure for the three combinations.
TEST_F(CalibrationSection, EveryCompoundTakesARowEvenWithoutCharts) {
    struct Case {
        bool residuals;
        bool curve;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    Prepare(8);
    m_format.m_bReportCalibrationResponseCurve = false;
    const int oneChartPages = Layout();
    // On a single page the comparison below would prove nothing, since rows that collapsed to no
    // height would also give one page.
    ASSERT_GT(oneChartPages, 1) << "eight rows of charts do not fit one page";
    for (const Case& c : cases) {
        Prepare(8);
        m_format.m_bReportCalibrationResiduals = c.residuals;
        m_format.m_bReportCalibrationResponseCurve = c.curve;
        EXPECT_EQ(Layout(), oneChartPages) << c.residuals << c.curve;
        for (int compound = 1; compound <= 8; ++compound) {
            // A chart that is on must be on exactly one page, and one that is off on no page.
            EXPECT_EQ(PagesWith(residuals(compound)).size(), c.residuals ? 1u : 0u);
            EXPECT_EQ(PagesWith(curve(compound)).size(), c.curve ? 1u : 0u);
        }
        EXPECT_EQ(PagesWith("Method:"), std::vector<int>{1}) << "the title block prints once";
    }
}

// Guards against a page break before the first row, which would leave the started page empty. The
// risk is greatest when the chart is as tall as the page, because the row then needs all the space
// there is.
TEST_F(CalibrationSection, FirstCompoundPrintsOnThePageTheDriverStarted) {
    struct Case {
        const char* what;
        std::initializer_list<SectionType> sections;
        bool fitHeight;
    } cases[] = {
        {"alone", {SectionType::Calibration}, false},
        {"alone, chart as tall as the page", {SectionType::Calibration}, true},
        {"after the compound summary",
         {SectionType::CompoundSummary, SectionType::Calibration},
         false},
        {"after the compound summary, as tall as the page",
         {SectionType::CompoundSummary, SectionType::Calibration},
         true},
    };
    for (const Case& c : cases) {
        Prepare(3, c.sections);
        m_format.m_bReportCalibrationFitHeight = c.fitHeight;
        const int pages = Layout();
        // Calibration begins on the page after the summary's last one. The value is used only when
        // the summary is among the sections; alone, the section starts on page 1.
        const int start = m_driver->GetSectionEndPage(SectionType::CompoundSummary) + 1;
        const int startPage = c.sections.size() > 1 ? start : 1;
        EXPECT_EQ(PagesWith(residuals(1)), std::vector<int>{startPage}) << c.what;
        EXPECT_EQ(PagesWith(curve(1)).front(), startPage) << c.what;
        // No page of the section is left without a chart.
        for (int page = startPage; page <= pages; ++page) {
            // One chart of any compound is enough, as a row can break over pages in ways this test
            // does not fix.
            const auto texts = PageTexts(page);
            bool chart = false;
            for (int compound = 1; compound <= 3; ++compound) {
                chart = chart || FindText(texts, residuals(compound)) ||
                        FindText(texts, curve(compound));
            }
            EXPECT_TRUE(chart) << c.what << ": page " << page;
        }
        // Alone, the three compounds take pages 1 to 3, so the third curve is on startPage + 2 =
        // 3. Three pages for six charts also means that the two charts of a compound still share a
        // row.
        if (c.fitHeight) {
            // Each row fills the rest of a page: one compound per page.
            EXPECT_EQ(pages - startPage + 1, 3) << c.what;
            EXPECT_EQ(PagesWith(curve(3)), std::vector<int>{startPage + 2}) << c.what;
        }
    }
}
