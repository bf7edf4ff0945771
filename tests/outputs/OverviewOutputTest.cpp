// The overview output printing its table in page pieces: every row of a
// band of columns, then the next band; done only after the last row of the
// last band, also when a piece ends just before the last row.
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/COverviewTable.h"
#include "outputs/COverviewOutput.h"
#include "platform/app/CPrintInfo.h"
#include "tests/outputs/TablePiece.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 5;
constexpr int kCompounds = 6;

std::string sampleName(int id) {
    // Print looks for the prefix "S0" to tell row names from the other texts, so the two must stay
    // the same.
    return "S0" + std::to_string(id);
}

// The concentration of a sample's compound, unique in the table.
std::string value(int sample, int compound) {
    // Sample 3, compound 4 gives "34.00". The texts stay unique while compound numbers have one
    // digit; the two decimals are those the printed table is expected to show.
    return std::to_string(sample * 10 + compound) + ".00";
}

// kSamples samples S01, S02, ... of kCompounds compounds in group 1; group 2
// is empty.
std::shared_ptr<qr::dataset::Dataset> dataset() {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    for (int id = 1; id <= kCompounds; ++id) {
        qr::dataset::Compound compound;
        compound.id = id;
        compound.name = "Compound " + std::to_string(id);
        method.compounds.push_back(compound);
    }
    dataset->methods.push_back(method);
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    for (int s = 1; s <= kSamples; ++s) {
        qr::dataset::Sample sample;
        sample.id = s;
        sample.rawFile = sampleName(s);
        for (int c = 1; c <= kCompounds; ++c) {
            qr::dataset::Peak peak;
            peak.compound = c;
            // The same formula as in value(), which builds the expected text; change one and the
            // other must follow.
            peak.conc = s * 10 + c;
            sample.peaks.push_back(peak);
        }
        group.samples.push_back(sample);
    }
    // Has a method but no samples, for the test of a table without rows.
    qr::dataset::Group empty;
    empty.id = 2;
    empty.method = 1;
    dataset->groups = {group, empty};
    dataset->Index();
    return dataset;
}

using Piece = qr::test::TablePiece;

class OverviewOutput : public testing::Test {
protected:
    // Wide enough for all six compound columns in one band: the tests that print at this width
    // expect done as soon as the last sample is printed.
    static constexpr int kWidth = 2000;

    OverviewOutput() : m_page(kWidth, 4000, 96) { m_manager.Attach(dataset()); }

    // Group 0 is no id in the dataset; the tests expect the samples of group 1, the first group,
    // for it. The table is initialised here, before anything is printed or measured.
    std::unique_ptr<COverviewOutput> Make() {
        auto output = std::make_unique<COverviewOutput>(&m_manager, nullptr, 0);
        EXPECT_TRUE(output->GetOverviewTable()->InitialiseTable());
        return output;
    }
    Piece Print(COverviewOutput& output, int height, int width = kWidth) {
        const COverviewTable* table = output.GetOverviewTable();
        // Without a table the range still covers kSamples rows, so an empty piece shows that the
        // output declined to print.
        const long rows = table ? table->GetNumberOfRows() : kSamples;
        return qr::test::PrintTablePiece(output, rows, m_page, m_info, width, height, "S0");
    }
    // The height of a piece of rows rows, with half a row to spare.
    long Room(int rows) {
        // Takes the rows that should not fit off the height of the whole table. Room(2) is the
        // whole less three rows plus half a row, which leaves the heading and two and a half rows.
        // The half row absorbs small rounding differences without letting another row in.
        auto output = Make();
        const long whole = Print(*output, 4000).height;
        const long row = output->GetRowHeight(&m_page.dc);
        return whole - (kSamples - rows) * row + row / 2;
    }

    CQuanDataManager m_manager;
    qr::test::RecordedChartPage m_page;
    CPrintInfo m_info;
};

std::vector<std::string> names(int first, int last) {
    std::vector<std::string> out;
    for (int id = first; id <= last; ++id) {
        out.push_back(sampleName(id));
    }
    return out;
}

