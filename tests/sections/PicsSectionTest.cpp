// The PICS section laid out through the driver: which cells print under
// the report limit, the labels, fit lines and messages of each kind of
// cell in both layouts, page breaks that keep a cell's name with its chart,
// and the spectra as a reader sees them on the rendered page.
#include "tests/sections/SectionFixture.h"

#include <cairo.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using qr::test::DrawnText;
using qr::test::FindText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// Every sample of five with a peak of compound 2 in the list.
std::vector<std::pair<int, int>> everySample(int compound) {
    std::vector<std::pair<int, int>> out;
    // Five is fixed here, while some tests use three samples; the pairs for samples 4 and 5 then
    // match nothing in the dataset.
    for (int s = 1; s <= 5; ++s) {
        out.emplace_back(s, compound);
    }
    return out;
}

// The label of a cell in the by-compound layout, for a sample of the first group.
std::string label(int sample) {
    return "Sample Name: " + SmallDataset::SampleName(1, sample);
}

// The heading that opens a compound in the by-compound layout.
std::string heading(int compound) {
    return "Compound Name: " + SmallDataset::CompoundName(compound);
}

} // namespace

class PicsSection : public SectionFixture {
protected:
    PicsSection() {
        // The fits are pairs of forward and reverse values, one pair for each of the three
        // compounds and shared by all samples of that compound.
        m_data.spectra.enabled = true;
        m_data.spectra.fits = {{87.6, 92.4}, {87.4, 92.5}, {93.5, 60.0}};
    }

    // Hands over the dataset anew on each call, so a test changes m_data and m_format first and
    // then prints, as often as it likes. Returns the number of pages.
    int Print(bool byCompound) {
        Use(m_data);
        OnlySections({SectionType::Pics});
        m_format.m_bReportPICSByCompound = byCompound;
        return Layout();
    }

    // A chart draws one m/z axis: the number of charts on a page.
    int ChartsOn(int page) const {
        int charts = 0;
        for (const DrawnText& text : PageTexts(page)) {
            // The comparison adds 1 for each matching text and 0 otherwise.
            charts += text.text == "m/z";
        }
        return charts;
    }

    // What a report of one sample and one compound leaves out: a setting
    // off, or a spectrum the dataset lacks.
    enum Without {
        // Single bits, so that causes combine with |, as in kHeader | kPicsSpectrum. The first
        // three turn a report setting off; the last two take the spectrum out of the dataset,
        // which the report may treat differently.
        kNothing = 0,
        kShowReference = 1,
        kShowPics = 2,
        kHeader = 4,
        kReferenceSpectrum = 8,
        kPicsSpectrum = 16,
    };

    // The texts of the one page such a report takes.
    std::vector<DrawnText> PrintOneCell(bool byCompound, int without) {
        m_data.compounds = 1;
        m_data.samplesPerGroup = 1;
        // The list becomes either {1} or empty. Assigning it whole also clears what an earlier
        // case in the same test left there.
        m_data.spectra.withoutReference.assign(without & kReferenceSpectrum ? 1 : 0, 1);
        m_data.spectra.withoutPics.assign(without & kPicsSpectrum ? 1 : 0, 1);
        // A flag says what is left out and the setting what is shown, hence the negation. All
        // three are written on every call, so no case inherits them from the one before.
        m_format.m_bReportPICSSpectrumStyleShowReference = !(without & kShowReference);
        m_format.m_bReportPICSSpectrumStyleShowPICS = !(without & kShowPics);
        m_format.m_bReportPICSSpectrumStyleHeader = !(without & kHeader);
        // With just one page, the texts returned below are those of the whole report.
        EXPECT_EQ(Print(byCompound), 1);
        return PageTexts(1);
    }

    // GoogleTest builds a new fixture for each test, so changes here last through the loop of one
    // test but do not reach the next.
    SmallDataset m_data;
};

