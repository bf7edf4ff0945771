// The Statistics section through the driver: per group, on a page of its
// own, each replicate set's description, compound table and sample table,
// the sets parted by a line across the page.
#include "tests/host/graph/ChartTestSupport.h"
#include "tests/sections/SectionFixture.h"

#include <string>
#include <vector>

using qr::test::DrawnText;
using qr::test::SectionFixture;
using qr::test::SmallDataset;

class StatisticsSection : public SectionFixture {
protected:
    StatisticsSection() { OnlySections({SectionType::Statistics}); }

    // Baselines of the texts on the page that start with prefix.
    std::vector<int> Baselines(int page, const std::string& prefix) const {
        std::vector<int> out;
        for (const DrawnText& text : PageTexts(page)) {
            if (text.text.rfind(prefix, 0) == 0) {
                out.push_back(text.baseline);
            }
        }
        return out;
    }
    // Heights of the horizontal lines drawn on the page at least `width` long.
    std::vector<int> Rules(int page, int width) const {
        std::vector<int> out;
        const auto& recorded = m_driver->GetPages()[static_cast<size_t>(page - 1)];
        for (const auto& command : qr::test::ParseDump(qr::gdi::Dump(recorded))) {
            if (command.name == "Polyline" && command.points.size() == 2 &&
                command.points[0].y == command.points[1].y &&
                command.points[1].x - command.points[0].x >= width) {
                out.push_back(command.points[0].y);
            }
        }
        return out;
    }
    // The pages on which exactly this text is drawn, a page once per drawing.
    std::vector<int> PagesOf(const std::string& text) const {
        std::vector<int> pages;
        for (int page = 1; page <= LaidOutPages(); ++page) {
            for (const DrawnText& drawn : PageTexts(page)) {
                if (drawn.text == text) {
                    pages.push_back(page);
                }
            }
        }
        return pages;
    }
};

TEST_F(StatisticsSection, ThreeReplicatesGiveTheStatisticsWorkedOutByHand) {
    SmallDataset data;
    data.samplesPerGroup = 4;
    data.levels = {"QC Low", "QC Low", "QC Low"};
    Use(data);
    EXPECT_EQ(Layout(), 1);
    // Alphazine (compound 1) of samples 1 to 3: 100 + id + 0.047 = 101.047,
    // 102.047, 103.047: mean 102.047, SD 1, %RSD 1 / 102.047 = 0.98%.
    // Only sample 1 has an expected value, 101.047 × 1.02 = 103.0679, so
    // the bias is (102.047 - 103.0679) / 103.0679 = -0.99%.
    for (const char* value : {"Replicates: QC Low (3 samples)", "102.05", "1.00", "1.0", "-1.0",
                              "101.05", "103.05", "103.07"}) {
        EXPECT_GT(CountTexts(value, true), 0) << value;
    }
    // Sample 4 has no level: it is in no set.
    EXPECT_EQ(CountTexts(SmallDataset::SampleName(1, 4)), 0);
    EXPECT_EQ(CountTexts(SmallDataset::SampleName(1, 3), true), 1);
}

TEST_F(StatisticsSection, EachSetPrintsItsTitleAndTablesInRunOrderPartedByALine) {
    SmallDataset data;
    // L4, a level of one sample, is no replicate set.
    data.samplesPerGroup = 7;
    data.levels = {"L1", "L1", "L2", "L2", "L3", "L4", "L3"};
    Use(data);
    EXPECT_EQ(Layout(), 1);
    const char* const titles[] = {"Replicates: L1 (2 samples)", "Replicates: L2 (2 samples)",
                                  "Replicates: L3 (2 samples)"};
    std::vector<int> baselines;
    for (const char* title : titles) {
        const auto texts = PageTexts(1);
        const DrawnText* drawn = qr::test::FindText(texts, title);
        ASSERT_NE(drawn, nullptr) << title;
        EXPECT_TRUE(drawn->bold) << title;
        baselines.push_back(drawn->baseline);
    }
    EXPECT_TRUE(baselines[0] < baselines[1] && baselines[1] < baselines[2]);
    EXPECT_EQ(CountTexts("Replicates: L4", true), 0);
    EXPECT_EQ(CountTexts("Compound", true), 3) << "a compound table a set";
    EXPECT_EQ(CountTexts("Sample Name", true), 3) << "a sample table a set";
    // A line across the page after each set's tables, before the next title
    // (the page header's own lines are above the first).
    std::vector<int> rules;
    for (int rule : Rules(1, 1500)) {
        if (rule > baselines[0]) {
            rules.push_back(rule);
        }
    }
    ASSERT_EQ(rules.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_GT(rules[k], baselines[k]);
        if (k + 1 < 3) {
            EXPECT_LT(rules[k], baselines[k + 1]);
        }
    }
    const std::vector<int> sampleHeadings = Baselines(1, "Sample Name");
    EXPECT_GT(rules[2], sampleHeadings[2]) << "the line comes after the sample table";
}

