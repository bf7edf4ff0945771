/*
 * Checks a totals table against a small dataset built in memory: which compounds it lists for a
 * chosen sample and compound, which amounts enter the sum, how sorting treats the total row, and
 * when there are no rows. The fixture attaches the dataset to a manager, gives that manager to the
 * table and selects group 1. Each fixture test then picks a sample and compound through Show and
 * reads the result back as cell text, looked up by column identifier.
 */
#include "host/quan/CTotalsTable.h"

#include "host/dataset/CQuanDataManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Id = CTotalsTable::eColumnIdentifiers;

// Sets every compound up as an "Analyte" and leaves both totals-entry flags alone; totalsDataset
// adjusts type and flags afterwards for the few that differ.
qr::dataset::Compound compound(int id, const char* name, const char* group, const char* units) {
    qr::dataset::Compound c;
    c.id = id;
    c.name = name;
    c.calCompound = name;
    c.type = "Analyte";
    c.totalsGroup = group;
    c.units = units;
    return c;
}

// Derives all values but the concentration from the compound id, so expected cells can be worked
// out: id 2 gives retention time 1 + 2 / 10.0 = 1.2, area 2000 and height 200. The divisor must
// stay 10.0, since integer division would drop the fraction.
qr::dataset::Peak peak(int compound, double conc) {
    qr::dataset::Peak p;
    p.compound = compound;
    p.rt = 1 + compound / 10.0;
    p.area = 1000 * compound;
    p.height = 100 * compound;
    p.conc = conc;
    return p;
}

// One method of totals groups: "Panel" (Alpha its totals entry, Beta not
// found in sample 1, Delta), "Other" (Gamma, a totals-group entry), "Mixed"
// (Eps in ng/mL, Zeta in ug/L), "Curve" (Flat, whose curve cannot be
// fitted, and Good) and Lone in no group; an internal standard in none.
std::shared_ptr<qr::dataset::Dataset> totalsDataset() {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    method.compounds = {
        compound(1, "Istd-d4", "", "ng/mL"),    compound(2, "Alpha", "Panel", "ng/mL"),
        compound(3, "Beta", "Panel", "ng/mL"),  compound(4, "Gamma", "Other", "ng/mL"),
        compound(5, "Delta", "Panel", "ng/mL"), compound(6, "Eps", "Mixed", "ng/mL"),
        compound(7, "Zeta", "Mixed", "ug/L"),   compound(8, "Lone", "", "ng/mL"),
        compound(9, "Flat", "Curve", "ng/mL"),  compound(10, "Good", "Curve", "ng/mL")};
    // Positions here are the id minus one, so index 3 is Gamma with id 4. Inserting a compound
    // into the list above shifts these flags onto the wrong entries.
    method.compounds[0].type = "Internal Standard";
    method.compounds[1].totalsEntry = true;
    method.compounds[3].totalsGroupEntry = true;
    method.compounds[5].totalsEntry = true;
    method.compounds[7].totalsEntry = true;
    method.compounds[8].totalsEntry = true;
    dataset->methods.push_back(method);

    qr::dataset::Calibration calibration;
    calibration.id = 1;
    for (int id : {9, 10}) {
        qr::dataset::CalibrationCompound c;
        c.id = id;
        c.name = id == 9 ? "Flat" : "Good";
        // One point fits no line.
        const int points = id == 9 ? 1 : 3;
        // Good gets (10, 1000), (20, 2000) and (30, 3000), which lie on one line; Flat gets only
        // the first of these.
        for (int i = 1; i <= points; ++i) {
            c.points.push_back({i * 10.0, i * 1000.0, "", 0, false});
        }
        calibration.compounds.push_back(c);
    }
    dataset->calibrations = {calibration};

    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    group.calibration = 1;
    qr::dataset::Sample one;
    one.id = 1;
    // Ids 3 and 8 are left out on purpose: their absence gives the "Not Found" rows for Beta and
    // Lone in sample 1.
    one.peaks = {peak(1, 0),   peak(2, 1.25), peak(4, 0.5), peak(5, 2.5),
                 peak(6, 1.0), peak(7, 2.0),  peak(9, 7.0), peak(10, 0.75)};
    qr::dataset::Sample two;
    two.id = 2;
    two.peaks = {peak(2, 1.5), peak(3, 0.25), peak(5, 3.0), peak(8, 4.0)};
    group.samples = {one, two};
    dataset->groups = {group};
    dataset->Index();
    return dataset;
}

class TotalsTableTest : public testing::Test {
protected:
    TotalsTableTest() {
        m_manager.Attach(totalsDataset());
        m_table.SetDatasetManager(&m_manager);
        m_table.SetGroupID(1, false);
    }

    // Makes both selections first and then builds the rows once, so a test reads a table that
    // matches the pair.
    void Show(int sample, int compound) {
        m_table.SetSampleID(sample, false);
        m_table.SetCompoundID(compound, false);
        m_table.InitialiseTable();
    }
    // Rows count from 1, and column 0 means the identifier is not among the table's columns. That
    // case is recorded as a failure but does not stop the test, because a fatal assertion cannot
    // be used in a function returning a value.
    std::string cell(int row, Id identifier) const {
        const int column = m_table.FindColumn(identifier);
        EXPECT_NE(column, 0) << "column " << identifier;
        return std::string(m_table.GetCellText(row, column));
    }
    // Every row as "name amount units".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int row = 1; row <= m_table.GetNumberOfRows(); ++row) {
            // Empty cells still leave their separators: a total without units ends in a space, and
            // Flat's empty amount gives two spaces in a row.
            out.push_back(cell(row, Id::eColName) + " " + cell(row, Id::eColAmount) + " " +
                          cell(row, Id::eColUnits));
        }
        return out;
    }

    // Declared before the table, so it is destroyed after the table that was given its address.
    CQuanDataManager m_manager;
    CTotalsTable m_table;
};

