// The Compound and Sample chromatogram sections laid out through the
// driver: cells per member, stacking, page-break entries, display ranges
// and time overrides, headings, the summary table after each item, and
// wrapping and page breaks of the cells.
#include "host/app/ApplicationServices.h"
#include "tests/sections/SectionFixture.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <utility>

using qr::test::DrawnText;
using qr::test::FindText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// Start of a cell's label in the Compound section, where the sample's name follows it: "Sample
// Name: G1S001". In the Sample section the label is the compound's name or its alias, without a
// prefix.
const std::string kSampleLabel = "Sample Name: ";

// True only when strtod consumes the whole text, so "1.5" passes and "1.5 min" does not. An empty
// text also leaves end at the terminator, hence the separate check for it. value is written even
// when the result is false, so use it only after a true result.
bool isNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// The lowest and highest time tick of a page with one cell.
struct TimeAxis {
    // The ends start out reversed so that the first tick replaces both. An axis without ticks
    // keeps 1e9 and -1e9, which no expected range comes near.
    double low = 1e9;
    double high = -1e9;
};

// Ticks are recognised by position: numbers less than 60 px above the axis title, as baselines
// grow down the page. With the title at 1000, baselines 941 to 999 count. The x position is not
// looked at, so with several cells in a row their ticks would merge into one range.
TimeAxis timeAxis(const std::vector<DrawnText>& texts) {
    TimeAxis axis;
    const DrawnText* title = FindText(texts, "Time (min)");
    if (!title) {
        return axis;
    }
    for (const DrawnText& text : texts) {
        double value = 0;
        if (text.baseline < title->baseline && text.baseline > title->baseline - 60 &&
            isNumber(text.text, value)) {
            axis.low = std::min(axis.low, value);
            axis.high = std::max(axis.high, value);
        }
    }
    return axis;
}

// Enabled explicitly because the section stops reading its list at the first disabled option; a
// test that wants the list to end early disables an entry afterwards.
CCompoundOption* option(const std::string& name) {
    auto* entry = new CCompoundOption(name.c_str());
    entry->SetEnabled(true);
    return entry;
}

// Read from the application's string resources, so the tests use the same entry text as the
// application does.
std::string pageBreak() {
    return qr::hostapp::Services().LoadAppString(qr::hostapp::IDS_PAGE_BREAK).GetString();
}

} // namespace

// Each test calls Prepare, then sets its format fields or options, then calls Layout. Prepare
// resets only the dataset, the section choice and the two summary flags. Other format fields keep
// their values from one loop pass to the next, so a loop has to set every field that its cases
// vary.
class ChromatogramSection : public SectionFixture {
protected:
    static SmallDataset Small(int samples, int compounds) {
        SmallDataset data;
        data.samplesPerGroup = samples;
        data.compounds = compounds;
        return data;
    }
    // The dataset is taken by value because a missing ion list is filled in here. Both summary
    // tables are turned off, so a test that wants them must set the flags after this call.
    void Prepare(SectionType type, SmallDataset data = {}) {
        // Without a list each compound gets the single ion 0; a list such as {0, 1, 2} is left as
        // it is.
        if (data.chromatogramIons.empty()) {
            data.chromatogramIons = {0};
        }
        Use(data);
        OnlySections({type});
        m_format.m_bReportCompoundsShowSummary = false;
        m_format.m_bReportSamplesShowSummary = false;
    }
    // The section's compounds from options of these names, all enabled.
    CCompoundOptions& UseOptions(SectionType type, const std::vector<std::string>& names) {
        // The two sections keep separate flags and separate option lists, and both choices must
        // follow the same type. The reference returned is the list inside m_format, so changes
        // made through it before Layout take effect.
        const bool compound = type == SectionType::Compound;
        (compound ? m_format.m_bReportCompoundsSamples : m_format.m_bReportSamplesCompounds) = true;
        CCompoundOptions& options =
            compound ? m_format.m_CompoundsCompoundOptions : m_format.m_SamplesCompoundOptions;
        // Names given here replace the earlier list, so their order is the whole order of the
        // section.
        options.RemoveAll();
        for (const std::string& name : names) {
            options.Add(option(name));
        }
        return options;
    }
    // The cells on a page labelled label.
    int CellsOn(int page, const std::string& label) const {
        int cells = 0;
        for (const DrawnText& text : PageTexts(page)) {
            // Bold and an exact match together mark a cell's label; the same name in plain type or
            // inside a longer text is not counted.
            cells += text.bold && text.text == label;
        }
        return cells;
    }
};

