/*
 * Checks the table that lists a method's compounds with the settings of each and the curve that
 * the chosen group's calibration holds for it. methodDataset() builds one method shared by two
 * groups with different calibrations, and the fixture attaches it to the manager that the table
 * reads. A test picks a group, calls InitialiseTable() and finds cells by column identifier, so
 * the same compound can be compared between groups. The other tests cover a given list of
 * compounds, sorting, text output and the cases with no rows.
 */
#include "host/quan/CMethodTable.h"

#include "host/dataset/CQuanDataManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Id = CMethodTable::eColumnIdentifiers;

// Gives the compound its own name as calCompound too, the name under which its curve is looked up
// in the calibration. A test compound that should have no curve has to replace it afterwards.
qr::dataset::Compound compound(int id, const char* name, const char* type, std::vector<int> istd,
                               const char* units) {
    qr::dataset::Compound c;
    c.id = id;
    c.name = name;
    c.calCompound = name;
    c.type = type;
    c.istd = std::move(istd);
    c.units = units;
    return c;
}

// Named "Analyte A" to match that compound's calCompound. The points are 10, 20, 30 and so on,
// with responses near 1000 times their number; odd ones are 7 higher, so they don't lie exactly on
// a line.
qr::dataset::CalibrationCompound curve(qr::numerics::FitOptions fit, bool height, int points,
                                       int excluded) {
    qr::dataset::CalibrationCompound c;
    c.id = 2;
    c.name = "Analyte A";
    c.fit = fit;
    c.heightResponse = height;
    for (int i = 1; i <= points; ++i) {
        // The last value marks the point as excluded, for the first `excluded` points: with 5
        // points and 1 excluded, only the point at 10 is left out and 4 remain.
        c.points.push_back({i * 10.0, i * 1000.0 + (i % 2) * 7, "", 0, i <= excluded});
    }
    return c;
}

// Area and height are the same for every peak; only the retention time matters to the table's
// cells here.
qr::dataset::Peak peak(int compound, double rt) {
    qr::dataset::Peak p;
    p.compound = compound;
    p.rt = rt;
    p.area = 1000;
    p.height = 100;
    return p;
}

// The trace number and the ion together tell a compound's main trace, 0 and 0, from its
// qualifiers. The two flat points are just enough to make a trace.
qr::dataset::Chromatogram trace(int compound, int number, int ion, const char* description) {
    qr::dataset::Chromatogram c;
    c.compound = compound;
    c.trace = number;
    c.ion = ion;
    c.description = description;
    c.times = {1, 2};
    c.intensities = {0, 0};
    return c;
}

// One method of an internal standard and two analytes; group 1 fits the
// calibrated analyte with one curve, group 2 with another. Analyte B names
// a calibration compound that no calibration holds.
std::shared_ptr<qr::dataset::Dataset> methodDataset() {
    using namespace qr::numerics;
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method;
    method.id = 1;
    method.compounds.push_back(compound(1, "Istd-d4", "Internal Standard", {}, "ng/mL"));
    // Analyte A has every field filled that the table shows, and the three tolerances differ from
    // one another (10, 25 and 12.5), so that a cell filled from the wrong field shows up.
    qr::dataset::Compound a = compound(2, "Analyte A", "Analyte", {1}, "ng/mL");
    a.cas = "1-2-3";
    a.trace = "m/z 300.0 > 150.0";
    a.reportLimit = 0.5;
    a.standardTolerance = 10;
    a.lowestStandardTolerance = 25;
    a.qcTolerance = 12.5;
    a.totalsGroup = "Panel";
    a.alwaysPrint = true;
    method.compounds.push_back(a);
    // Takes two internal standards, one of which is itself an analyte, so the table has to turn
    // each ID of the list into a name.
    qr::dataset::Compound b = compound(3, "Analyte B", "Analyte", {1, 2}, "ug/L");
    b.calCompound = "not calibrated";
    method.compounds.push_back(b);
    method.compounds.front().trace = "m/z 200.0 > 100.0";
    dataset->methods.push_back(method);

    qr::dataset::Calibration first;
    first.id = 1;
    // The two curves differ in type, origin, weighting, response and number of fitted points, so
    // each curve column tells the groups apart.
    first.compounds.push_back(
        curve({FitType::Quadratic, OriginMode::Force, Weighting::InverseXSquared}, true, 5, 1));
    qr::dataset::Calibration second;
    second.id = 2;
    second.compounds.push_back(
        curve({FitType::Linear, OriginMode::Include, Weighting::None}, false, 5, 0));
    dataset->calibrations = {first, second};

    qr::dataset::Group one;
    one.id = 1;
    one.method = 1;
    one.calibration = 1;
    qr::dataset::Sample s1;
    s1.id = 1;
    // Analyte A is at 2.0 here and at 2.2 in the second sample, a group mean of 2.10. The internal
    // standard has a peak in this sample alone, so its mean is 1.50.
    s1.peaks = {peak(1, 1.5), peak(2, 2.0)};
    s1.chromatograms = {trace(2, 0, 0, "300.0 > 150.0"), trace(2, 1, 0, "300.0 > 120.0")};
    qr::dataset::Sample s2;
    s2.id = 2;
    s2.peaks = {peak(2, 2.2)};
    // The trace with ion 1 counts as a qualifier although its number is 0. The other repeats one
    // of the first sample, and the table is expected to name it once.
    s2.chromatograms = {trace(2, 0, 1, "300.0 > 90.0"), trace(2, 1, 0, "300.0 > 120.0")};
    one.samples = {s1, s2};
    qr::dataset::Group two;
    two.id = 2;
    two.method = 1;
    two.calibration = 2;
    qr::dataset::Sample s3;
    s3.id = 3;
    s3.peaks = {peak(2, 2.5)};
    two.samples = {s3};
    dataset->groups = {one, two};
    // Index() runs last because the methods, calibrations and groups have been copied into the
    // dataset by then.
    dataset->Index();
    return dataset;
}