// Three compounds by five samples make 15 cells. Suppressing all of compound 2 leaves 2 headings
// and 10 labels; suppressing only sample 3 of it keeps the heading and leaves 14 labels, 4 of them
// for compound 2.
TEST_F(PicsSection, SuppressionByReportLimit) {
    struct Case {
        const char* what;
        bool dontPrint;
        std::vector<std::pair<int, int>> belowLimit;
        std::vector<std::pair<int, int>> atLimit;
        std::vector<int> alwaysPrint;
        int headings;
        int labels;
        // By sample: compound 2's cells over every sample.
        int secondCompoundCells;
    };
    const std::vector<Case> cases = {
        {"printing every peak", false, everySample(2), {}, {}, 3, 15, 5},
        {"a compound all below the limit", true, everySample(2), {}, {}, 2, 10, 0},
        {"unless it is always printed", true, everySample(2), {}, {2}, 3, 15, 5},
        {"at the limit is reportable", true, {}, everySample(2), {}, 3, 15, 5},
        {"one sample below", true, {{3, 2}}, {}, {}, 3, 14, 4},
    };
    for (const Case& c : cases) {
        // All the lists and the switch are set again for each case, since the dataset and the
        // format live on through the loop.
        m_data.spectra.belowLimit = c.belowLimit;
        m_data.spectra.atLimit = c.atLimit;
        m_data.spectra.alwaysPrint = c.alwaysPrint;
        m_format.m_bReportGeneralDontPrint = c.dontPrint;
        Print(true);
        EXPECT_EQ(CountTexts("Compound Name: "), c.headings) << c.what;
        EXPECT_EQ(CountTexts("Sample Name: "), c.labels) << c.what;
        // The comparison counts as 1 or 0: the heading of compound 2 is there exactly once when
        // all three headings are, and otherwise it is the one missing.
        EXPECT_EQ(CountTexts(heading(2), true), c.headings == 3) << c.what;
        // The same data and limits once more in the other layout, where a cell is named by its
        // compound instead of its sample.
        Print(false);
        EXPECT_EQ(CountTexts(SmallDataset::CompoundName(2), true), c.secondCompoundCells) << c.what;
        // Compound 1 is never below the limit, so its five cells must survive whatever happens to
        // compound 2.
        EXPECT_EQ(CountTexts(SmallDataset::CompoundName(1), true), 5) << c.what;
    }
}

TEST_F(PicsSection, ByCompoundTheReferenceOrItsMessageFollowsTheHeading) {
    struct Case {
        const char* what;
        int without;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"the reference shown", kNothing, true},
        {"the reference not shown", kShowReference, false},
        {"no reference in the dataset", kReferenceSpectrum, false},
    };
    for (const Case& c : cases) {
        const auto texts = PrintOneCell(true, c.without);
        const DrawnText* name = FindText(texts, heading(1));
        const DrawnText* message = FindText(texts, "No reference defined.");
        const DrawnText* cell = FindText(texts, label(1));
        // Fatal, because both pointers are dereferenced below.
        ASSERT_TRUE(name && cell) << c.what;
        EXPECT_TRUE(name->bold) << c.what;
        // The cell always draws one chart here; the reference adds the second when it is shown.
        EXPECT_EQ(ChartsOn(1), c.drawn ? 2 : 1) << c.what;
        EXPECT_EQ(message == nullptr, c.drawn) << c.what;
        if (message) {
            EXPECT_FALSE(message->bold) << c.what;
            EXPECT_EQ(message->x, name->x) << c.what;
            EXPECT_GT(message->baseline, name->baseline) << c.what;
            // The sample row starts three bold lines below the heading.
            EXPECT_LT(cell->baseline - name->baseline, 4 * (message->baseline - name->baseline))
                << c.what;
        }
    }
}

// Switching the header off removes the label and fit lines only from a cell that has its spectrum.
// A cell without one keeps its label, as the third case shows, so that the message below it still
// says which sample it is about.
TEST_F(PicsSection, ByCompoundCellLabelsFitsAndMessages) {
    struct Case {
        const char* what;
        int without;
        bool labelled;
        bool fitLines;
        bool noPics;
    };
    const std::vector<Case> cases = {
        {"a PICS cell with its header", kNothing, true, true, false},
        {"a PICS cell without the header", kHeader, false, false, false},
        {"no PICS in the dataset", kHeader | kPicsSpectrum, true, false, true},
        {"PICS not shown", kShowPics, true, false, true},
    };
    for (const Case& c : cases) {
        const auto texts = PrintOneCell(true, c.without);
        const DrawnText* cell = FindText(texts, label(1));
        EXPECT_EQ(cell != nullptr, c.labelled) << c.what;
        EXPECT_EQ(FindText(texts, "Forward Fit: ") != nullptr, c.fitLines) << c.what;
        EXPECT_EQ(FindText(texts, "Reverse Fit: ") != nullptr, c.fitLines) << c.what;
        const DrawnText* noPics = FindText(texts, "No PICS found.");
        EXPECT_EQ(noPics != nullptr, c.noPics) << c.what;
        // The reference is never left out in these cases, so it accounts for one chart and the
        // cell for the other.
        EXPECT_EQ(ChartsOn(1), c.noPics ? 1 : 2) << c.what;
        if (cell && noPics) {
            EXPECT_TRUE(cell->bold) << c.what;
            EXPECT_FALSE(noPics->bold) << c.what;
            EXPECT_EQ(noPics->x, cell->x) << c.what;
        }
    }
}

