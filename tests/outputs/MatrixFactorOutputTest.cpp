// The matrix factor output: which entries are analytes, which samples and
// responses feed each analyte's record, and the printing of its two tables
// in page pieces. Factors are checked against values worked out by hand.
#include "host/dataset/CMatrixFactorData.h"
#include "host/dataset/CMethodData.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CMatrixTable.h"
#include "outputs/CMatrixFactorOutput.h"
#include "platform/app/CPrintInfo.h"
#include "tests/outputs/TablePiece.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using qr::dataset::kSampleMatrix;
using qr::dataset::kSampleSolvent;

// One row of the test data: a sample and the peak areas from which dataset() builds its three
// peaks. Type 0 stands for an unknown.
struct SampleRecipe {
    int id;
    int type;
    const char* description;
    double standard, alpha, beta; // areas of compounds 1, 2 and 3
};

// Compound 1 is the internal standard of compound 3 (the third entry names
// the first); compound 2 has none. Solvent means: analytes 1100, standard
// 510. Lots: analytes 880, 990, 1100 (MF 0.8, 0.9, 1.0), standard 408, 510,
// 637.5 (IS MF 0.8, 1.0, 1.25). Sample 1 is an unknown and takes no part.
const SampleRecipe kSamples[] = {
    {1, 0, "Unknown", 100, 99999, 99999},
    {2, kSampleSolvent, "Solvent 1", 500, 1000, 1000},
    {3, kSampleSolvent, "Solvent 2", 520, 1200, 1200},
    {4, kSampleMatrix, "Lot A", 408, 880, 880},
    {5, kSampleMatrix, "Lot B", 510, 990, 990},
    {6, kSampleMatrix, "Lot C", 637.5, 1100, 1100},
};

// Departures from the recipes above. The defaults leave the data whole, so a test names only what
// it wants to differ.
struct Variant {
    bool matrixLots = true;
    std::set<std::pair<int, int>> missingPeaks;  // (sample, compound)
    std::set<std::pair<int, int>> otherResponse; // peaks quantified by neither area nor height
};

std::shared_ptr<qr::dataset::Dataset> dataset(const Variant& variant) {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    const char* names[] = {"Standard-d4", "Alphazine", "Betamide"};
    for (int id = 1; id <= 3; ++id) {
        qr::dataset::Compound compound;
        compound.id = id;
        compound.name = names[id - 1];
        if (id == 3) {
            // Standards are named by compound ID. Compound 3 refers back to 1, so compound 1
            // counts as a standard and gets no item of its own, while 2 and 3 are the analytes.
            compound.istd = {1};
        }
        method.compounds.push_back(compound);
    }
    dataset->methods.push_back(method);
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    for (const SampleRecipe& recipe : kSamples) {
        qr::dataset::Sample sample;
        sample.id = recipe.id;
        sample.rawFile = "RAW" + std::to_string(recipe.id);
        sample.description = recipe.description;
        // With matrixLots off, the lots remain in the group as unknowns; their peaks are still
        // there, and only the type keeps them out of the matrix table.
        sample.type = !variant.matrixLots && recipe.type == kSampleMatrix ? 0 : recipe.type;
        const double areas[] = {recipe.standard, recipe.alpha, recipe.beta};
        for (int c = 1; c <= 3; ++c) {
            // A missing peak is left out altogether and not entered with an area of 0, which would
            // be a response and would shift the means.
            if (variant.missingPeaks.count({recipe.id, c})) {
                continue;
            }
            qr::dataset::Peak peak;
            peak.compound = c;
            // The sample ID in the peak's name lets a test tell from an item's title which sample
            // the title was taken from.
            peak.name = std::string(names[c - 1]) + " " + std::to_string(recipe.id);
            peak.area = areas[c - 1];
            // The height is a tenth of the area, so a factor table that read the wrong one would
            // show 88 where 880 is expected.
            peak.height = areas[c - 1] / 10;
            peak.rah = variant.otherResponse.count({recipe.id, c}) ? 2 : 0;
            sample.peaks.push_back(peak);
        }
        group.samples.push_back(sample);
    }
    dataset->groups.push_back(group);
    dataset->Index();
    return dataset;
}

