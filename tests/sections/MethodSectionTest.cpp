// The Method section through the driver: each group's method table under
// the group's title block, every reported compound once, over as many pages
// as it takes.
#include "tests/sections/SectionFixture.h"

#include <string>

using qr::test::SectionFixture;
using qr::test::SmallDataset;

class MethodSection : public SectionFixture {
protected:
    MethodSection() { OnlySections({SectionType::Method}); }

    // The 1-based pages on which exactly this text is drawn.
    std::vector<int> PagesOf(const std::string& text) const {
        std::vector<int> pages;
        for (int page = 1; page <= LaidOutPages(); ++page) {
            for (const qr::test::DrawnText& drawn : PageTexts(page)) {
                if (drawn.text == text) {
                    pages.push_back(page);
                }
            }
        }
        return pages;
    }
};

TEST_F(MethodSection, EachGroupPrintsItsTitleBlockAndItsReportedCompoundsOnce) {
    SmallDataset data;
    data.groupNames = {"Batch A", "Batch B"};
    data.compounds = 3;
    Use(data);
    struct Case {
        std::vector<UINT> compounds;
        std::vector<int> timesPrinted; // of compounds 1 to 3
    };
    const Case cases[] = {
        {{}, {2, 2, 2}},
        {{1, 3}, {2, 0, 2}},
        {{2}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Layout(false, {}, c.compounds), 1);
        for (int compound = 1; compound <= 3; ++compound) {
            EXPECT_EQ(CountTexts(SmallDataset::CompoundName(compound), true),
                      c.timesPrinted[static_cast<size_t>(compound - 1)])
                << SmallDataset::CompoundName(compound) << " of " << c.compounds.size();
        }
        EXPECT_EQ(CountTexts("Group 1 - Batch A", true), 1);
        EXPECT_EQ(CountTexts("Group 2 - Batch B", true), 1);
        EXPECT_EQ(CountTexts("Calibration: Curve A", true), 2);
        EXPECT_EQ(CountTexts("Internal Standard", true), 2) << "one heading a table";
    }
}

TEST_F(MethodSection, ALongTableGoesOnOverPagesWithEveryRowOnceAndTheFooterOnEach) {
    // Method tables of more and more compounds: one of them breaks its page
    // just before its last row, which must still print.
    bool brokeBeforeLastRow = false;
    for (int compounds = 50; compounds <= 110 && !brokeBeforeLastRow; ++compounds) {
        SmallDataset data;
        data.compounds = compounds;
        data.samplesPerGroup = 1;
        data.accepted = true;
        Use(data);
        const int pages = Layout();
        // Row numbers above 20 are no other cell's text.
        for (int row = 21; row <= compounds; ++row) {
            ASSERT_EQ(PagesOf(std::to_string(row)).size(), 1u)
                << "row " << row << " of " << compounds;
        }
        const std::vector<int> last = PagesOf(std::to_string(compounds));
        const std::vector<int> before = PagesOf(std::to_string(compounds - 1));
        if (last != before) {
            brokeBeforeLastRow = true;
            EXPECT_EQ(pages, 2);
            EXPECT_EQ(CountTexts("Accepted:"), pages) << "the stamp on every page";
            EXPECT_EQ(CountTexts("Group 1"), 0) << "one group has no group line";
            EXPECT_EQ(CountTexts("Method: Panel"), 1) << "the title block once";
        }
    }
    EXPECT_TRUE(brokeBeforeLastRow);
}