TEST_F(PicsSection, FitValuesRoundToWholeNumbers) {
    // 87.6 and 93.5 round up, 87.4 down, 92.5 to the even 92.
    Print(true);
    // Each compound has five samples, so each forward value appears five times.
    EXPECT_EQ(CountTexts("Forward Fit: 88", true), 5);
    // Ten, because 92.4 of the first compound and 92.5 of the second both print as 92; rounding
    // halves up would give five of them as 93.
    EXPECT_EQ(CountTexts("Reverse Fit: 92", true), 10);
    EXPECT_EQ(CountTexts("Forward Fit: 87", true), 5);
    EXPECT_EQ(CountTexts("Forward Fit: 94", true), 5);
    EXPECT_EQ(CountTexts("Reverse Fit: 60", true), 5);
}

// A sample without a peak keeps its place in the row, so the third cell stays two steps from the
// first. A suppressed sample gives its place up and the third cell moves one step nearer.
TEST_F(PicsSection, ByCompoundAMissingPeakLeavesAGapAndASuppressedOneNone) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> noPeak;
        std::vector<std::pair<int, int>> belowLimit;
        int cellsFromFirstToThird;
    };
    const std::vector<Case> cases = {
        {"every peak", {}, {}, 2},
        {"the second sample without a peak", {{2, 1}}, {}, 2},
        {"the second sample suppressed", {}, {{2, 1}}, 1},
    };
    for (const Case& c : cases) {
        m_data.compounds = 1;
        m_data.samplesPerGroup = 3;
        m_data.spectra.noPeak = c.noPeak;
        m_data.spectra.belowLimit = c.belowLimit;
        // Needed for the last case: with the switch off, a peak below the limit would print all
        // the same.
        m_format.m_bReportGeneralDontPrint = true;
        // Three cells in a row.
        m_format.m_nReportPICSWidth = 180;
        ASSERT_EQ(Print(true), 1) << c.what;
        const auto texts = PageTexts(1);
        const DrawnText* first = FindText(texts, label(1));
        const DrawnText* third = FindText(texts, label(3));
        ASSERT_TRUE(first && third) << c.what;
        // Both cells must be in one row, or the horizontal distance below would mean nothing.
        EXPECT_EQ(third->baseline, first->baseline) << c.what;
        EXPECT_EQ(FindText(texts, label(2)) != nullptr, c.noPeak.empty() && c.belowLimit.empty())
            << c.what;
        // A cell and its gap: 180 screen pixels at 300 dpi, one bold line.
        const int step = 562 + 48;
        // 180 screen pixels at 96 an inch are 562.5 at 300, taken as 562. With the gap of 48 a
        // step is 610, so the third cell is expected 1220 or 610 to the right, give or take 4 for
        // rounding.
        EXPECT_NEAR(third->x - first->x, c.cellsFromFirstToThird * step, 4) << c.what;
    }
}