// DefaultColumns() also gives columns that are hidden at first, and a hidden column can't be read
// through the table. Get() fills a copy, so each changed column has to be added to a new set.
// Positions in a set count from 0, unlike the table's columns.
CColumns everyColumn() {
    CColumns columns;
    CMethodTable::DefaultColumns(columns);
    CColumns all;
    for (int i = 0; i < columns.GetTotal(); ++i) {
        CColumn column;
        columns.Get(i, column);
        column.SetShown(true);
        all.Add(column);
    }
    return all;
}

class MethodTableTest : public testing::Test {
protected:
    MethodTableTest() {
        m_manager.Attach(methodDataset());
        m_table.SetDatasetManager(&m_manager);
    }

    // A missing column is reported here as a failure of its own, since its empty text could pass
    // for an empty cell. The check can't be an ASSERT, which needs a function that returns
    // nothing.
    std::string cell(int row, Id identifier) const {
        const int column = m_table.FindColumn(identifier);
        EXPECT_NE(column, 0) << "column " << identifier;
        return std::string(m_table.GetCellText(row, column));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int row = 1; row <= m_table.GetNumberOfRows(); ++row) {
            out.push_back(cell(row, Id::eColName));
        }
        return out;
    }

    CQuanDataManager m_manager;
    CMethodTable m_table;
};

// Rows follow the method: 1 is the internal standard, 2 Analyte A and 3 Analyte B. Columns that
// don't apply to a compound are expected empty, not 0 or a default.
TEST_F(MethodTableTest, EachCompoundShowsWhatTheMethodAndTheGroupsCurveHold) {
    struct Case {
        int group;
        int row;
        Id column;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, Id::eColName, "Istd-d4"},
        {1, 1, Id::eColType, "Internal Standard"},
        {1, 1, Id::eColRT, "1.50"},
        {1, 1, Id::eColTrace, "m/z 200.0 > 100.0"},
        {1, 1, Id::eColInternalStandard, ""},
        {1, 1, Id::eColCurve, ""},             // an internal standard has no curve,
        {1, 1, Id::eColStandardTolerance, ""}, // and no limits are judged
        {1, 1, Id::eColReportLimit, ""},
        {1, 1, Id::eColUnits, "ng/mL"},
        {1, 2, Id::eColCAS, "1-2-3"},
        {1, 2, Id::eColRT, "2.10"}, // the mean of the group's peaks
        {1, 2, Id::eColQualifiers, "300.0 > 120.0, 300.0 > 90.0"},
        {1, 2, Id::eColInternalStandard, "Istd-d4"},
        {1, 2, Id::eColCurve, "Quadratic"},
        {1, 2, Id::eColWeighting, "1/x^2"},
        {1, 2, Id::eColOrigin, "Force"},
        {1, 2, Id::eColResponse, "Height"},
        {1, 2, Id::eColCalPoints, "4"}, // the excluded point is not fitted
        {1, 2, Id::eColReportLimit, "0.5"},
        {1, 2, Id::eColStandardTolerance, "10"},
        {1, 2, Id::eColLowestStandardTolerance, "25"},
        {1, 2, Id::eColQCTolerance, "12.5"},
        {1, 2, Id::eColAlwaysPrint, "Yes"},
        {1, 2, Id::eColTotalsGroup, "Panel"},
        {1, 2, Id::eColCalCompound, "Analyte A"},
        {1, 3, Id::eColRT, ""}, // no peak in the group
        {1, 3, Id::eColInternalStandard, "Istd-d4, Analyte A"},
        {1, 3, Id::eColCurve, ""},
        {1, 3, Id::eColQCTolerance, ""},
        {1, 3, Id::eColUnits, "ug/L"},
        {1, 3, Id::eColAlwaysPrint, ""},
        {2, 2, Id::eColRT, "2.50"},
        {2, 2, Id::eColCurve, "Linear"},
        {2, 2, Id::eColWeighting, "None"},
        {2, 2, Id::eColOrigin, "Include"},
        {2, 2, Id::eColResponse, "Area"},
        {2, 2, Id::eColCalPoints, "5"},
    };
    // The column set is given once and has to last through the change of group.
    m_table.SetColumns(everyColumn(), -1, true);
    for (int group : {1, 2}) {
        m_table.SetGroupID(group, false);
        m_table.InitialiseTable();
        // Stops the test if a row is missing, before the cells of rows 1 to 3 are read.
        ASSERT_EQ(m_table.GetNumberOfRows(), 3);
        for (const Case& c : cases) {
            if (c.group == group) {
                EXPECT_EQ(cell(c.row, c.column), c.text)
                    << "group " << group << ", row " << c.row << ", column " << c.column;
            }
        }
    }
}

