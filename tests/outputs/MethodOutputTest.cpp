// The method output printing its table in page pieces: every row of a band
// of columns, then the next band; done only after the last row of the last
// band, also when a piece ends just before the last row or the last band.
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CMethodTable.h"
#include "outputs/CMethodOutput.h"
#include "platform/app/CPrintInfo.h"
#include "tests/outputs/TablePiece.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Id = CMethodTable::eColumnIdentifiers;

constexpr int kCompounds = 5;

std::string compoundName(int id) {
    // The "C0" prefix matters: Print hands the same prefix to PrintTablePiece, which counts a
    // printed text as a row name when it starts with it. Change both together.
    return "C0" + std::to_string(id);
}

// One method of kCompounds compounds C01, C02, ... in one group.
std::shared_ptr<qr::dataset::Dataset> dataset() {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    for (int id = 1; id <= kCompounds; ++id) {
        qr::dataset::Compound compound;
        compound.id = id;
        compound.name = compoundName(id);
        compound.units = "ng/mL";
        method.compounds.push_back(compound);
    }
    dataset->methods.push_back(method);
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    dataset->groups.push_back(group);
    // Runs last, when the method and the group are both in the dataset.
    dataset->Index();
    return dataset;
}

// The heading serves twice, as the first and the fourth argument. The width of 200 is what the
// band test reckons with when it picks a page 500 wide.
CColumn fixedColumn(const char* heading, Id identifier) {
    return CColumn(heading, identifier, true, heading, CColumn::eAlignCentre, 200,
                   CColumn::eAlignLeft, CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                   CColumn::eFormatGeneral, "", true);
}

using Piece = qr::test::TablePiece;

class MethodOutput : public testing::Test {
protected:
    static constexpr int kWidth = 1000;

    // The page is 4000 high so that a whole table fits in one piece; TableHeight relies on that.
    MethodOutput() : m_page(kWidth, 4000, 96) { m_manager.Attach(dataset()); }

    // Builds an output on group 1 with compounds 1 to the given number, so Make(3) lists C01, C02
    // and C03, and Make(0) gives a table without rows. The refresh comes after the ids, so that
    // the table is read with the new list.
    std::unique_ptr<CMethodOutput> Make(int compounds) {
        auto output = std::make_unique<CMethodOutput>(&m_manager, nullptr, 0);
        output->SetGroupID(1);
        CUIntArray ids;
        for (int id = 1; id <= compounds; ++id) {
            ids.Add(static_cast<UINT>(id));
        }
        output->SetCompoundIDList(ids);
        output->GetMethodTable()->Refresh(true);
        return output;
    }
    // Prints the next piece of the output. The row range passed is the whole table on each call;
    // the output itself remembers where the last piece ended, so successive calls on one output
    // walk through the table.
    Piece Print(CMethodOutput& output, int height, int width = kWidth) {
        const CMethodTable* table = output.GetMethodTable();
        // With no table there is no row count to ask for. kCompounds then keeps the range
        // non-empty, so that printing nothing is the output's own doing and not the result of an
        // empty range.
        const long rows = table ? table->GetNumberOfRows() : kCompounds;
        return qr::test::PrintTablePiece(output, rows, m_page, m_info, width, height, "C0");
    }
    // The height of the whole table of the first rows compounds.
    long TableHeight(int rows) {
        // Measures on an output of its own, which leaves the print position of the output under
        // test alone. The height includes the heading, so callers subtract two heights to get one
        // row: TableHeight(3) - TableHeight(2).
        auto output = Make(rows);
        const Piece whole = Print(*output, 4000);
        // A table that did not fit in 4000 would give the height of its first piece, and the page
        // sizes worked out from it would be wrong.
        EXPECT_TRUE(whole.done);
        return whole.height;
    }
    static std::vector<std::string> Names(int first, int last) {
        std::vector<std::string> out;
        for (int id = first; id <= last; ++id) {
            out.push_back(compoundName(id));
        }
        return out;
    }

    CQuanDataManager m_manager;
    qr::test::RecordedChartPage m_page;
    CPrintInfo m_info;
};