// Three ions of one compound in one sample give either one cell or three cells with the same
// label. The last case leaves the stack flag off and still expects one cell, because its trace
// number is above 0.
TEST_F(ChromatogramSection, ConfirmatoryTracesStackInTheirQuantitationTracesCell) {
    struct Case {
        const char* what;
        int trace;
        bool stack;
        int cells;
    } cases[] = {
        {"ions 0, 1, 2 stacked", 0, true, 1},
        {"ions 0, 1, 2 each in a cell", 0, false, 3},
        {"trace numbers above 0 always stack", 1, false, 1},
    };
    for (const Case& c : cases) {
        for (SectionType type : {SectionType::Compound, SectionType::Sample}) {
            SmallDataset data;
            data.samplesPerGroup = 1;
            data.compounds = 1;
            data.chromatogramIons = {0, 1, 2};
            data.chromatogramTrace = c.trace;
            Prepare(type, data);
            // Each section reads its own flags, so both sets are filled and the loop over types
            // can share this code.
            m_format.m_bReportCompoundsStackConfirmatory = c.stack;
            m_format.m_bReportSamplesStackConfirmatory = c.stack;
            m_format.m_bReportCompoundsTraces = true;
            m_format.m_bReportSamplesTraces = true;
            // The graph headers make the traces countable: each names its ion in text, which the
            // loop below looks for. A cell count alone would not show that a stacked trace was
            // drawn.
            m_format.m_bReportCompoundsChroStyleGraphHeader = true;
            m_format.m_bReportSamplesChroStyleGraphHeader = true;
            Layout();
            const std::string label = type == SectionType::Compound ? kSampleLabel + "G1S001"
                                                                    : SmallDataset::CompoundName(1);
            EXPECT_EQ(CellsOn(1, label), c.cells) << c.what;
            // Every trace is drawn, stacked or not: one graph header each.
            for (const char* ion : {"ion 0", "ion 1", "ion 2"}) {
                int headers = 0;
                for (const DrawnText& text : PageTexts(1)) {
                    headers += text.text.find(ion) != std::string::npos;
                }
                EXPECT_EQ(headers, 1) << c.what << ": " << ion;
            }
        }
    }
}

TEST_F(ChromatogramSection, DisplayRangeAndTimeOverridesSetTheTimeAxis) {
    struct Case {
        const char* what;
        int displayRange;
        double start;
        double end;
        double low;
        double high;
    } cases[] = {
        {"automatic", 0, -1, -1, 0.0, 4.0},
        {"integration range", 1, -1, -1, 1.3, 1.7},
        {"end 5.0 keeps the computed start", 0, -1, 5.0, 0.0, 5.0},
        {"start after end keeps the computed range", 0, 6.0, 5.0, 0.0, 4.0},
    };
    for (const Case& c : cases) {
        // One sample and one compound give a single cell, which timeAxis needs.
        Prepare(SectionType::Compound, Small(1, 1));
        m_format.m_nReportCompoundsChroDisplayRange = c.displayRange;
        CCompoundOption* only =
            UseOptions(SectionType::Compound, {SmallDataset::CompoundName(1)}).GetAt(0);
        only->SetStartPrintTime(c.start);
        only->SetEndPrintTime(c.end);
        Layout();
        const TimeAxis axis = timeAxis(PageTexts(1));

        // The tolerance accepts a tick label 0.05 away from the expected end: for 1.3 a label of
        // 1.25 passes and 1.2 fails.
        EXPECT_NEAR(axis.low, c.low, 0.051) << c.what;
        EXPECT_NEAR(axis.high, c.high, 0.051) << c.what;
    }
}