TEST_F(TotalsTableTest, TheGroupsMembersInMethodOrderAndTheSumOfThoseFound) {
    const struct {
        int sample;
        int compound;
        std::vector<std::string> rows;
        // An empty optional means there is no total at all, which is different from a total of
        // zero.
        std::optional<double> total;
    } cases[] = {
        // 1.25 + 2.5 = 3.75; Beta has no peak and counts nothing.
        {1,
         2,
         {"Alpha 1.25 ng/mL", "Beta Not Found ng/mL", "Delta 2.50 ng/mL", "Total 3.75 ng/mL"},
         3.75},
        // 1.5 + 0.25 + 3.0 = 4.75
        {2,
         2,
         {"Alpha 1.50 ng/mL", "Beta 0.25 ng/mL", "Delta 3.00 ng/mL", "Total 4.75 ng/mL"},
         4.75},
        {1, 4, {"Gamma 0.50 ng/mL", "Total 0.50 ng/mL"}, 0.5},
        // ng/mL and ug/L are not added up.
        {1, 6, {"Eps 1.00 ng/mL", "Zeta 2.00 ug/L", "Total No total: mixed units "}, std::nullopt},
        // In no group: the compound alone, without a peak in sample 1.
        {1, 8, {"Lone Not Found ng/mL", "Total Not Found "}, std::nullopt},
        {2, 8, {"Lone 4.00 ng/mL", "Total 4.00 ng/mL"}, 4.0},
        // Flat's stored 7.0 has no curve to stand on: shown empty, not counted.
        {1, 9, {"Flat  ng/mL", "Good 0.75 ng/mL", "Total 0.75 ng/mL"}, 0.75},
        // A sample without a peak of the group has no total.
        {2, 6, {"Eps Not Found ng/mL", "Zeta Not Found ug/L", "Total Not Found "}, std::nullopt},
    };
    // The same table serves all cases, so each Show must also replace the rows and total of the
    // case before.
    for (const auto& c : cases) {
        SCOPED_TRACE("sample " + std::to_string(c.sample) + ", compound " +
                     std::to_string(c.compound));
        Show(c.sample, c.compound);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(m_table.GetTotal(), c.total);
    }
    Show(1, 2);
    EXPECT_EQ(std::string(m_table.GetTotalsGroup()), "Panel");
    EXPECT_EQ(cell(1, Id::eColRT), "1.20");
    EXPECT_EQ(cell(3, Id::eColRT), "1.50");
    EXPECT_EQ(cell(2, Id::eColRT), "") << "no peak, no retention time";
}

// Sample 2 has amounts Alpha 1.50, Beta 0.25 and Delta 3.00. Their total of 4.75 would come first
// in a plain descending sort, so these cases show that the total row stays out of the ordering.
TEST_F(TotalsTableTest, SortingOrdersTheMembersAndKeepsTheTotalLast) {
    CColumns columns;
    CTotalsTable::DefaultColumns(columns);
    const struct {
        long column;
        bool ascending;
        // Column -1 stands for no sort column and leaves the members in method order.
        std::vector<std::string> names;
    } cases[] = {
        {Id::eColAmount, false, {"Delta", "Alpha", "Beta", "Total"}},
        {Id::eColAmount, true, {"Beta", "Alpha", "Delta", "Total"}},
        {Id::eColName, false, {"Delta", "Beta", "Alpha", "Total"}},
        {-1, true, {"Alpha", "Beta", "Delta", "Total"}},
        {Id::eColArea, true, {"Alpha", "Beta", "Delta", "Total"}}, // not shown: no sort
    };
    for (const auto& c : cases) {
        m_table.SetColumns(columns, c.column, c.ascending);
        Show(2, 2);
        m_table.ApplySort();
        std::vector<std::string> names;
        for (int row = 1; row <= m_table.GetNumberOfRows(); ++row) {
            names.push_back(cell(row, Id::eColName));
        }
        EXPECT_EQ(names, c.names) << c.column << (c.ascending ? " up" : " down");
        EXPECT_EQ(cell(4, Id::eColAmount), "4.75");
    }
}

// An unknown compound id gives no rows, not even a total row, unlike a known compound without a
// peak. The second table never receives a manager, and selecting a compound on it must still leave
// it empty with no total.
TEST_F(TotalsTableTest, NoTableWithoutADatasetOrForACompoundTheMethodLacks) {
    Show(1, 99);
    EXPECT_EQ(m_table.GetNumberOfRows(), 0);
    CTotalsTable alone;
    alone.SetCompoundID(2);
    EXPECT_EQ(alone.GetNumberOfRows(), 0);
    EXPECT_EQ(alone.GetTotal(), std::nullopt);
}

} // namespace