TEST_F(MethodOutput, PiecesEndWhereThePageEndsAndTheLastRowStillPrints) {
    struct Case {
        int rowsPerPage;
        std::vector<std::vector<std::string>> pieces;
    };
    // Five rows at two a page make three pieces: 1 and 2, 3 and 4, then 5 alone. Each case lists
    // its pieces in printing order.
    const Case cases[] = {
        {kCompounds, {Names(1, 5)}},
        {kCompounds - 1, {Names(1, 4), Names(5, 5)}}, // a break just before the last row
        {2, {Names(1, 2), Names(3, 4), Names(5, 5)}},
    };
    for (const Case& c : cases) {
        // Half a row to spare: the page holds rowsPerPage rows, not one more.
        const long room = TableHeight(c.rowsPerPage) +
                          (TableHeight(c.rowsPerPage + 1) - TableHeight(c.rowsPerPage)) / 2;
        // One output serves all pieces of a case, since the position carries over from call to
        // call; a new one for each piece would print the first rows again.
        auto output = Make(kCompounds);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Piece piece = Print(*output, static_cast<int>(room));
            EXPECT_EQ(piece.names, c.pieces[i]) << c.rowsPerPage << " rows a page, piece " << i;
            EXPECT_EQ(piece.done, i + 1 == c.pieces.size())
                << c.rowsPerPage << " rows a page, piece " << i;
        }
    }
}

TEST_F(MethodOutput, EveryRowOfABandPrintsBeforeTheLastBand) {
    auto output = Make(kCompounds);
    // Takes the place of the table Make filled, with three columns of known width. The compound
    // ids given in Make went in before this table, so they are set again below and the new table
    // is refreshed.
    auto* table = new CMethodTable;
    table->SetDatasetManager(&m_manager);
    CColumns columns;
    columns.Add(fixedColumn("Compound", Id::eColName));
    columns.Add(fixedColumn("Type", Id::eColType));
    columns.Add(fixedColumn("Units", Id::eColUnits));
    // The columns go in before the table is handed to the output and refreshed.
    table->SetColumns(columns, -1, true);
    output->SetMethodTable(table);
    CUIntArray ids;
    for (UINT id = 1; id <= kCompounds; ++id) {
        ids.Add(id);
    }
    output->SetCompoundIDList(ids);
    table->Refresh(true);

    // Two 200-pixel columns and the row numbers fit 500 pixels, three do
    // not: the last band is the last column alone, beside the names again.
    const long room =
        TableHeight(kCompounds - 1) + (TableHeight(kCompounds) - TableHeight(kCompounds - 1)) / 2;
    struct Expected {
        std::vector<std::string> names;
        const char* heading;
        bool done;
    };
    // Five rows at four a page take two pieces for each band, and two bands make four. The second
    // piece ends with the last row but is not done, because the Units band is still to come.
    const Expected pieces[] = {
        {Names(1, 4), "Type", false},
        {Names(5, 5), "Type", false},
        {Names(1, 4), "Units", false},
        {Names(5, 5), "Units", true},
    };
    for (const Expected& expected : pieces) {
        const Piece piece = Print(*output, static_cast<int>(room), 500);
        EXPECT_EQ(piece.names, expected.names) << expected.heading;
        EXPECT_TRUE(piece.Has(expected.heading)) << expected.heading;
        EXPECT_EQ(piece.done, expected.done) << expected.heading;
        // An output that reports done too early has already failed the check above; stopping here
        // avoids a string of further failures from printing on.
        if (piece.done) {
            break;
        }
    }
}

TEST_F(MethodOutput, ANewOutputStartsAtTheFirstRowAfterOneAbandonedMidway) {
    // Room for two and a half rows, so the first piece stops after C02 with three rows left.
    const long room = TableHeight(2) + (TableHeight(3) - TableHeight(2)) / 2;
    {
        // The inner scope destroys this output before the next one is made. The new output must
        // still print from C01, so no position may outlive the output that held it.
        auto abandoned = Make(kCompounds);
        EXPECT_FALSE(Print(*abandoned, static_cast<int>(room)).done);
    }
    auto output = Make(kCompounds);
    EXPECT_EQ(Print(*output, 4000).names, Names(1, 5));
}

TEST_F(MethodOutput, RowHeightIsARowsHeightAlsoForAnEmptyTable) {
    // With no rows in the table, the height cannot come from a printed row.
    auto empty = Make(0);
    const long row = empty->GetRowHeight(&m_page.dc);
    EXPECT_GT(row, 0);
    // The difference between three rows and two is one row without the heading; one unit of
    // difference is allowed.
    EXPECT_NEAR(row, TableHeight(3) - TableHeight(2), 1);
    // Without a device context there is nothing to measure with, and the answer is 0.
    EXPECT_EQ(empty->GetRowHeight(nullptr), 0);
}

TEST_F(MethodOutput, WithoutATableNothingPrintsAndTheTableIsDone) {
    auto output = Make(kCompounds);
    output->SetMethodTable(nullptr);
    const Piece piece = Print(*output, 4000);
    // Done has to be true even though nothing was printed, or a caller that prints until done
    // would never stop.
    EXPECT_TRUE(piece.done);
    EXPECT_EQ(piece.height, 0);
    EXPECT_EQ(output->GetRowHeight(&m_page.dc), 0);
}

} // namespace
