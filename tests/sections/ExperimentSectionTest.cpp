// The Experiment section through the driver: which records the print mode
// chooses, each record after the first on a page of its own, groups without
// samples skipped, records longer than a page and lines wider than it, the
// line spacing of the record's font, view print of the application's current
// sample, and "No Experiment To Report" with the footer on every page.
#include "host/app/ApplicationServices.h"
#include "host/dataset/DatasetLoader.h"
#include "tests/sections/SectionFixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using qr::test::DrawnText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// Sample n's record: a line outside every section, one header field and a
// tail. A selection of the header keeps only "Sample ID: ID-n".
std::string record(int sample) {
    const std::string n = std::to_string(sample);
    return "Record of sample " + n + "\n-- HEADER --\nSample ID: ID-" + n +
           "\n-- END HEADER --\nRun note " + n + "\n";
}

std::vector<std::string> records(int samples) {
    std::vector<std::string> out;
    for (int s = 1; s <= samples; ++s) {
        out.push_back(record(s));
    }
    return out;
}

// "Line 001", "Line 002", ...
std::string numberedLine(int i) {
    char line[32];
    std::snprintf(line, sizeof line, "Line %03d", i);
    return line;
}

// A record of the numbered lines 1 to lines.
std::string numberedLines(int lines) {
    std::string out;
    for (int i = 1; i <= lines; ++i) {
        out += numberedLine(i) + "\n";
    }
    return out;
}

// Pitch of the record's lines on the fixture's 300 dpi page: the cell of
// its 10 pt fixed-pitch font, an em of 10 x 300 / 72 = 42 px with ascent
// 0.833 em and descent 0.300 em, 35 + 13 = 48 px. The report's 9 pt normal
// font would space them 42 px apart, and they would overlap.
constexpr int kLineHeight = 48;

} // namespace

class ExperimentSection : public SectionFixture {
protected:
    ExperimentSection() {
        OnlySections({SectionType::Experiment});
        m_format.m_bReportExperimentPrintForAllSamples = false;
    }
    ~ExperimentSection() override { qr::hostapp::Services().SetCurrentSamples(CUIntArray()); }

    // Two groups of three samples (IDs 1 to 3 and 4 to 6), each with its
    // record, signed so that every page carries the stamp.
    static SmallDataset TwoGroups() {
        SmallDataset data;
        data.groupNames = {"Batch A", "Batch B"};
        data.samplesPerGroup = 3;
        data.accepted = true;
        data.experimentRecords = records(6);
        return data;
    }

    // The dataset with group (from 1) emptied of its samples.
    void UseWithEmptyGroup(const SmallDataset& data, int group) {
        const auto loaded = qr::dataset::LoadDatasetFromText(data.Json(), "small.json");
        ASSERT_TRUE(loaded) << loaded.error;
        auto dataset = std::make_shared<qr::dataset::Dataset>(*loaded.dataset);
        dataset->groups[static_cast<size_t>(group - 1)].samples.clear();
        dataset->Index();
        m_manager.Attach(dataset);
    }

    void SetCurrentSamples(std::vector<UINT> ids) {
        CUIntArray list;
        for (UINT id : ids) {
            list.Add(id);
        }
        qr::hostapp::Services().SetCurrentSamples(list);
    }

    void ExpectFooterOnEveryPage() const {
        EXPECT_EQ(CountTexts("Accepted:"), LaidOutPages()) << "the stamp on every page";
    }
};