TEST_F(ChromatogramSection, PageBreakEntriesStartNewPagesAndAreNeverItems) {
    // Sample section: the compounds of one sample, two entries in a row
    // between them give a page of only the titles and the heading.
    Prepare(SectionType::Sample, Small(1, 2));
    UseOptions(SectionType::Sample, {SmallDataset::CompoundName(1), pageBreak(), "<PAGE break>",
                                     SmallDataset::CompoundName(2)});
    // Page 1 holds the first compound, page 2 no cell, page 3 the second compound. The second
    // entry is spelled in mixed case and must still count as a page break.
    EXPECT_EQ(Layout(), 3);
    EXPECT_EQ(CellsOn(1, SmallDataset::CompoundName(1)), 1);
    EXPECT_EQ(CellsOn(2, SmallDataset::CompoundName(1)) + CellsOn(2, SmallDataset::CompoundName(2)),
              0);
    EXPECT_EQ(CellsOn(3, SmallDataset::CompoundName(2)), 1);

    // Compound section: the entry moves the next compound to a new page,
    // before the first compound it leaves no blank page, and it never
    // prints as a compound of its own.
    Prepare(SectionType::Compound, Small(1, 2));
    UseOptions(SectionType::Compound, {pageBreak(), SmallDataset::CompoundName(1), pageBreak(),
                                       SmallDataset::CompoundName(2)});
    EXPECT_EQ(Layout(), 2);
    // Both pages carry the same label, since the one sample has a cell under each of the two
    // compounds.
    EXPECT_EQ(CellsOn(1, kSampleLabel + "G1S001"), 1);
    EXPECT_EQ(CellsOn(2, kSampleLabel + "G1S001"), 1);
}

// The list is compound 3, an unknown name, compound 1 and a disabled compound 2. The unknown name
// is passed over without ending the list, so compound 1 still prints after it.
TEST_F(ChromatogramSection, TheOptionsListEndsAtTheFirstDisabledOption) {
    Prepare(SectionType::Sample, Small(1, 3));
    CCompoundOptions& options = UseOptions(
        SectionType::Sample, {SmallDataset::CompoundName(3), "no such compound",
                              SmallDataset::CompoundName(1), SmallDataset::CompoundName(2)});
    options.GetAt(3)->SetEnabled(false);
    options.GetAt(2)->SetCompoundAlias("First");
    Layout();
    // Kept in a variable because the pointers from FindText refer to its elements.
    const auto texts = PageTexts(1);
    const DrawnText* third = FindText(texts, SmallDataset::CompoundName(3));
    const DrawnText* first = FindText(texts, "First");
    ASSERT_TRUE(third && first) << "the alias labels the cell";
    EXPECT_LT(third->x, first->x) << "in the options' order";
    EXPECT_EQ(CountTexts(SmallDataset::CompoundName(2)), 0);
}

// Cells stand three to a row, so 14 samples need five rows, the last with two cells, and sample 14
// falls on page 2.
TEST_F(ChromatogramSection, CellsWrapAcrossThePageAndBreakOntoTheNext) {
    Prepare(SectionType::Compound, Small(14, 1));
    Layout();
    const auto texts = PageTexts(1);
    const DrawnText* one = FindText(texts, kSampleLabel + "G1S001");
    const DrawnText* three = FindText(texts, kSampleLabel + "G1S003");
    const DrawnText* four = FindText(texts, kSampleLabel + "G1S004");
    ASSERT_TRUE(one && three && four);
    EXPECT_EQ(three->baseline, one->baseline);
    EXPECT_GT(three->x, one->x);
    EXPECT_EQ(four->x, 0) << "the fourth cell starts the next row";
    EXPECT_GT(four->baseline, one->baseline);
    const auto pages = PagesWith(kSampleLabel + "G1S014");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages.front(), 2);
    for (int page = 1; page <= LaidOutPages(); ++page) {
        for (const DrawnText& text : PageTexts(page)) {
            // An A4 page is 3508 px high at 300 dpi, so a larger baseline would lie off the paper.
            EXPECT_LT(text.baseline, 3508) << text.text;
        }
    }
    // With fit-page the cells grow to fill the page and still all print.
    Prepare(SectionType::Compound, Small(14, 1));
    m_format.m_bReportCompoundsFitPage = true;
    Layout();
    // The bare prefix matches every sample's label, and the count runs over all pages, however the
    // cells are spread.
    EXPECT_EQ(CountTexts(kSampleLabel), 14);
}