std::vector<std::string> descriptions(const std::vector<CMatrixFactorData::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        out.push_back(item.description.GetString());
    }
    return out;
}

class MatrixFactorOutput : public testing::Test {
protected:
    MatrixFactorOutput() : m_page(1000, 4000, 96) {}

    // Attaches newly built data to the shared manager and returns an output with its factors
    // worked out. Calling it again replaces the manager's dataset, which also affects outputs made
    // earlier in the same test when they next read from it.
    std::unique_ptr<CMatrixFactorOutput> Calculate(const Variant& variant) {
        m_manager.Attach(dataset(variant));
        auto output = std::make_unique<CMatrixFactorOutput>(&m_manager, nullptr, true, 1);
        EXPECT_TRUE(output->CalculateFactors());
        return output;
    }

    CQuanDataManager m_manager;
    qr::test::RecordedChartPage m_page;
    CPrintInfo m_info;
};

TEST_F(MatrixFactorOutput, FactorsOfAnAnalyteWithAndWithoutItsInternalStandard) {
    auto output = Calculate({});
    // The third entry names the first as its standard: items for 2 and 3.
    ASSERT_EQ(output->GetItemCount(), 2);
    const CMatrixFactorData& alpha = *output->GetItem(0);
    const CMatrixFactorData& beta = *output->GetItem(1);
    EXPECT_EQ(descriptions(alpha.GetSolventItems()),
              (std::vector<std::string>{"Solvent 1", "Solvent 2"}));
    EXPECT_EQ(descriptions(alpha.GetMatrixItems()),
              (std::vector<std::string>{"Lot A", "Lot B", "Lot C"}));

    // Without a standard: MF 880 / 1100 = 0.8, 0.9, 1.0; mean 0.9, SD 0.1.
    EXPECT_FALSE(alpha.GetUsesIS());
    const auto& a = alpha.GetResult();
    ASSERT_EQ(a.lotFactors.size(), 3u);
    // The factors are optional values in the order of the lots, so index 0 is Lot A and index 2 is
    // Lot C.
    EXPECT_NEAR(*a.lotFactors[0], 0.8, 1e-12);
    EXPECT_NEAR(*a.lotFactors[2], 1.0, 1e-12);
    EXPECT_NEAR(*a.matrixFactor, 0.9, 1e-12);
    EXPECT_NEAR(*a.reportedFactors.sd, 0.1, 1e-12);
    EXPECT_TRUE(a.lotNormalisedFactors.empty());
    // The standard's value of a compound without one is 0, never a value
    // left over from the analyte's own lookup.
    for (const auto& item : alpha.GetMatrixItems()) {
        EXPECT_EQ(item.internalStandard, 0) << item.description.GetString();
    }

    // With it: IS MF 408 / 510 = 0.8, 1.0, 1.25 (mean 1.016667); normalised
    // 0.8 / 0.8 = 1, 0.9, 0.8 (mean 0.9, SD 0.1); normalised MF 0.9 /
    // 1.016667 = 0.885246.
    EXPECT_TRUE(beta.GetUsesIS());
    const auto& b = beta.GetResult();
    ASSERT_EQ(b.lotNormalisedFactors.size(), 3u);
    // The order tells the normalised factors from the plain ones: they fall from 1.0 to 0.8 where
    // the plain factors rise from 0.8 to 1.0, although mean and SD are the same for both.
    EXPECT_NEAR(*b.lotNormalisedFactors[0], 1.0, 1e-12);
    EXPECT_NEAR(*b.lotNormalisedFactors[2], 0.8, 1e-12);
    EXPECT_NEAR(*b.internalStandardFactor, 1.016667, 1e-6);
    // This is the quotient of the two mean factors and not the mean of the lots' quotients, which
    // is why it differs from the 0.9 reported below.
    EXPECT_NEAR(*b.normalisedFactor, 0.885246, 1e-6);
    EXPECT_NEAR(*b.reportedFactors.mean, 0.9, 1e-12);
    EXPECT_NEAR(*b.reportedFactors.sd, 0.1, 1e-12);
}