TEST_F(OverviewOutput, PiecesEndWhereThePageEndsAndTheLastRowStillPrints) {
    struct Case {
        int rowsPerPage;
        std::vector<std::vector<std::string>> pieces;
    };
    // Four rows a page leaves S05 for a piece of its own, and the piece before it must not report
    // done.
    const Case cases[] = {
        {kSamples, {names(1, 5)}},
        {kSamples - 1, {names(1, 4), names(5, 5)}}, // a break just before the last row
        {2, {names(1, 2), names(3, 4), names(5, 5)}},
    };
    for (const Case& c : cases) {
        const long room = Room(c.rowsPerPage);
        // Made once for each case and kept for all its pieces, because the output holds the
        // position between calls.
        auto output = Make();
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Piece piece = Print(*output, static_cast<int>(room));
            EXPECT_EQ(piece.names, c.pieces[i]) << c.rowsPerPage << " rows a page, piece " << i;
            EXPECT_EQ(piece.done, i + 1 == c.pieces.size())
                << c.rowsPerPage << " rows a page, piece " << i;
        }
    }
}

TEST_F(OverviewOutput, NarrowPagesPrintEveryValueOnceOverTheBands) {
    // Four of the five rows fit, so each band needs two pieces. More than two pieces therefore
    // proves that the columns were split into bands.
    const long room = Room(kSamples - 1);
    for (const int width : {450, 300, 200}) {
        auto output = Make();
        std::map<std::string, int> seen;
        int pieces = 0;
        bool done = false;
        // The limit of 100 ends the loop when done never comes, so that the test fails instead of
        // hanging.
        while (!done && pieces < 100) {
            const Piece piece = Print(*output, static_cast<int>(room), width);
            done = piece.done;
            ++pieces;
            // Counts every printed text, headings and sample names too, but the checks below look
            // at the values alone.
            for (const std::string& text : piece.texts) {
                ++seen[text];
            }
        }
        EXPECT_GT(pieces, 2) << width << " pixels: more than one band";
        for (int s = 1; s <= kSamples; ++s) {
            for (int c = 1; c <= kCompounds; ++c) {
                // A value that was never printed reads as 0 here, since the map adds missing keys
                // with a zero count, and one repeated in a second band reads as 2. Both a lost and
                // a doubled column are caught.
                EXPECT_EQ(seen[value(s, c)], 1) << width << " pixels, " << value(s, c);
            }
        }
    }
}

TEST_F(OverviewOutput, ANewOutputStartsAtTheFirstRowAfterOneAbandonedMidway) {
    const long room = Room(2);
    {
        auto abandoned = Make();
        // Leaves the output with three samples unprinted; it is destroyed at the end of the scope,
        // before the new one is made.
        EXPECT_FALSE(Print(*abandoned, static_cast<int>(room)).done);
    }
    auto output = Make();
    EXPECT_EQ(Print(*output, 4000).names, names(1, 5));
}

TEST_F(OverviewOutput, SoftCopyHoldsTheTitleAndTheWholeTable) {
    auto output = Make();
    CUIntArray unused;
    const std::string text(output->FormOutput(unused));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. What follows "Printed " is left unchecked.
    EXPECT_EQ(text.rfind("Tallisor Overview Report \r\n\r\nPrinted ", 0), 0u) << text;
    EXPECT_NE(text.find("Sample\tCompound 1\t"), std::string::npos) << text;
    for (int s = 1; s <= kSamples; ++s) {
        // For sample 2 this looks for "S02", a tab, "21.00" and a tab: the name directly followed
        // by the value of the first compound.
        EXPECT_NE(text.find(sampleName(s) + "\t" + value(s, 1) + "\t"), std::string::npos) << text;
    }
    // The last six characters are three line ends, which close the table.
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n\r\n\r\n");
}

TEST_F(OverviewOutput, WithoutATableNothingPrintsAndAnEmptyTableStillHasARowHeight) {
    // Asks for the group without samples; the group number given to the constructor must reach the
    // table.
    auto empty = std::make_unique<COverviewOutput>(&m_manager, nullptr, 2);
    EXPECT_EQ(empty->GetOverviewTable()->GetGroupID(), 2);
    // Initialising succeeds even with no samples, while GetIsValid reports false. The two answers
    // are separate, and the row height must be positive all the same.
    EXPECT_TRUE(empty->GetOverviewTable()->InitialiseTable());
    EXPECT_FALSE(empty->GetOverviewTable()->GetIsValid());
    EXPECT_GT(empty->GetRowHeight(&m_page.dc), 0);

    auto output = Make();
    // Taking the table away differs from an empty one: the row height is then 0 even with a device
    // context, and printing is done at once with no height.
    output->SetOverviewTable(nullptr);
    const Piece piece = Print(*output, 4000);
    EXPECT_TRUE(piece.done);
    EXPECT_EQ(piece.height, 0);
    EXPECT_EQ(output->GetRowHeight(&m_page.dc), 0);
}

} // namespace