TEST_F(ChromatogramSection, TheSummaryTableFollowsEachItemWhenShown) {
    for (bool show : {false, true}) {
        for (SectionType type : {SectionType::Compound, SectionType::Sample}) {
            Prepare(type, Small(2, 2));
            m_format.m_bReportCompoundsShowSummary = show;
            m_format.m_bReportSamplesShowSummary = show;
            Layout();
            // Two items, each followed by its table's heading row below its
            // last cell.
            const std::string heading = type == SectionType::Compound ? "Sample ID" : "Conc.";
            // Two compounds or two samples are the items, so two tables are expected, each known
            // by a column heading that suits its section.
            EXPECT_EQ(CountTexts(heading, true), show ? 2 : 0);
            if (!show) {
                continue;
            }
            // The loop relies on the texts coming in drawing order. It stops at the first table
            // heading, when lastCell holds the time axis title of the last cell before it; going
            // on would mix in the second item's cells.
            const auto texts = PageTexts(1);
            int lastCell = 0;
            for (const DrawnText& text : texts) {
                if (text.text == heading) {
                    EXPECT_GT(text.baseline, lastCell);
                    break;
                }
                if (text.text.rfind("Time (min)", 0) == 0) {
                    lastCell = text.baseline;
                }
            }
            // Without a cell before the table, lastCell would stay 0 and the comparison above
            // would pass for nothing.
            EXPECT_GT(lastCell, 0);
        }
    }
}

// Sample 2 is left out by the print setting, yet with one page per sample it still takes its own
// page, so three samples give three pages.
TEST_F(ChromatogramSection, ASampleOutsideTheSelectionPrintsItsHeadingAndNoCells) {
    SmallDataset data;
    data.samplesPerGroup = 3;
    data.compounds = 2;
    data.unreportable = {2};
    Prepare(SectionType::Sample, data);
    m_format.m_bReportGeneralDontPrint = true;
    m_format.m_bReportSamplesPerPage = true;
    CColumns& heading = m_format.m_SamplesHeadingColumns;
    // Every heading column is shown, so that the heading holds as many fields and separators as it
    // can. Get fills a local column, which is why Set has to write it back.
    for (int i = 0; i < heading.GetTotal(); ++i) {
        CColumn column;
        heading.Get(i, column);
        column.SetShown(true);
        heading.Set(i, column);
    }
    EXPECT_EQ(Layout(), 3);
    const auto second = PagesWith("Name: G1S002");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(CellsOn(second.front(), SmallDataset::CompoundName(1)), 0);
    EXPECT_EQ(CellsOn(1, SmallDataset::CompoundName(1)), 1);
    for (int page = 1; page <= 3; ++page) {
        for (const DrawnText& text : PageTexts(page)) {
            // rfind from position 0 can match only at the start of the text, so 0 means that the
            // line begins with the separator.
            EXPECT_NE(text.text.rfind(", ", 0), 0u) << "a heading line starts with the separator";
        }
    }
    // The compound section leaves the sample out of its cells.
    Prepare(SectionType::Compound, data);
    m_format.m_bReportGeneralDontPrint = true;
    Layout();
    EXPECT_EQ(CountTexts(kSampleLabel + "G1S002"), 0);
    // One cell under each of the two compounds.
    EXPECT_EQ(CountTexts(kSampleLabel + "G1S003"), 2);
}

TEST_F(ChromatogramSection, FilledPeaksAreDrawnInTheirCells) {
    std::pair<int, int> withFill;
    std::pair<int, int> withoutFill;
    for (bool fill : {false, true}) {
        Prepare(SectionType::Compound, Small(2, 1));
        m_format.m_bReportCompoundsChroStyleFillPeaks = fill;
        // Off in both passes, so that the difference in grey pixels comes from the peaks alone.
        m_format.m_bReportCompoundsChroStyleFillTrace = false;
        Layout();
        const auto texts = PageTexts(1);
        const DrawnText* first = FindText(texts, kSampleLabel + "G1S001");
        const DrawnText* second = FindText(texts, kSampleLabel + "G1S002");
        ASSERT_TRUE(first && second);
        cairo_surface_t* surface =
            cairo_image_surface_create_from_png(RenderPng(1, "cells.png").c_str());
        // cairo reports an unreadable PNG through the surface's status and not by a null pointer,
        // so this check must come before the pixels are read.
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(surface);
        // Pixels of the light grey fill in a band of the page, which is
        // rendered at 100 pixels an inch from 300 dpi.
        const auto filled = [&](int left, int right) {
            int count = 0;
            const unsigned char* pixels = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = first->baseline / 3; y < (first->baseline + 500) / 3; ++y) {
                // The stride counts bytes, so it is added to the byte pointer before the cast to
                // 32-bit pixels.
                const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
                for (int x = left / 3; x < right / 3; ++x) {
                    const std::uint32_t red = (row[x] >> 16) & 0xFF;
                    const std::uint32_t green = (row[x] >> 8) & 0xFF;
                    const std::uint32_t blue = row[x] & 0xFF;
                    // Equal channels from 176 to 208 count as the fill; white, black and coloured
                    // pixels fall outside.
                    count += red == green && green == blue && red >= 0xB0 && red <= 0xD0;
                }
            }
            return count;
        };
        const int inFirst = filled(first->x, second->x);
        // No third cell marks the right edge here, so the first cell's width is used again: labels
        // at 0 and 800 give a band from 800 to 1600.
        const int inSecond = filled(second->x, second->x + (second->x - first->x));
        // The pixels belong to the surface, so it is released only after both counts.
        cairo_surface_destroy(surface);
        (fill ? withFill : withoutFill) = {inFirst, inSecond};
    }
    // The trace's antialiased edges have a few such pixels too.
    EXPECT_GT(withFill.first, withoutFill.first + 200) << "the first sample's peak";
    // The margin keeps edge pixels from passing as a fill: with 30 of them in the unfilled run, at
    // least 231 are needed in the filled one.
    EXPECT_GT(withFill.second, withoutFill.second + 200) << "the second's, in the next cell";
}

