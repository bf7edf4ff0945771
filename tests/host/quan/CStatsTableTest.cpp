// The statistics tables of a replicate set, checked against statistics
// worked out by hand from the values of tests/host/quan/ReplicateDataset.h.
#include "host/quan/CStatsTable.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CQuanStatsManager.h"
#include "tests/host/quan/ReplicateDataset.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Id = CStatsTable::eColumnIdentifiers;

class StatsTableTest : public testing::Test {
protected:
    // The statistics manager is given the addresses of two members declared before it, so both are
    // already constructed here and are destroyed after it.
    StatsTableTest() : m_statistics(&m_manager, &m_processing) {
        m_manager.Attach(qr::test::ReplicateDataset());
        m_processing.SetDataManager(&m_manager);
    }

    // The table of the group's index-th replicate set (from 0).
    void Show(int group, int set, bool compound) {
        // Reset() follows the choice of group and goes back to its first replicate set; each step
        // in the loop then moves on by one, so set 0 takes no step and set 1 takes one.
        m_statistics.SetGroupID(group);
        m_statistics.Reset();
        for (int i = 0; i < set; ++i) {
            m_statistics.IncrementStatistics();
        }
        // A failure here ends only Show(), not the test that called it.
        ASSERT_TRUE(m_statistics.GenerateNewStatistics());
        // The type chooses between a row per compound and a row per sample. Like the statistics,
        // it is set before InitialiseTable() builds the rows. A column set given earlier with
        // SetColumns() still holds.
        m_table.ApplyStatistics(m_statistics.GetCurrentStats());
        m_table.SetType(compound);
        m_table.InitialiseTable();
    }
    // The number of cells follows the current columns, which vary with the type, the column set
    // and the compounds of the replicate set.
    std::vector<std::string> Row(int row) const {
        std::vector<std::string> cells;
        for (int c = 1; c <= m_table.GetNumberOfColumns(); ++c) {
            cells.emplace_back(m_table.GetCellText(row, c).GetString());
        }
        return cells;
    }
    std::vector<std::string> Headings() const {
        std::vector<std::string> headings;
        for (int c = 1; c <= m_table.GetNumberOfColumns(); ++c) {
            headings.emplace_back(m_table.GetColumn(c).GetHeading().GetString());
        }
        return headings;
    }
    // Leaves open what the column tests vary: whether the column is shown, its format and its
    // decimals.
    static CColumn Column(const char* heading, LONG identifier, bool shown,
                          CColumn::eFormatTypes format, unsigned decimals) {
        return CColumn(heading, identifier, shown, heading, CColumn::eAlignCentre, 0,
                       CColumn::eAlignRight, CColumn::eInfoReal, decimals, 0, CColumn::eEditNone,
                       "", "", 0, format, "", true);
    }

    CQuanDataManager m_manager;
    CQuanDataProcessing m_processing;
    CQuanStatsManager m_statistics;
    CStatsTable m_table;
};

// Every case fills the same table again, from three rows down to one, so rows kept from a larger
// set would show in the count.
TEST_F(StatsTableTest, CompoundRowsHoldTheSetsStatisticsAsALabReadsThem) {
    struct Case {
        int group;
        int set;
        std::vector<std::vector<std::string>> rows;
    };
    // Alpha in QC Low: 9.8, 10.1, 10.4; mean 30.3 / 3 = 10.1; squares
    // 0.09 + 0 + 0.09 = 0.18, / 2 = 0.09, SD 0.3; %RSD 0.3 / 10.1 = 2.97%;
    // bias (10.1 - 10) / 10 = +1.0%. Beta: 4, 5, 6; SD sqrt(2 / 2) = 1,
    // %RSD 1 / 5 = 20%, no expected value so no bias. Gamma once: no SD.
    // Solo: Alpha 12 against 10, bias +20%. QC High: 50, 52; SD sqrt(2) =
    // 1.414, %RSD 1.414 / 51 = 2.77%, bias +2.0%.
    const Case cases[] = {
        {1,
         0,
         {{"Alpha", "3", "10.10", "0.30", "3.0", "+1.0", "9.80", "10.40", "10.00"},
          {"Beta", "3", "5.00", "1.00", "20.0", "", "4.00", "6.00", ""},
          {"Gamma", "1", "7.00", "", "", "", "7.00", "7.00", ""}}},
        {1, 1, {{"Alpha", "1", "12.00", "", "", "+20.0", "12.00", "12.00", "10.00"}}},
        {2, 0, {{"Alpha", "2", "51.00", "1.41", "2.8", "+2.0", "50.00", "52.00", "50.00"}}},
    };
    for (const Case& c : cases) {
        Show(c.group, c.set, true);
        // The headings are the same for every set, even where a statistic has no value: a set of
        // one replicate keeps its SD and %RSD columns and leaves their cells empty.
        EXPECT_EQ(Headings(), (std::vector<std::string>{"Compound", "n", "Mean", "SD", "%RSD",
                                                        "Bias %", "Min", "Max", "Exp. Conc."}));
        ASSERT_EQ(m_table.GetNumberOfRows(), static_cast<int>(c.rows.size()));
        for (size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(Row(static_cast<int>(r + 1)), c.rows[r])
                << "group " << c.group << " set " << c.set << " row " << r + 1;
        }
    }
}

