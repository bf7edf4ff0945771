// The Matrix Factor section through the driver: per group, from a page of
// its own, every analyte's title over its solvent table and its matrix
// table; a title never left alone at the foot of a page.
#include "tests/sections/SectionFixture.h"

#include <string>

using qr::test::SectionFixture;
using qr::test::SmallDataset;

class MatrixFactorSection : public SectionFixture {
protected:
    MatrixFactorSection() { OnlySections({SectionType::MatrixFactor}); }

    static SmallDataset Data(int compounds, std::vector<int> solvent, std::vector<int> matrix) {
        SmallDataset data;
        data.compounds = compounds;
        data.solventSamples = std::move(solvent);
        data.matrixSamples = std::move(matrix);
        return data;
    }
};

TEST_F(MatrixFactorSection, EachGroupFromItsOwnPageWithEveryAnalytesTables) {
    SmallDataset data = Data(3, {2, 3}, {4, 5});
    data.groupNames = {"Batch A", "Batch B"};
    data.accepted = true;
    Use(data);
    const int pages = Layout();
    // Two analytes and the third's solvent table fill a page; its matrix
    // table is kept whole on the next, under the analyte's title again.
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(PagesWith("Group 1 - Batch A"), std::vector<int>{1});
    EXPECT_EQ(PagesWith("Group 2 - Batch B"), std::vector<int>{3});
    EXPECT_EQ(PagesWith(SmallDataset::CompoundName(3)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(CountTexts("Accepted:"), pages);
    for (int c = 1; c <= 3; ++c) {
        // Without peak names, an analyte is titled by its method entry.
        EXPECT_EQ(CountTexts(SmallDataset::CompoundName(c), true), c == 3 ? 4 : 2);
    }
    EXPECT_EQ(CountTexts("Solvent Sample", true), 6);
    EXPECT_EQ(CountTexts("Matrix Lot", true), 6);
    EXPECT_EQ(CountTexts("%RSD", true), 12);
    // A sample without a description is named by its raw file, once per
    // analyte's table.
    EXPECT_EQ(CountTexts(SmallDataset::SampleName(1, 2), true), 3);
    EXPECT_EQ(CountTexts(SmallDataset::SampleName(2, 5), true), 3);
}

TEST_F(MatrixFactorSection, OnlyTheTablesTheGroupHasSamplesFor) {
    struct Case {
        const char* what;
        std::vector<int> solvent, matrix;
        int solventTables, matrixTables;
    };
    const Case cases[] = {
        {"solvent only", {2, 3}, {}, 3, 0},
        {"matrix only", {}, {2, 3, 4}, 0, 3},
        {"neither", {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Use(Data(3, c.solvent, c.matrix));
        EXPECT_EQ(Layout(), 1) << c.what;
        EXPECT_EQ(CountTexts("Solvent Sample", true), c.solventTables) << c.what;
        EXPECT_EQ(CountTexts("Matrix Lot", true), c.matrixTables) << c.what;
        EXPECT_EQ(CountTexts("Method: Panel"), 1) << c.what;
    }
}

TEST_F(MatrixFactorSection, AnItemTitleAlwaysHasItsTableBelowItOnItsPage) {
    // More and more analytes move the titles down the pages; wherever one
    // would land at a page's foot, it goes to the next page with its table.
    const auto isTitle = [](const qr::test::DrawnText& text) {
        for (int c = 1; c <= 8; ++c) {
            if (text.bold && text.text == SmallDataset::CompoundName(c)) {
                return true;
            }
        }
        return false;
    };
    for (int compounds = 6; compounds <= 24; compounds += 2) {
        Use(Data(compounds, {2, 3}, {4, 5}));
        const int pages = Layout();
        int solventTitles = 0;
        for (int page = 1; page <= pages; ++page) {
            const std::vector<qr::test::DrawnText> texts = PageTexts(page);
            for (size_t i = 0; i < texts.size(); ++i) {
                if (!isTitle(texts[i])) {
                    continue;
                }
                // The next heading on the page, below the title.
                const qr::test::DrawnText* heading = nullptr;
                for (size_t j = i + 1; j < texts.size() && !heading; ++j) {
                    if (texts[j].text == "Solvent Sample" || texts[j].text == "Matrix Lot") {
                        heading = &texts[j];
                    }
                }
                ASSERT_NE(heading, nullptr)
                    << texts[i].text << " on page " << page << " of " << compounds << " analytes";
                EXPECT_GT(heading->baseline, texts[i].baseline);
                solventTitles += heading->text == "Solvent Sample" ? 1 : 0;
            }
        }
        EXPECT_EQ(solventTitles, compounds) << "every analyte once over its solvent table";
    }
}