TEST_F(MatrixFactorOutput, WhichSamplesFeedWhichAnalyte) {
    struct Case {
        const char* what;
        Variant variant;
        std::vector<std::string> titles;
        std::vector<int> solventCounts, matrixCounts; // per item
        double betaMatrixStandardMean;
    };
    // Both analytes are checked in each case, because a gap in one compound must not touch the
    // other. With all lots present the standard's mean is (408 + 510 + 637.5) / 3 = 518.5. Losing
    // a peak of Alphazine leaves it unchanged, while losing the standard's peak costs Betamide the
    // lot but not Alphazine, which has no standard.
    const Case cases[] = {
        {"all", {}, {"Alphazine 2", "Betamide 2"}, {2, 2}, {3, 3}, 518.5},
        // The title is the first peak found, whichever sample it is in.
        {"first solvent without the analyte",
         {true, {{2, 2}}, {}},
         {"Alphazine 3", "Betamide 2"},
         {1, 2},
         {3, 3},
         518.5},
        {"solvent samples only",
         {false, {}, {}},
         {"Alphazine 2", "Betamide 2"},
         {2, 2},
         {CMatrixFactorData::kNoTable, CMatrixFactorData::kNoTable},
         0},
        // A lot without the standard's peak has no normalised factor: it
        // leaves that analyte's tables, (408 + 637.5) / 2 = 522.75.
        {"lot without the standard",
         {true, {{5, 1}}, {}},
         {"Alphazine 2", "Betamide 2"},
         {2, 2},
         {3, 2},
         522.75},
        {"response neither area nor height",
         {true, {}, {{6, 2}}},
         {"Alphazine 2", "Betamide 2"},
         {2, 2},
         {2, 3},
         518.5},
    };
    for (const Case& c : cases) {
        auto output = Calculate(c.variant);
        ASSERT_EQ(output->GetItemCount(), 2) << c.what;
        for (int k = 0; k < 2; ++k) {
            // The title and the two counts refer to the current item, so it is set before they are
            // read. GetItem below takes an index and does not depend on it.
            output->SetCurrentItem(k);
            EXPECT_EQ(output->GetCurrentTitle().GetString(), c.titles[static_cast<size_t>(k)])
                << c.what;
            EXPECT_EQ(output->GetSolventCount(), c.solventCounts[static_cast<size_t>(k)]) << c.what;
            EXPECT_EQ(output->GetMatrixCount(), c.matrixCounts[static_cast<size_t>(k)]) << c.what;
        }
        const auto& mean = output->GetItem(1)->GetResult().matrixInternalStandard.mean;
        // Without matrix samples there is no mean at all, and value_or(0) lets that case be
        // written as 0 in the table.
        EXPECT_NEAR(mean.value_or(0), c.betaMatrixStandardMean, 1e-9) << c.what;
    }
}