// IDs 3, 99 and 1 give Analyte B then the internal standard: the order of the list wins over the
// method's, and 99, which the method doesn't hold, takes no row.
TEST_F(MethodTableTest, GivenCompoundsKeepTheirOrderAndUnknownOnesAreLeftOut) {
    m_table.SetGroupID(1, false);
    m_table.InitialiseTable();
    EXPECT_EQ(names(), (std::vector<std::string>{"Istd-d4", "Analyte A", "Analyte B"}));
    CUIntArray ids;
    for (UINT id : {3u, 99u, 1u}) {
        ids.Add(id);
    }
    // With true the table is refilled at once, as the names are read with no InitialiseTable() in
    // between.
    m_table.SetCompoundIDList(ids, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Analyte B", "Istd-d4"}));
    // An empty list means no compounds. It is InitialiseTable() without a list that brings all of
    // them back.
    m_table.SetCompoundIDList(CUIntArray(), true);
    EXPECT_EQ(m_table.GetNumberOfRows(), 0);
    m_table.InitialiseTable();
    EXPECT_EQ(m_table.GetNumberOfRows(), 3) << "every compound again";
}

TEST_F(MethodTableTest, SortsByTheColumnIdentifierWithEmptyCellsLast) {
    CColumns columns;
    columns.Add(CColumn("RT", Id::eColRT, true, "RT", CColumn::eAlignCentre, 0,
                        CColumn::eAlignRight, CColumn::eInfoReal, 2, 0, CColumn::eEditNone, "", "",
                        0, CColumn::eFormatFixed, "", true));
    // The fourth argument, "Compound", is the heading that the text output shows; the first,
    // "Name", doesn't appear there.
    columns.Add(CColumn("Name", Id::eColName, true, "Compound", CColumn::eAlignCentre, 0,
                        CColumn::eAlignLeft, CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "",
                        0, CColumn::eFormatGeneral, "", true));
    // Sorting downwards gives 2.10 then 1.50. Analyte B has no peak and so no retention time, and
    // it stays last although the order is reversed.
    m_table.SetColumns(columns, Id::eColRT, false);
    m_table.SetGroupID(1, false);
    m_table.InitialiseTable();
    m_table.ApplySort();
    EXPECT_EQ(names(), (std::vector<std::string>{"Analyte A", "Istd-d4", "Analyte B"}));
    EXPECT_EQ(m_table.FindColumn(Id::eColRT), 1) << "the set's order";

    // The text starts out filled to show that the call replaces it. The 3 asks for headings and
    // cells, and the last row begins with a tab because its first cell is empty.
    CString text = "left over";
    m_table.AppendToString(text, 3, -1, -1);
    EXPECT_EQ(std::string(text), "RT\tCompound\r\n2.10\tAnalyte A\r\n1.50\tIstd-d4\r\n"
                                 "\tAnalyte B\r\n");
}

// Covers a table that was never given a manager, then one whose group doesn't exist. In the second
// case the columns are still set up, so the headings can be shown over no rows.
TEST_F(MethodTableTest, WithoutADatasetOrMethodTheTableIsEmpty) {
    CMethodTable table;
    table.SetGroupID(1, false);
    table.InitialiseTable();
    EXPECT_EQ(table.GetNumberOfRows(), 0);
    m_table.SetGroupID(7, false); // no such group, so no method
    m_table.InitialiseTable();
    EXPECT_EQ(m_table.GetNumberOfRows(), 0);
    EXPECT_GT(m_table.GetNumberOfColumns(), 0) << "the default columns";
}

} // namespace
