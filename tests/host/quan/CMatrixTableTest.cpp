// The matrix table: a row per solvent sample or matrix lot with its
// responses and factors, then the mean, SD and %RSD of every column, which
// stay last whatever the rows are sorted by. The values are worked out by
// hand in the comments.
#include "host/quan/CMatrixTable.h"

#include "host/dataset/CMatrixFactorData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Id = CMatrixTable::eColumnIdentifiers;
using Row = std::vector<std::string>;

// Solvent: analyte 1000 and 1200 (mean S = 1100), IS 500 and 520 (mean 510).
// Matrix lots: analyte 880, 990, 1100, so MF = 0.8, 0.9, 1.0; IS 408, 510,
// 637.5, so IS MF = 0.8, 1.0, 1.25 and IS-normalised MF = 1, 0.9, 0.8.
CMatrixFactorData record(bool internalStandard) {
    // Calculate() comes last, after the items and the internal standard setting it works from. The
    // internal standard responses are added even when internalStandard is false, so the empty
    // cells expected then come from the setting and not from missing input.
    CMatrixFactorData data;
    data.SetDataTitle("Alphazine");
    data.AddSolventItem("Solvent 1", 1000, 500);
    data.AddSolventItem("Solvent 2", 1200, 520);
    data.AddMatrixItem("Lot A", 880, 408);
    data.AddMatrixItem("Lot B", 990, 510);
    data.AddMatrixItem("Lot C", 1100, 637.5);
    data.UsesIS(internalStandard);
    data.Calculate();
    return data;
}

// Holds one table that is refilled within a test, so each call of Rows() also checks that nothing
// is left over from the type, data or sort before it.
class MatrixTable : public testing::Test {
protected:
    // Sets type, columns and data before InitialiseTable() fills the rows, and sorts afterwards.
    // An empty column set gives the default columns of the chosen type, and a sort of -1 names no
    // column. All cells are copied to strings before it returns, while a temporary record passed
    // by the caller is still alive.
    std::vector<Row> Rows(const CMatrixFactorData& data, bool solvent, LONG sort = -1,
                          bool ascending = true) {
        m_table.SetType(solvent);
        m_table.SetColumns(CColumns(), sort, ascending);
        m_table.ApplyData(&data);
        m_table.InitialiseTable();
        m_table.ApplySort();
        std::vector<Row> rows;
        for (int r = 1; r <= m_table.GetNumberOfRows(); ++r) {
            Row row;
            for (int c = 1; c <= m_table.GetNumberOfColumns(); ++c) {
                row.push_back(m_table.GetCellText(r, c).GetString());
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Describes the columns of the latest Rows() call, since the solvent and matrix types have
    // different ones. Call Rows() first.
    std::vector<std::string> Headings() const {
        std::vector<std::string> out;
        for (int c = 1; c <= m_table.GetNumberOfColumns(); ++c) {
            out.push_back(m_table.GetColumn(c).GetHeading().GetString());
        }
        return out;
    }

    CMatrixTable m_table;
};

TEST_F(MatrixTable, SolventRowsAndTheirSummaryAgainstHandWorkedValues) {
    // SD of 1000 and 1200: sqrt((100² + 100²) / 1) = 141.421; %RSD 141.421 /
    // 1100 = 12.9 %. IS: SD sqrt(200) = 14.1421, %RSD 14.1421 / 510 = 2.77 %.
    const std::vector<Row> withIS = {
        {"Solvent 1", "1000.00", "500.00"}, {"Solvent 2", "1200.00", "520.00"},
        {"Mean", "1100.00", "510.00"},      {"SD", "141.42", "14.14"},
        {"%RSD", "12.86", "2.77"},
    };
    // Summary cells are rounded for display from the full values: an SD of 141.421 shows as
    // 141.42, and 141.421 / 1100 = 12.856 % shows as 12.86.
    EXPECT_EQ(Rows(record(true), true), withIS);
    EXPECT_EQ(Headings(),
              (std::vector<std::string>{"Solvent Sample", "Analyte Response", "IS Response"}));
    // Without an internal standard its values are absent, not 0.
    const std::vector<Row> withoutIS = {
        {"Solvent 1", "1000.00", ""}, {"Solvent 2", "1200.00", ""}, {"Mean", "1100.00", ""},
        {"SD", "141.42", ""},         {"%RSD", "12.86", ""},
    };
    EXPECT_EQ(Rows(record(false), true), withoutIS);
}

TEST_F(MatrixTable, MatrixRowsCarryEachLotsFactorsAndTheirSummary) {
    // Analyte 880, 990, 1100: mean 990, SD 110, %RSD 11.1. IS 408, 510, 637.5:
    // mean 518.5, SD sqrt(26443.5 / 2) = 114.986, %RSD 22.2. MF 0.8, 0.9, 1.0
    // and IS-normalised 1, 0.9, 0.8: mean 0.9, SD 0.1, %RSD 11.1. IS MF 0.8,
    // 1.0, 1.25: mean 1.01667, SD sqrt(0.101667 / 2) = 0.225462, %RSD 22.2.
    const std::vector<Row> withIS = {
        {"Lot A", "880.00", "408.00", "0.800", "0.800", "1.000"},
        {"Lot B", "990.00", "510.00", "0.900", "1.000", "0.900"},
        {"Lot C", "1100.00", "637.50", "1.000", "1.250", "0.800"},
        {"Mean", "990.00", "518.50", "0.900", "1.017", "0.900"},
        {"SD", "110.00", "114.99", "0.100", "0.225", "0.100"},
        {"%RSD", "11.11", "22.18", "11.11", "22.18", "11.11"},
    };
    // The factor columns have three decimals for the lots, mean and SD, but their %RSD has two
    // like the response columns: 0.1 / 0.9 shows as 11.11 under a mean of 0.900.
    EXPECT_EQ(Rows(record(true), false), withIS);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Matrix Lot", "Analyte Response", "IS Response",
                                                    "Analyte MF", "IS MF", "IS-norm. MF"}));
    const std::vector<Row> withoutIS = {
        {"Lot A", "880.00", "", "0.800", "", ""},  {"Lot B", "990.00", "", "0.900", "", ""},
        {"Lot C", "1100.00", "", "1.000", "", ""}, {"Mean", "990.00", "", "0.900", "", ""},
        {"SD", "110.00", "", "0.100", "", ""},     {"%RSD", "11.11", "", "11.11", "", ""},
    };
    // Both factor columns that depend on the internal standard are empty too. The analyte factor
    // needs the analyte responses alone, 880 / 1100 = 0.800 for Lot A, so it stays.
    EXPECT_EQ(Rows(record(false), false), withoutIS);
}

