/*
 * Checks the grid of concentrations of a group's samples against its compounds, as text, as a
 * height and as a validity state. The dataset is built in memory and attached to a manager by the
 * fixture; a test then sets the group and the display settings and calls InitialiseTable(). A
 * setter given false leaves the refill to that call. Samples can lie on rows or on columns, and
 * the expected text is written out whole, so a change in order, rounding or flags shows at once.
 */
#include "host/quan/COverviewTable.h"

#include "host/dataset/CQuanDataManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The report limit of 0.5 is the same for every compound, so of the concentrations below only
// Analyte B's 0.2 falls under it.
qr::dataset::Compound compound(int id, const char* name, const char* type) {
    qr::dataset::Compound c;
    c.id = id;
    c.name = name;
    c.type = type;
    c.reportLimit = 0.5;
    return c;
}

// Area and height are fixed, as the table is expected to show the stored concentration.
qr::dataset::Peak peak(int compound, double conc) {
    qr::dataset::Peak p;
    p.compound = compound;
    p.area = 1000;
    p.height = 100;
    p.conc = conc;
    return p;
}

// An internal standard and two analytes without a calibration. S1 finds
// every compound, Analyte B under its report limit; S2 misses Analyte B.
// Group 2 has no samples.
std::shared_ptr<qr::dataset::Dataset> overviewDataset() {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    method.compounds = {compound(1, "Istd", "Internal Standard"), compound(2, "A", "Analyte"),
                        compound(3, "B", "Analyte")};
    dataset->methods.push_back(method);
    qr::dataset::Group one;
    one.id = 1;
    one.method = 1;
    qr::dataset::Sample s1;
    s1.id = 1;
    s1.rawFile = "S1";
    // 12.3456 shows the rounding at each number of places: 12 at 0, 12.3 at 1, 12.35 at 2 and
    // 12.346 at 3.
    s1.peaks = {peak(1, 50), peak(2, 12.3456), peak(3, 0.2)};
    qr::dataset::Sample s2;
    s2.id = 2;
    s2.rawFile = "S2";
    s2.peaks = {peak(1, 49.5), peak(2, 7.5)};
    one.samples = {s1, s2};
    qr::dataset::Group two;
    two.id = 2;
    two.method = 1;
    dataset->groups = {one, two};
    dataset->Index();
    return dataset;
}

class OverviewTable : public ::testing::Test {
protected:
    OverviewTable() {
        m_manager.Attach(overviewDataset());
        m_table.SetDatasetManager(&m_manager);
    }

    // Headings and cells, tab-separated, a line a row.
    std::string Text() const {
        CString text;
        m_table.AppendToString(text, CTable::eTextHeadings | CTable::eTextCells, -1, -1);
        return std::string(text);
    }

    CQuanDataManager m_manager;
    COverviewTable m_table;
};

TEST_F(OverviewTable, ShowsTheSummaryValuesAsTheSettingsAsk) {
    struct Case {
        const char* name;
        bool transposed, analytesOnly, flags, failedOnly;
        int places;
        std::string text;
    };
    // With flagged samples only, S1 is kept whole for Analyte B's result under its limit. S2 is
    // dropped, so a compound that isn't found doesn't count as a flag. At 0 places 49.5 and 7.5
    // show as 50 and 8, which rounding half up and half to even both give.
    const Case cases[] = {
        {"samples on rows", false, false, false, false, 2,
         "Sample\tIstd\tA\tB\r\nS1\t50.00\t12.35\t0.20\r\nS2\t49.50\t7.50\tND\r\n"},
        {"samples on columns", true, false, false, false, 2,
         "Compound\tS1\tS2\r\nIstd\t50.00\t49.50\r\nA\t12.35\t7.50\r\nB\t0.20\tND\r\n"},
        {"analytes only", false, true, false, false, 1,
         "Sample\tA\tB\r\nS1\t12.3\t0.2\r\nS2\t7.5\tND\r\n"},
        {"flags under the value", false, false, true, false, 0,
         "Sample\tIstd\tA\tB\r\nS1\t50\t12\t0 <RL\r\nS2\t50\t8\tND\r\n"},
        {"flagged samples only", true, false, false, true, 3,
         "Compound\tS1\r\nIstd\t50.000\r\nA\t12.346\r\nB\t0.200\r\n"},
    };
    for (const Case& c : cases) {
        // Every setting is given again for each case, since the table is shared and would keep
        // those of the case before.
        m_table.SetGroupID(1, false);
        m_table.SetIsTransposed(c.transposed, false);
        m_table.SetAnalytesOnly(c.analytesOnly, false);
        m_table.SetFlaggedReason(c.flags, false);
        m_table.SetFailedPeakAdviceOnly(c.failedOnly, false);
        m_table.SetDecimalPlaces(c.places, false);
        ASSERT_TRUE(m_table.InitialiseTable()) << c.name;
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_TRUE(m_table.GetIsValid()) << c.name;
    }
}

TEST_F(OverviewTable, HeightCountsTheHeadingsEveryRowAndTheFlagLines) {
    m_table.SetGroupID(1);
    ASSERT_TRUE(m_table.InitialiseTable());
    // The row height is in twips and the table height in HIMETRIC, hence the factor. The tolerance
    // of 1 leaves room for rounding to whole units.
    const double line =
        static_cast<double>(m_table.GetLineRowHeight()) * CTable::m_dTWIPStoHIMETRIC;
    // Three lines are the headings, S1 and S2. With flags shown, S1 needs a second line for "<RL",
    // which makes four, while S2 has no flag and stays at one. The height follows the setter with
    // no new InitialiseTable() call.
    EXPECT_NEAR(m_table.GetTableHeight(), 3 * line, 1);
    m_table.SetFlaggedReason(true);
    EXPECT_NEAR(m_table.GetTableHeight(), 4 * line, 1) << "S1 has a flag line";
}

TEST_F(OverviewTable, AGroupWithoutSamplesOrADatasetHasNothingToShow) {
    m_table.SetGroupID(2, false);
    // A group that exists but has no samples is no failure: the call succeeds and the table is
    // merely not valid to show. Without a manager the call itself fails.
    EXPECT_TRUE(m_table.InitialiseTable());
    EXPECT_FALSE(m_table.GetIsValid());
    EXPECT_EQ(m_table.GetTableHeight(), 0);

    COverviewTable unattached;
    unattached.SetGroupID(1, false);
    EXPECT_FALSE(unattached.InitialiseTable());
    EXPECT_FALSE(unattached.GetIsValid());
}

} // namespace