TEST_F(StatisticsSection, TwoGroupsGoOnTwoPagesEachUnderItsTitleBlock) {
    SmallDataset data;
    data.groupNames = {"Batch A", "Batch B"};
    data.levels = {"QC", "QC"};
    Use(data);
    EXPECT_EQ(Layout(), 2);
    EXPECT_EQ(PagesWith("Group 1 - Batch A"), std::vector<int>{1});
    EXPECT_EQ(PagesWith("Group 2 - Batch B"), std::vector<int>{2});
    EXPECT_EQ(PagesWith("Replicates: QC (2 samples)"), (std::vector<int>{1, 2}));
    EXPECT_EQ(PagesOf(SmallDataset::SampleName(2, 1)), std::vector<int>{2});
}

TEST_F(StatisticsSection, ALongSampleTableGoesOnOverPagesWithEveryRowOnce) {
    // Sets of more and more replicates: one of them breaks its page just
    // before its last row, which must still print.
    bool brokeBeforeLastRow = false;
    for (int samples = 60; samples <= 130 && !brokeBeforeLastRow; ++samples) {
        SmallDataset data;
        data.samplesPerGroup = samples;
        data.levels.assign(static_cast<size_t>(samples), "QC");
        data.accepted = true;
        Use(data);
        const int pages = Layout();
        for (int s = 1; s <= samples; ++s) {
            ASSERT_EQ(PagesOf(SmallDataset::SampleName(1, s)).size(), 1u)
                << "sample " << s << " of " << samples;
        }
        const std::vector<int> last = PagesOf(SmallDataset::SampleName(1, samples));
        const std::vector<int> before = PagesOf(SmallDataset::SampleName(1, samples - 1));
        if (last != before) {
            brokeBeforeLastRow = true;
            EXPECT_EQ(pages, last[0]);
            EXPECT_EQ(CountTexts("Accepted:"), pages) << "the stamp on every page";
            EXPECT_EQ(CountTexts("Sample Name", true), pages) << "the headings on every page";
            EXPECT_EQ(CountTexts("Replicates: QC (" + std::to_string(samples) + " samples)", true),
                      1);
            EXPECT_EQ(
                CountTexts("Replicates: QC (" + std::to_string(samples) + " samples) (continued)",
                           true),
                pages - 1)
                << "the title again on every page the set goes on to";
        }
    }
    EXPECT_TRUE(brokeBeforeLastRow);
}

TEST_F(StatisticsSection, ATitleNeverStandsAloneAtTheFootOfAPage) {
    // Many sets of two: their titles fall at every height of the page.
    SmallDataset data;
    data.samplesPerGroup = 60;
    for (int s = 0; s < 60; ++s) {
        data.levels.push_back("Level " + std::to_string(s / 2 + 1));
    }
    Use(data);
    const int pages = Layout();
    EXPECT_GT(pages, 2);
    EXPECT_EQ(CountTexts("Replicates: Level "), 30);
    for (int page = 1; page <= pages; ++page) {
        const std::vector<int> titles = Baselines(page, "Replicates: ");
        const std::vector<int> rows = Baselines(page, SmallDataset::CompoundName(1));
        for (int title : titles) {
            bool rowBelow = false;
            for (int row : rows) {
                rowBelow = rowBelow || row > title;
            }
            EXPECT_TRUE(rowBelow) << "a title without its table on page " << page;
        }
    }
}