// By sample both spectra share one chart, so there is one chart or none. A single spectrum is
// drawn without fit lines and without a message for the other; the two messages come only when
// neither can be drawn.
TEST_F(PicsSection, BySampleTheFitLinesNeedBothSpectra) {
    struct Case {
        const char* what;
        int without;
        bool fitLines;
        bool messages;
    };
    const std::vector<Case> cases = {
        {"reference and PICS", kNothing, true, false},
        {"reference and PICS without the header", kHeader, false, false},
        {"PICS only", kShowReference, false, false},
        {"reference only", kPicsSpectrum, false, false},
        {"neither", kShowReference | kPicsSpectrum, false, true},
    };
    for (const Case& c : cases) {
        const auto texts = PrintOneCell(false, c.without);
        const DrawnText* name = FindText(texts, SmallDataset::CompoundName(1));
        ASSERT_TRUE(name) << c.what;
        EXPECT_TRUE(name->bold) << c.what;
        // The only compound takes the first pair of fits, 87.6 and 92.4, which print as 88 and 92.
        EXPECT_EQ(FindText(texts, "Forward Fit: 88") != nullptr, c.fitLines) << c.what;
        EXPECT_EQ(FindText(texts, "Reverse Fit: 92") != nullptr, c.fitLines) << c.what;
        const DrawnText* noReference = FindText(texts, "No reference defined.");
        const DrawnText* noPics = FindText(texts, "No PICS found.");
        EXPECT_EQ(noReference != nullptr, c.messages) << c.what;
        EXPECT_EQ(noPics != nullptr, c.messages) << c.what;
        EXPECT_EQ(ChartsOn(1), c.messages ? 0 : 1) << c.what;
        if (noReference && noPics) {
            // Baselines grow down the page, so the order is the name, then the reference message,
            // then the PICS message.
            EXPECT_LT(name->baseline, noReference->baseline) << c.what;
            EXPECT_LT(noReference->baseline, noPics->baseline) << c.what;
        }
    }
}

TEST_F(PicsSection, BySampleTheSampleHeadingOpensEverySample) {
    m_data.samplesPerGroup = 3;
    const int pages = Print(false);
    for (int s = 1; s <= 3; ++s) {
        const std::string name = "Name: " + SmallDataset::SampleName(1, s);
        // At least once rather than exactly once, which leaves room for a heading that is
        // repeated.
        EXPECT_GE(CountTexts(name), 1) << name;
    }
    // Each compound once a sample.
    EXPECT_EQ(CountTexts(SmallDataset::CompoundName(1), true), 3);
    EXPECT_GE(pages, 1);
}

// Each case has three items, compounds or samples, and empties the second. The other two must fill
// exactly two pages, with no page left holding only titles.
TEST_F(PicsSection, AnItemWithNothingToShowPrintsNothing) {
    struct Case {
        const char* what;
        bool byCompound;
        std::vector<std::pair<int, int>> noPeak;
        std::vector<std::pair<int, int>> belowLimit;
        const char* absent;
    };
    const std::vector<Case> cases = {
        {"a compound without peaks", true, everySample(2), {}, "Compound Name: Betamide"},
        {"a compound all suppressed", true, {}, everySample(2), "Compound Name: Betamide"},
        {"a sample all suppressed", false, {}, {{2, 1}, {2, 2}, {2, 3}}, "Name: G1S002"},
    };
    for (const Case& c : cases) {
        // Each item fits a page.
        m_data.samplesPerGroup = 3;
        m_data.spectra.noPeak = c.noPeak;
        m_data.spectra.belowLimit = c.belowLimit;
        m_format.m_bReportGeneralDontPrint = true;
        // Every item on a page of its own: a skipped one would leave a
        // page with only the titles.
        m_format.m_bReportPICSPerPage = true;
        const int pages = Print(c.byCompound);
        EXPECT_EQ(CountTexts(c.absent), 0) << c.what;
        const char* itemStart = c.byCompound ? "Compound Name: " : "Name: ";
        int items = 0;
        for (int page = 1; page <= pages; ++page) {
            // Only the comparison with null is kept: the texts are a temporary that is gone after
            // this statement, so a pointer into them must not be stored.
            const int here = FindText(PageTexts(page), itemStart) != nullptr;
            EXPECT_TRUE(here) << c.what << ": page " << page << " holds no item";
            items += here;
        }
        EXPECT_EQ(items, 2) << c.what;
    }
}

