// The Overview section through the driver: each group's title block and
// its samples-by-compounds concentrations, every value once over as many
// pages and bands as it takes, "No Overview To Report" when no group has
// any, and the footer on every page either way.
#include "tests/sections/SectionFixture.h"

#include <cstdio>
#include <sstream>
#include <string>

using qr::test::SectionFixture;
using qr::test::SmallDataset;

namespace {

// The concentration SmallDataset gives a sample (numbered through the
// file) and compound, as the default format prints it (3 decimals).
std::string value(int sample, int compound) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", 100 + sample + 0.047 * compound);
    return text;
}

} // namespace

class OverviewSection : public SectionFixture {
protected:
    OverviewSection() { OnlySections({SectionType::Overview}); }

    // Every value of the dataset drawn exactly once.
    void ExpectEveryValueOnce(const SmallDataset& data) const {
        const int samples = data.samplesPerGroup * static_cast<int>(data.groupNames.size());
        for (int s = 1; s <= samples; ++s) {
            for (int c = 1; c <= data.compounds; ++c) {
                ASSERT_EQ(CountTexts(value(s, c), true), 1)
                    << value(s, c) << " of " << data.samplesPerGroup << " samples, "
                    << data.compounds << " compounds";
            }
        }
    }
};

TEST_F(OverviewSection, EachGroupPrintsItsTitleBlockAndEveryValueOnceEitherWayRound) {
    SmallDataset data;
    data.groupNames = {"Batch A", "Batch B"};
    data.samplesPerGroup = 4;
    data.compounds = 3;
    data.accepted = true;
    Use(data);
    for (const bool samplesOnColumns : {true, false}) {
        m_format.m_bReportOverviewSamplesOnColumns = samplesOnColumns;
        const int pages = Layout();
        ExpectEveryValueOnce(data);
        EXPECT_EQ(CountTexts("Group 1 - Batch A", true), 1);
        EXPECT_EQ(CountTexts("Group 2 - Batch B", true), 1);
        EXPECT_EQ(CountTexts(samplesOnColumns ? "Compound" : "Sample", true), 2)
            << "one corner heading a table";
        EXPECT_EQ(CountTexts(SmallDataset::SampleName(2, 4), true), 1);
        EXPECT_EQ(CountTexts("No Overview To Report"), 0);
        EXPECT_EQ(CountTexts("Accepted:"), pages);
    }
}

TEST_F(OverviewSection, ALongTableGoesOnOverPagesAndItsLastRowStillPrints) {
    // Overviews of more and more samples on the rows: one of them breaks
    // its page just before its last row, which must still print.
    m_format.m_bReportOverviewSamplesOnColumns = false;
    bool brokeBeforeLastRow = false;
    for (int samples = 50; samples <= 130 && !brokeBeforeLastRow; ++samples) {
        SmallDataset data;
        data.samplesPerGroup = samples;
        data.compounds = 2;
        data.accepted = true;
        Use(data);
        const int pages = Layout();
        const std::vector<int> last = PagesWith(SmallDataset::SampleName(1, samples));
        const std::vector<int> before = PagesWith(SmallDataset::SampleName(1, samples - 1));
        if (last != before) {
            brokeBeforeLastRow = true;
            ExpectEveryValueOnce(data);
            EXPECT_EQ(pages, 2);
            EXPECT_EQ(CountTexts("Accepted:"), pages) << "the stamp on every page";
            EXPECT_EQ(CountTexts("Method: Panel"), 1) << "the title block once";
        }
    }
    EXPECT_TRUE(brokeBeforeLastRow);
}

TEST_F(OverviewSection, WideTablesPrintEveryValueOnceOverTheirBands) {
    // Ever more samples on the columns: the bands break at ever other
    // columns, among them just before the last one.
    for (int samples = 16; samples <= 30; ++samples) {
        SmallDataset data;
        data.samplesPerGroup = samples;
        data.compounds = 2;
        Use(data);
        Layout();
        ExpectEveryValueOnce(data);
        EXPECT_GT(CountTexts("Compound", true), 1) << samples << " samples take bands";
    }
}

TEST_F(OverviewSection, GroupsWithoutValuesPrintTheLastTitleBlockAndTheMessage) {
    SmallDataset data;
    data.groupNames = {"Batch A", "Batch B"};
    data.samplesPerGroup = 0;
    data.accepted = true;
    Use(data);
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(CountTexts("No Overview To Report", true), 1);
    EXPECT_EQ(CountTexts("Group 1 - Batch A", true), 0);
    EXPECT_EQ(CountTexts("Group 2 - Batch B", true), 1);
    EXPECT_EQ(CountTexts("Accepted:"), 1);
}

TEST_F(OverviewSection, ThePdfHoldsEveryValueOnce) {
    SmallDataset data;
    data.samplesPerGroup = 30;
    data.compounds = 4;
    Use(data);
    const std::string pdf = PrintPdf(Request());
    ASSERT_FALSE(pdf.empty());
    std::string text;
    for (int page = 1; page <= PageCount(pdf); ++page) {
        text += PageText(pdf, page);
    }
    for (int s = 1; s <= data.samplesPerGroup; ++s) {
        for (int c = 1; c <= data.compounds; ++c) {
            const size_t at = text.find(value(s, c));
            EXPECT_NE(at, std::string::npos) << value(s, c);
            EXPECT_EQ(text.find(value(s, c), at + 1), std::string::npos) << value(s, c);
        }
    }
}