// The columns after the sample's name and ID are made from the compounds of the set, one each, so
// their number changes with the set.
TEST_F(StatsTableTest, SampleRowsHoldEachSamplesConcentrationOfEveryCompoundOfTheSet) {
    Show(1, 0, false);
    EXPECT_EQ(Headings(),
              (std::vector<std::string>{"Sample Name", "Sample ID", "Alpha", "Beta", "Gamma"}));
    ASSERT_EQ(m_table.GetNumberOfRows(), 3);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"QCL-1", "ID-1", "9.80", "4.00", "7.00"}));
    // Gamma was found in the first sample alone, so its cell is empty from here on.
    EXPECT_EQ(Row(2), (std::vector<std::string>{"QCL-2", "ID-2", "10.10", "5.00", ""}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"QCL-3", "ID-3", "10.40", "6.00", ""}));

    // The set of group 2 has one compound: one concentration column.
    Show(2, 0, false);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Sample Name", "Sample ID", "Alpha"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"QCH-2", "ID-7", "52.00"}));
}

TEST_F(StatsTableTest, AColumnSetChoosesTheColumnsTheirFormatAndTheSort) {
    CColumns samples;
    samples.Add(Column("Sample ID", Id::eColSampleID, true, CColumn::eFormatGeneral, 0));
    samples.Add(Column("Sample Name", Id::eColSampleName, false, CColumn::eFormatGeneral, 0));
    // This one entry stands for the whole run of concentration columns. Its decimals go to each of
    // them, and hiding it takes them all away.
    samples.Add(Column("Concentrations", Id::eColConcentrations, true, CColumn::eFormatFixed, 3));
    // Beta's concentration, highest first.
    m_table.SetColumns(samples, CStatsTable::m_lCompoundColumnBase + 2, false);
    Show(1, 0, false);
    m_table.ApplySort();
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Sample ID", "Alpha", "Beta", "Gamma"}));
    // Beta is 4, 5 and 6 in the three samples, so the highest first puts ID-3 on top and ID-1 at
    // the bottom.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"ID-3", "10.400", "6.000", ""}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"ID-1", "9.800", "4.000", "7.000"}));

    // Set() counts from 0, so 2 is the concentrations entry. With it and the sample name hidden
    // only one column is left.
    samples.Set(2,
                Column("Concentrations", Id::eColConcentrations, false, CColumn::eFormatFixed, 3));
    m_table.SetColumns(samples, -1, true);
    Show(1, 0, false);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Sample ID"}));

    // A bias column of a fixed format is written as the format says.
    CColumns compounds;
    // The same bias of 20 % shows as "+20.0" in the default columns; a fixed format with 2
    // decimals gives "20.00" with no plus sign.
    compounds.Add(Column("Bias", Id::eColBias, true, CColumn::eFormatFixed, 2));
    m_table.SetColumns(compounds, -1, true);
    Show(1, 1, true);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"20.00"}));
}

TEST_F(StatsTableTest, WithoutStatisticsBothTablesAreEmpty) {
    // Fills the table first, so that there are rows for the null statistics to clear.
    Show(1, 0, true);
    m_table.ApplyStatistics(nullptr);
    for (const bool compound : {true, false}) {
        m_table.SetType(compound);
        m_table.InitialiseTable();
        EXPECT_EQ(m_table.GetNumberOfRows(), 0) << compound;
    }
}

} // namespace