// A cell as tall as a whole page would not fit under the first page's titles. The test expects the
// height to be taken from the space left there, so the first item stays on page 1.
TEST_F(ChromatogramSection, FitHeightCellsStartUnderTheFirstTitles) {
    for (SectionType type : {SectionType::Compound, SectionType::Sample}) {
        Prepare(type, Small(2, 2));
        m_format.m_bReportCompoundsFitHeight = true;
        m_format.m_bReportSamplesFitHeight = true;
        Layout();
        const std::string label =
            type == SectionType::Compound ? kSampleLabel + "G1S001" : SmallDataset::CompoundName(1);
        const auto texts = PageTexts(1);
        const DrawnText* cell = FindText(texts, label);
        ASSERT_NE(cell, nullptr) << "the first page holds the first cell";
        const DrawnText* method = FindText(texts, "Calibration: ");
        ASSERT_NE(method, nullptr);
        EXPECT_GT(cell->baseline, method->baseline);
        // The cells are as tall as the rest of the page: each item's row
        // fills its page.
        EXPECT_EQ(CellsOn(1, label), 1);
        // Two items, each with one row that fills a page.
        EXPECT_EQ(LaidOutPages(), 2);
    }
}

TEST_F(ChromatogramSection, LinkedAxesShareTheLargestOrTheQualityReferencesMaximum) {
    // Sample 5's peak is the tallest, sample 1's the lowest.
    struct Case {
        const char* what;
        bool link;
        bool qualityReference;
        double first;
        double fifth;
    } cases[] = {
        {"each cell its own", false, false, 1.0, 1.5},
        {"linked: the tallest", true, false, 1.5, 1.5},
        {"linked to the quality reference", true, true, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SmallDataset data;
        data.compounds = 1;
        // Makes sample 1, which has the lowest peak, the quality reference. Linking to it
        // therefore gives 1.0 for both cells, clearly apart from the 1.5 of the tallest peak.
        data.qualityReferences = {1};
        Prepare(SectionType::Compound, data);
        m_format.m_bReportCompoundsChroNormalizeLinkVertAxes = c.link;
        m_format.m_bReportCompoundsUseQualRef = c.qualityReference;
        Layout();
        const auto texts = PageTexts(1);
        // The highest intensity tick left of the cell's plot.
        const auto topTick = [&](const std::string& sample) {
            const DrawnText* label = FindText(texts, kSampleLabel + sample);
            double top = -1;
            for (const DrawnText& text : texts) {
                double value = 0;
                if (label && text.x >= label->x && text.x < label->x + 40 &&
                    text.baseline > label->baseline && text.baseline < label->baseline + 550 &&
                    isNumber(text.text, value)) {
                    top = std::max(top, value);
                }
            }
            return top;
        };
        // An exact comparison works here because 1.0 and 1.5 have exact binary values and are
        // parsed straight from the tick text.
        EXPECT_DOUBLE_EQ(topTick("G1S001"), c.first) << c.what;
        EXPECT_DOUBLE_EQ(topTick("G1S005"), c.fifth) << c.what;
    }
}