// The summary rows carry numbers of their own that a plain sort would mix in: by IS-normalised
// factor upwards the SD of 0.1 would come before Lot C's 0.8, and the mean of 0.9 would tie with
// Lot B.
TEST_F(MatrixTable, SortingOrdersTheSamplesAndKeepsTheSummaryLast) {
    struct Case {
        LONG column;
        bool ascending;
        std::vector<std::string> order;
    };
    // Lot C has the highest analyte factor, 1.0, and the lowest normalised one, 0.8, so the first
    // case sorts downwards and the second upwards to reach the same order. The last case sorts by
    // no column and keeps the order in which the lots were added.
    const Case cases[] = {
        {Id::eColAnalyteFactor, false, {"Lot C", "Lot B", "Lot A", "Mean", "SD", "%RSD"}},
        {Id::eColNormalisedFactor, true, {"Lot C", "Lot B", "Lot A", "Mean", "SD", "%RSD"}},
        {Id::eColSample, false, {"Lot C", "Lot B", "Lot A", "Mean", "SD", "%RSD"}},
        {-1, true, {"Lot A", "Lot B", "Lot C", "Mean", "SD", "%RSD"}},
    };
    // One record serves every case, which also shows that sorting leaves the record's own order
    // alone: the last case still finds Lot A first.
    const CMatrixFactorData data = record(true);
    for (const Case& c : cases) {
        std::vector<std::string> order;
        for (const Row& row : Rows(data, false, c.column, c.ascending)) {
            order.push_back(row.front());
        }
        EXPECT_EQ(order, c.order) << "column " << c.column;
    }
}

TEST_F(MatrixTable, ATableWithNothingToShowHasNoRows) {
    CMatrixFactorData solventOnly;
    solventOnly.AddSolventItem("Solvent 1", 1000, 0);
    solventOnly.Calculate();
    // One solvent sample is enough for a table: its own row and the summary rows.
    EXPECT_EQ(Rows(solventOnly, true).size(), 1u + CMatrixTable::kSummaryRows);
    // The same record has no matrix lots, and then the summary rows are left out as well.
    EXPECT_TRUE(Rows(solventOnly, false).empty());
    CMatrixFactorData uncalculated;
    uncalculated.AddSolventItem("Solvent 1", 1000, 0);
    EXPECT_TRUE(Rows(uncalculated, true).empty()) << "counts are -3 until calculated";
    // A null record is accepted and empties the table.
    m_table.ApplyData(nullptr);
    m_table.InitialiseTable();
    EXPECT_EQ(m_table.GetNumberOfRows(), 0);
}

// The cursor is set before the table is filled, at a place inside the 6 rows and 6 columns that
// follow, so a refill that moved it back to the start would show.
TEST_F(MatrixTable, RefillingKeepsThePrintCursor) {
    m_table.SetPrintRow(4);
    m_table.SetPrintColumn(2);
    Rows(record(true), false);
    EXPECT_EQ(m_table.GetPrintRow(), 4);
    EXPECT_EQ(m_table.GetPrintColumn(), 2);
}

} // namespace