TEST_F(ExperimentSection, ThePrintModeChoosesTheRecordsEachAfterTheFirstOnAPageOfItsOwn) {
    using Set = std::function<void(CReportFormat&)>;
    struct Case {
        const char* name;
        Set set;
        std::vector<int> whole;    // samples whose whole record prints
        std::vector<int> selected; // samples that print the header selection only
    };
    const Case cases[] = {
        {"first sample alone: one record per group",
         [](CReportFormat& f) { f.m_bReportExperimentPrintForFirstSample = true; },
         {1, 4},
         {}},
        {"every sample",
         [](CReportFormat& f) { f.m_bReportExperimentPrintForAllSamples = true; },
         {1, 2, 3, 4, 5, 6},
         {}},
        {"selection for every sample",
         [](CReportFormat& f) { f.m_bReportExperimentPrintSelectionForAllSamples = true; },
         {},
         {1, 2, 3, 4, 5, 6}},
        {"selection for the first sample",
         [](CReportFormat& f) { f.m_bReportExperimentPrintSelectionForFirstSample = true; },
         {},
         {1, 4}},
        {"whole first record, selection for the rest",
         [](CReportFormat& f) { f.m_bReportExperimentPrintForFirstSampleSelectionForRest = true; },
         {1, 4},
         {2, 3, 5, 6}},
    };
    Use(TwoGroups());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_format.m_bReportExperimentPrintForAllSamples = false;
        m_format.m_bReportExperimentPrintForFirstSample = false;
        m_format.m_bReportExperimentPrintSelectionForAllSamples = false;
        m_format.m_bReportExperimentPrintSelectionForFirstSample = false;
        m_format.m_bReportExperimentPrintForFirstSampleSelectionForRest = false;
        m_format.m_bReportExperimentHeaderEnable = true;
        c.set(m_format);
        const int pages = Layout();

        // The records in sample order, the n-th printed one on page n.
        std::vector<int> printed;
        for (int s = 1; s <= 6; ++s) {
            const std::string n = std::to_string(s);
            const bool whole = std::count(c.whole.begin(), c.whole.end(), s) > 0;
            const bool selected = std::count(c.selected.begin(), c.selected.end(), s) > 0;
            EXPECT_EQ(CountTexts("Record of sample " + n, true), whole ? 1 : 0) << n;
            EXPECT_EQ(CountTexts("Run note " + n, true), whole ? 1 : 0) << n;
            EXPECT_EQ(CountTexts("Sample ID: ID-" + n, true), whole || selected ? 1 : 0) << n;
            if (whole || selected) {
                printed.push_back(s);
                const int page = static_cast<int>(printed.size());
                EXPECT_EQ(PagesWith("Sample ID: ID-" + n), std::vector<int>{page}) << n;
            }
        }
        EXPECT_EQ(pages, static_cast<int>(printed.size()));
        // The group title block above the group's first record only.
        EXPECT_EQ(PagesWith("Group 1 - Batch A"), std::vector<int>{1});
        const auto second =
            std::find_if(printed.begin(), printed.end(), [](int s) { return s > 3; });
        EXPECT_EQ(PagesWith("Group 2 - Batch B"),
                  std::vector<int>{static_cast<int>(second - printed.begin()) + 1});
        EXPECT_EQ(CountTexts("No Experiment To Report"), 0);
        ExpectFooterOnEveryPage();
    }
}

TEST_F(ExperimentSection, WithoutAPrintModeOrARecordToPrintTheMessagePrints) {
    // No print mode: nothing prints, and the message stands under the last
    // group's title block, as the other sections' messages do.
    Use(TwoGroups());
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(CountTexts("No Experiment To Report", true), 1);
    EXPECT_EQ(CountTexts("Group 1 - Batch A"), 0);
    EXPECT_EQ(CountTexts("Group 2 - Batch B", true), 1);
    EXPECT_EQ(CountTexts("Record of sample"), 0);
    ExpectFooterOnEveryPage();
}

TEST_F(ExperimentSection, AGroupWithoutSamplesIsSkippedTitleBlockAndAll) {
    SmallDataset data = TwoGroups();
    data.groupNames = {"Batch A", "Batch B", "Batch C"};
    data.experimentRecords = records(9);
    UseWithEmptyGroup(data, 2);
    m_format.m_bReportExperimentPrintForFirstSample = true;
    EXPECT_EQ(Layout(), 2);
    EXPECT_EQ(PagesWith("Record of sample 1"), std::vector<int>{1});
    EXPECT_EQ(PagesWith("Group 1 - Batch A"), std::vector<int>{1});
    EXPECT_EQ(CountTexts("Group 2"), 0);
    // Group 3's samples are 7 to 9 in the file.
    EXPECT_EQ(PagesWith("Record of sample 7"), std::vector<int>{2});
    EXPECT_EQ(PagesWith("Group 3 - Batch C"), std::vector<int>{2});
    EXPECT_EQ(CountTexts("No Experiment To Report"), 0);
    ExpectFooterOnEveryPage();
}

TEST_F(ExperimentSection, LinesAreSpacedByTheRecordsFontAndAreNeverLaidPastTheFooterBand) {
    // 150 lines do not fit an A4 page of 48 px lines (3508 px high): the
    // record goes on over pages, each line once, in order, under the page
    // header, never into the footer band where the stamp is.
    SmallDataset data;
    data.accepted = true;
    data.samplesPerGroup = 1;
    data.experimentRecords = {numberedLines(150)};
    Use(data);
    m_format.m_bReportExperimentPrintForAllSamples = true;
    const int pages = Layout();
    EXPECT_EQ(pages, 3);
    ExpectFooterOnEveryPage();
    EXPECT_EQ(PagesWith("Tallisor Experiment Report"), (std::vector<int>{1, 2, 3}))
        << "the page header on every page";

    std::vector<std::string> lines;
    // Lines printed up to the end of each page.
    std::vector<size_t> linesUpTo;
    for (int page = 1; page <= pages; ++page) {
        const auto texts = PageTexts(page);
        const DrawnText* stamp = FindText(texts, "Accepted:");
        ASSERT_NE(stamp, nullptr);
        int previous = -1;
        int lowest = 0;
        for (const DrawnText& text : texts) {
            if (text.text.rfind("Line ", 0) != 0) {
                continue;
            }
            lines.push_back(text.text);
            if (previous >= 0) {
                EXPECT_EQ(text.baseline - previous, kLineHeight) << text.text;
            }
            previous = text.baseline;
            lowest = text.baseline;
        }
        ASSERT_GE(previous, 0) << "page " << page << " carries record lines";
        // The record goes on below everything the page header drew.
        int headerBottom = 0;
        for (const DrawnText& text : texts) {
            if (text.text.rfind("Line ", 0) != 0 && text.baseline < stamp->baseline) {
                headerBottom = std::max(headerBottom, text.baseline);
            }
        }
        EXPECT_GE(FindText(texts, "Line ")->baseline - headerBottom, kLineHeight)
            << "page " << page;
        linesUpTo.push_back(lines.size());
        // The stamp's line starts at the footer band; a record line above
        // it ends at least one line height higher.
        EXPECT_GE(stamp->baseline - lowest, kLineHeight) << "page " << page;
    }
    ASSERT_EQ(lines.size(), 150u);
    for (int i = 1; i <= 150; ++i) {
        EXPECT_EQ(lines[static_cast<size_t>(i - 1)], numberedLine(i));
    }

    // A record that ends with a full page ends the section there: no page
    // is started for a line that is not there.
    for (int full = 1; full <= 2; ++full) {
        const size_t count = linesUpTo[static_cast<size_t>(full - 1)];
        data.experimentRecords = {numberedLines(static_cast<int>(count))};
        Use(data);
        EXPECT_EQ(Layout(), full) << count << " lines";
        ExpectFooterOnEveryPage();
    }
}