// Compares counts page by page. A name left at the foot of one page with its chart on the next
// would give the first page a name too many and the second a chart too many.
TEST_F(PicsSection, APageBreakNeverLeavesANameBehind) {
    struct Case {
        const char* what;
        bool byCompound;
        // The text that names a cell, and whether the item's heading is a
        // chart too (the by-compound reference).
        const char* name;
        // By compound each heading brings a reference chart of its own, so a page with one heading
        // and three cells has four charts. By sample the factor 0 takes headings out of the sum.
        int extraCharts;
    };
    const std::vector<Case> cases = {
        {"by compound", true, "Sample Name: ", 1},
        {"by sample", false, "", 0},
    };
    for (const Case& c : cases) {
        m_data.compounds = 6;
        m_data.samplesPerGroup = 4;
        // One pair for each of the six compounds, so that every cell has fit lines to count.
        m_data.spectra.fits.assign(6, {87.6, 92.4});
        m_format.m_nReportPICSHeight = 300;
        const int pages = Print(c.byCompound);
        // Fatal, because on fewer pages there would be hardly a break to check.
        ASSERT_GT(pages, 2) << c.what;
        for (int page = 1; page <= pages; ++page) {
            const auto texts = PageTexts(page);
            int names = 0;
            int headings = 0;
            for (const DrawnText& text : texts) {
                if (c.byCompound) {
                    names += text.text.rfind(c.name, 0) == 0;
                } else {
                    for (int compound = 1; compound <= 6; ++compound) {
                        // By sample a cell has no label with a fixed start, so it is recognised by
                        // a compound's exact name in bold.
                        names += text.bold && text.text == SmallDataset::CompoundName(compound);
                    }
                }
                headings += text.text.rfind("Compound Name: ", 0) == 0;
            }
            // Each cell's name and fit lines on the page of its chart.
            EXPECT_EQ(ChartsOn(page), names + headings * c.extraCharts)
                << c.what << ", page " << page;
            int fits = 0;
            for (const DrawnText& text : texts) {
                fits += text.text.rfind("Forward Fit: ", 0) == 0;
            }
            EXPECT_EQ(fits, names) << c.what << ", page " << page;
        }
    }
}

TEST_F(PicsSection, TheSpectraAreDrawnInTheirCellsAndAnEmptyCellStaysBlank) {
    m_data.compounds = 1;
    m_data.samplesPerGroup = 3;
    m_data.spectra.noPeak = {{2, 1}};
    m_data.spectra.continuum = {1};
    m_format.m_nReportPICSWidth = 180;
    ASSERT_EQ(Print(true), 1);
    const auto texts = PageTexts(1);
    const DrawnText* first = FindText(texts, label(1));
    const DrawnText* third = FindText(texts, label(3));
    ASSERT_TRUE(first && third);
    const std::string png = RenderPng(1, "pics.png");
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    // On failure cairo returns a surface in an error state rather than null, so the status is what
    // has to be checked.
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    // Cairo asks for a flush before the pixels are read directly from memory.
    cairo_surface_flush(surface);
    // Rendered at 100 pixels an inch from a 300 dpi page.
    const auto inked = [&](int left, int top, int right, int bottom) {
        int count = 0;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Takes page coordinates and divides them by 3 to get image pixels. The stride is in
        // bytes, so the row is found on the byte pointer before the cast to 32-bit pixels.
        for (int y = top / 3; y < bottom / 3; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = left / 3; x < right / 3; ++x) {
                // The mask drops the top byte, which holds no colour, so every pixel that is not
                // pure white counts as ink.
                count += (row[x] & 0xFFFFFF) != 0xFFFFFF;
            }
        }
        return count;
    };
    const int width = 562;
    const int top = first->baseline;
    // 750 page units are two and a half inches at 300 dpi, or 250 rows of the image.
    const int bottom = top + 750;
    const int firstInk = inked(first->x, top, first->x + width, bottom);
    // The blank cell starts 610 to the right of the first, after its width of 562 and the gap of
    // 48. Starting at 622 and ending 10 short of the third keeps the edges of both neighbours out
    // of the count.
    const int gapInk = inked(first->x + width + 60, top, third->x - 10, bottom);
    const int thirdInk = inked(third->x, top, third->x + width, bottom);
    // The counts are taken before this, since inked reads the surface and must not be called once
    // it is destroyed.
    cairo_surface_destroy(surface);
    // A cell is about 187 by 250 image pixels, some 46,750 in all, so 2000 is roughly 4 percent of
    // it.
    EXPECT_GT(firstInk, 2000) << "a filled profile and its axes";
    EXPECT_GT(thirdInk, 2000);
    EXPECT_EQ(gapInk, 0) << "the cell of the sample without a peak";
}