TEST_F(MatrixFactorOutput, InternalStandardMarksStopAtTheFirstNegativeAndStayInRange) {
    // A method of five compounds, of which the record lists see three.
    qr::dataset::Method method;
    method.id = 1;
    for (int id = 1; id <= 5; ++id) {
        qr::dataset::Compound compound;
        compound.id = id;
        method.compounds.push_back(compound);
    }
    struct Case {
        const char* what;
        std::vector<int> istd; // of the second record
        std::vector<bool> marks;
    };
    // The marks follow the positions of the entries, whatever the order of the IDs: {3, 1} marks
    // the first and third. Compound 5 exists in the method but lies beyond the three entries, so
    // it marks nothing. ID 99 is not in the method and ends the walk, so the 1 after it is not
    // marked either.
    const Case cases[] = {
        {"none", {}, {false, false, false}},
        {"the first", {1}, {true, false, false}},
        {"two", {3, 1}, {true, false, true}},
        {"beyond the entries", {5}, {false, false, false}},
        {"after an unknown one", {99, 1}, {false, false, false}},
    };
    for (const Case& c : cases) {
        CMethodRecord records[3];
        for (int i = 0; i < 3; ++i) {
            // A copy, so that the standards set for the second record do not stay in the method
            // for the next case.
            qr::dataset::Compound compound = method.compounds[static_cast<size_t>(i)];
            if (i == 1) {
                compound.istd = c.istd;
            }
            records[i].Assign(compound, method);
        }
        const CMethodRecord* entries[] = {&records[0], &records[1], &records[2]};
        EXPECT_EQ(CMatrixFactorOutput::MarkInternalStandards(entries), c.marks) << c.what;
    }
}

TEST_F(MatrixFactorOutput, ItemsOutsideTheListAreIgnoredAndAGroupWithoutAMethodHasNone) {
    auto output = Calculate({});
    output->SetCurrentItem(1);
    // Two items make 0 and 1 the valid indexes; 2 is the first one past the end. The current item
    // stays at 1 and is not clamped or reset.
    for (int outside : {-1, 2, 100}) {
        output->SetCurrentItem(outside);
        EXPECT_EQ(output->GetCurrentItem(), 1) << outside;
    }
    EXPECT_EQ(output->GetCurrentTitle().GetString(), std::string("Betamide 2"));

    // The dataset has no group 7. The failed calculation must also clear the items from the
    // earlier one, or the title and counts of group 1 would still be shown.
    output->SetGroupID(7);
    EXPECT_FALSE(output->CalculateFactors());
    EXPECT_EQ(output->GetItemCount(), 0);
    EXPECT_EQ(output->GetCurrentTitle().GetString(), std::string());
    EXPECT_EQ(output->GetSolventCount(), 0);
    EXPECT_EQ(output->GetMatrixCount(), 0);
}

// One of the two tables of the current item, as the piece printer sees it.
struct OneTable {
    // PrintTablePiece calls a PrintTable without a choice of table, so this adapter adds the
    // solvent flag. It holds a reference, and the output must outlive it.
    CMatrixFactorOutput& output;
    bool solvent;
    long PrintTable(CDC* dc, CPrintInfo* info, long first, long last, bool& done) {
        return output.PrintTable(dc, info, first, last, done, solvent);
    }
};

class MatrixFactorPrinting : public MatrixFactorOutput {
protected:
    // Prints one piece of the table into the given height. How far a table has got is kept outside
    // this call, so calling again with the same output and table prints the next piece.
    qr::test::TablePiece Print(CMatrixFactorOutput& output, bool solvent, long rows, int height) {
        OneTable table{output, solvent};
        return qr::test::PrintTablePiece(table, rows, m_page, m_info, 1000, height, "Lot");
    }
    // The height of the first rows of the solvent table.
    long Height(long rows) {
        // Measured on an output of its own with the page's full 4000 pixels, so the table is
        // finished in one piece and leaves nothing pending.
        auto output = Calculate({});
        const qr::test::TablePiece whole = Print(*output, true, rows, 4000);
        EXPECT_TRUE(whole.done);
        return whole.height;
    }
};

TEST_F(MatrixFactorPrinting, ABreakJustBeforeTheLastRowStillPrintsIt) {
    // Two solvent samples and three summary rows; room for four.
    const long room = Height(4) + (Height(5) - Height(4)) / 2;
    // Made after the measuring, as Height attaches data of its own to the shared manager.
    auto output = Calculate({});
    const qr::test::TablePiece first = Print(*output, true, 5, static_cast<int>(room));
    EXPECT_TRUE(first.Has("SD"));
    EXPECT_FALSE(first.Has("%RSD"));
    EXPECT_FALSE(first.done);
    // The first piece ended after SD, so this one holds a single row. Had the break been taken for
    // the end of the table, %RSD would be lost; had the table started again, Mean would be back.
    const qr::test::TablePiece last = Print(*output, true, 5, static_cast<int>(room));
    EXPECT_TRUE(last.Has("%RSD"));
    EXPECT_FALSE(last.Has("Mean"));
    EXPECT_TRUE(last.done);
}