TEST_F(ExperimentSection, ALineWiderThanThePageIsCutAtTheRightMarginAndGoesOnBelow) {
    // A fixed-pitch character is 0.6 em, 25.2 px on the 300 dpi page,
    // advanced in whole pixels: 25 px. The pieces of a long line hold as
    // many as fit between the margins.
    struct Case {
        const char* name;
        bool landscape;
        int margins; // left and right, hundredths of an inch
        int perPiece;
    };
    const Case cases[] = {
        {"portrait, no margins: 2480 / 25", false, 0, 99},
        {"portrait, 1 inch margins: (2480 - 600) / 25", false, 100, 75},
        {"landscape, no margins: 3508 / 25", true, 0, 140},
    };
    // 400 digits are more than two page widths either way.
    std::string wide;
    for (int i = 0; i < 400; ++i) {
        wide += static_cast<char>('0' + i % 10);
    }
    SmallDataset data;
    data.samplesPerGroup = 1;
    data.experimentRecords = {"First line\n" + wide + "\nLast line\n"};
    Use(data);
    m_format.m_bReportExperimentPrintForAllSamples = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_format.m_bReportExperimentOrient = !c.landscape;
        m_format.m_nReportLeftMargin = c.margins;
        m_format.m_nReportRightMargin = c.margins;
        EXPECT_EQ(Layout(c.landscape), 1);
        const auto texts = PageTexts(1);
        const DrawnText* first = FindText(texts, "First line");
        const DrawnText* last = FindText(texts, "Last line");
        ASSERT_TRUE(first && last);
        std::string joined;
        std::vector<size_t> pieces;
        for (const DrawnText& text : texts) {
            if (text.baseline > first->baseline && text.baseline < last->baseline) {
                joined += text.text;
                pieces.push_back(text.text.size());
            }
        }
        EXPECT_EQ(joined, wide) << "every character once, in order";
        ASSERT_FALSE(pieces.empty());
        pieces.pop_back();
        for (size_t piece : pieces) {
            EXPECT_EQ(piece, static_cast<size_t>(c.perPiece));
        }
        EXPECT_EQ(last->baseline - first->baseline,
                  static_cast<int>(pieces.size() + 2) * kLineHeight)
            << "the line after the cut pieces moved down";
    }
}

TEST_F(ExperimentSection, ViewPrintShowsTheCurrentSamplesWholeRecordAlone) {
    Use(TwoGroups());
    // Whatever the format asks: another section, a selection, no mode.
    m_format.m_dwSectionMask |= qr::format::SectionMaskBit(SectionType::Method);
    m_format.m_bReportExperimentPrintSelectionForAllSamples = true;
    m_format.m_bReportExperimentHeaderEnable = true;
    m_viewPrint = true;

    SetCurrentSamples({5, 2});
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(CountTexts("Record of sample 5", true), 1);
    EXPECT_EQ(CountTexts("Run note 5", true), 1) << "the whole record, not the selection";
    EXPECT_EQ(CountTexts("Record of sample 2"), 0) << "the first current sample only";
    EXPECT_EQ(CountTexts("Group "), 0) << "no group title block";
    EXPECT_EQ(CountTexts("Method: Panel"), 0);
    EXPECT_EQ(CountTexts("Alphazine"), 0) << "no other section";
    EXPECT_EQ(CountTexts("No Experiment To Report"), 0);
    ExpectFooterOnEveryPage();

    SetCurrentSamples({});
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(CountTexts("No Experiment To Report", true), 1);
    EXPECT_EQ(CountTexts("Record of sample"), 0);
    EXPECT_EQ(CountTexts("Group "), 0);
    ExpectFooterOnEveryPage();
}