TEST_F(MatrixFactorPrinting, ATableLeftUnfinishedDoesNotStartTheNextMidway) {
    // Half a row more than two rows need: the third does not fit, and rounding of the heights
    // cannot change that.
    const long room = Height(2) + (Height(3) - Height(2)) / 2;
    {
        auto abandoned = Calculate({});
        EXPECT_FALSE(Print(*abandoned, true, 5, static_cast<int>(room)).done);
        // The same output's next table starts at its first row.
        const qr::test::TablePiece matrix = Print(*abandoned, false, 6, 4000);
        EXPECT_EQ(matrix.names, (std::vector<std::string>{"Lot A", "Lot B", "Lot C"}));
        EXPECT_TRUE(matrix.done);
        abandoned->SetCurrentItem(1);
        // Leaves the second item's matrix table unfinished as well, this time with no further
        // print from the same output to settle it before it goes out of scope.
        EXPECT_FALSE(Print(*abandoned, false, 6, static_cast<int>(room)).done);
    }
    // So does a new output's, after one abandoned with the flag all share.
    auto output = Calculate({});
    output->SetCurrentItem(1);
    // Six rows are the three lots and three summary rows. Taking up the abandoned position would
    // leave out the first lots.
    const qr::test::TablePiece matrix = Print(*output, false, 6, 4000);
    EXPECT_EQ(matrix.names, (std::vector<std::string>{"Lot A", "Lot B", "Lot C"}));
    EXPECT_TRUE(matrix.done);
}

TEST_F(MatrixFactorPrinting, RowHeightIsARowsHeightBeforeAnyTableIsFilled) {
    // No dataset is attached yet and no factors are worked out, so the row height has to come from
    // the device context alone.
    auto output = std::make_unique<CMatrixFactorOutput>(&m_manager, nullptr, true, 1);
    const long row = output->GetRowHeight(&m_page.dc);
    EXPECT_GT(row, 0);
    // The difference of two table heights is the height of one row; a pixel of tolerance allows
    // for rounding. Without a device context there is nothing to measure with, and the result is
    // 0.
    EXPECT_NEAR(row, Height(3) - Height(2), 1);
    EXPECT_EQ(output->GetRowHeight(nullptr), 0);
}

TEST_F(MatrixFactorOutput, SoftCopyHoldsEveryItemsTitleAndTables) {
    m_manager.Attach(dataset({}));
    CMatrixFactorOutput output(&m_manager, nullptr, true, 1);
    // CalculateFactors is not called beforehand: FormOutput works out the factors for the current
    // group itself.
    const std::string text = output.FormOutput().GetString();
    // rfind with position 0 tests only the beginning of the text. The comparison stops after
    // "Printed " because what follows depends on when the test runs.
    EXPECT_EQ(text.rfind("Tallisor Matrix Factor Report \r\n\r\nPrinted ", 0), 0u);
    // The solvent row has no standard's response, so it belongs to Alphazine. The Lot C row is
    // Betamide's: 1100 / 1100 = 1.000, 637.5 / 510 = 1.250, and 1.000 / 1.250 = 0.800.
    for (const char* expected : {"Alphazine 2\r\n", "Betamide 2\r\n", "Solvent 1\t1000.00\t\r\n",
                                 "Lot C\t1100.00\t637.50\t1.000\t1.250\t0.800\r\n"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    output.SetGroupID(7);
    // A group without data gives an empty text, without even the heading line.
    EXPECT_EQ(output.FormOutput().GetString(), std::string());
}

} // namespace
