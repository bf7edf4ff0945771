/*
 * Checks the summary table, which shows the results of one compound over a group's samples or of
 * one sample over a method's compounds. Some tests load the demo dataset and compare each cell
 * with the value worked out again from the model; the others build small datasets whose flags can
 * be followed by hand. In both, the dataset is attached to a manager, the display, group and
 * compound or sample are set, and InitialiseTable() then builds the rows. The table keeps noise
 * and calibration ranges between fills, so several tests attach a second dataset to the same
 * manager to see them read again.
 */
#include "host/quan/CSummaryTable.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/table/CellText.h"
#include "tests/host/table/TableTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace {

using Id = CSummaryTable::eColumnIdentifiers;

// Runs on the demo dataset, reached in two ways: through the table, and through the model behind
// it, from which the expected values are taken.
class SummaryTableTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A dataset that fails to load ends the test here, before the model is used.
        ASSERT_TRUE(m_manager.Load(qr::test::SourceDir() + "/examples/demo.json", error)) << error;
        // Points to the dataset the manager has just loaded, so it must not be used after another
        // one is loaded.
        m_model = m_manager.GetModel();
        m_table.SetDatasetManager(&m_manager);
        m_group = m_manager.GetGroupID(CQuanDataManager::RelFirst, 0);
    }

    // The cell of the column with this identifier.
    CString cell(int row, Id identifier) const {
        // Position 0 means that the table has no such column. It is reported here, as the cell
        // alone would not say why it is empty.
        const int column = m_table.FindColumn(identifier);
        EXPECT_NE(column, 0) << "column " << identifier;
        return m_table.GetCellText(row, column);
    }

    // Writes a number as the table is expected to show it. A small negative such as -0.001 would
    // print as "-0.00" at two places and is turned into "0.00".
    static std::string fixed(double value, int places) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", places, value);
        return std::string(text) == "-0.00" ? "0.00" : text;
    }

    CQuanDataManager m_manager;
    const qr::dataset::Dataset* m_model = nullptr;
    CSummaryTable m_table;
    int m_group = 0;
};

// Goes through the samples in the group's order, which is also the order of the rows: sample i of
// the model is row i + 1. Expected texts are made from the model's numbers with each column's
// decimals, such as 2 for a concentration and 4 for a response.
TEST_F(SummaryTableTest, ByCompoundHasOneRowPerSampleWithTheDatasetsValues) {
    const qr::dataset::Group& group = m_model->groups.front();
    const int compound = 103; // an analyte with an internal standard
    m_table.SetDisplayByCompound(true);
    m_table.SetGroupID(m_group, false);
    m_table.SetCompoundID(compound, false);
    m_table.InitialiseTable();
    ASSERT_EQ(m_table.GetNumberOfRows(), static_cast<int>(group.samples.size()));
    int withPeaks = 0;
    for (size_t i = 0; i < group.samples.size(); ++i) {
        const qr::dataset::Sample& sample = group.samples[i];
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(cell(row, Id::eColName), sample.rawFile.c_str());
        EXPECT_EQ(cell(row, Id::eColSampleID), sample.sampleId.c_str());
        // Trace 0 is the compound's main trace. Without a peak on it the row stays, flagged "ND",
        // with no area, and none of the other cells is looked at.
        const qr::dataset::Peak* peak = sample.FindPeak(compound, 0);
        if (!peak) {
            EXPECT_EQ(cell(row, Id::eColFlags), "ND") << sample.rawFile;
            EXPECT_EQ(cell(row, Id::eColArea), "");
            continue;
        }
        ++withPeaks;
        EXPECT_EQ(cell(row, Id::eColRT).str(), fixed(peak->rt, 2));
        EXPECT_EQ(cell(row, Id::eColArea).str(), fixed(peak->area, 0));
        EXPECT_EQ(cell(row, Id::eColConcentration).str(), fixed(peak->conc, 2));
        const qr::dataset::Compound* analyte = m_model->methods.front().FindCompound(compound);
        ASSERT_FALSE(analyte->istd.empty());
        const qr::dataset::Peak* standard = sample.FindPeak(analyte->istd.front(), 0);
        if (standard) {
            // The response is the ratio of the two peaks' responses, and the internal standard's
            // own response stands beside it. A sample without the standard's peak has no ratio to
            // compare.
            EXPECT_EQ(cell(row, Id::eColISResponse).str(), fixed(standard->Response(), 0));
            EXPECT_EQ(cell(row, Id::eColResponse).str(),
                      fixed(peak->Response() / standard->Response(), 4));
        }
        // The deviation divides by the expected concentration, so it needs one that is present and
        // above 0: 2.3 found for 2 expected is (2.3 - 2) / 2 * 100 = 15.0 %.
        if (peak->expectedConc && *peak->expectedConc > 0) {
            const double deviation = (peak->conc - *peak->expectedConc) / *peak->expectedConc * 100;
            EXPECT_EQ(cell(row, Id::eColDeviation).str(), fixed(deviation, 1)) << sample.rawFile;
            // The flags cell can hold several codes, so "DEV" is searched for and not compared
            // with the whole text.
            const bool flagged =
                std::string(cell(row, Id::eColFlags)).find("DEV") != std::string::npos;
            // The demo's compounds have the default limits; its lowest
            // standard of this compound is 2 ng/mL.
            const double limit = sample.type == 1 && *peak->expectedConc == 2 ? 20 : 15;
            // Compares both ways, so a flag that is missing and a flag too many both fail. Samples
            // of other types than 1 and 2 must have none, however far off they are.
            EXPECT_EQ(flagged,
                      std::fabs(deviation) > limit && (sample.type == 1 || sample.type == 2))
                << sample.rawFile;
        } else {
            EXPECT_EQ(cell(row, Id::eColDeviation), "");
        }
        // Trace 1 is the qualifier; its response is shown as a percentage of the main trace's, so
        // 30 against 120 is 25.0.
        if (const qr::dataset::Peak* qualifier = sample.FindPeak(compound, 1)) {
            EXPECT_EQ(cell(row, Id::eColIonRatio).str(),
                      fixed(qualifier->Response() / peak->Response() * 100, 1));
        }
        EXPECT_NE(cell(row, Id::eColSignalToNoise), "") << "the demo traces have noise";
    }
    // Makes sure that the loop has compared real peaks: a compound found nowhere would pass every
    // check above.
    EXPECT_GT(withPeaks, 5);
}

// Turns the table round: the last sample of the group, with a row for each compound of the method,
// including those the sample has no peak for.
TEST_F(SummaryTableTest, BySampleHasOneRowPerCompoundInMethodOrder) {
    const qr::dataset::Group& group = m_model->groups.front();
    const qr::dataset::Sample& sample = group.samples.back();
    const qr::dataset::Method& method = m_model->methods.front();
    m_table.SetDisplayByCompound(false);
    m_table.SetGroupID(m_group, false);
    m_table.SetSampleID(sample.id, false);
    m_table.InitialiseTable();
    ASSERT_EQ(m_table.GetNumberOfRows(), static_cast<int>(method.compounds.size()));
    for (size_t i = 0; i < method.compounds.size(); ++i) {
        const qr::dataset::Compound& compound = method.compounds[i];
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(cell(row, Id::eColName), compound.name.c_str());
        EXPECT_EQ(cell(row, Id::eColType), compound.type.c_str());
        EXPECT_EQ(cell(row, Id::eColUnits), compound.units.c_str());
        if (const qr::dataset::Peak* peak = sample.FindPeak(compound.id, 0)) {
            EXPECT_EQ(cell(row, Id::eColConcentration).str(), fixed(peak->conc, 2));
            // An empty istd list is how the test picks out the internal standards.
            if (compound.istd.empty()) {
                // An internal standard's response is over itself, with the
                // column's decimals, beside the response it is taken over.
                EXPECT_EQ(cell(row, Id::eColResponse), "1.0000") << compound.name;
                EXPECT_EQ(cell(row, Id::eColISResponse), cell(row, Id::eColArea)) << compound.name;
            }
        }
    }
    CString text;
    // The 3 asks for headings and cells; the text is then cut at the first line end, which leaves
    // the headings in their order.
    m_table.AppendToString(text, 3, -1, -1);
    const std::string headings = text.str().substr(0, text.str().find("\r\n"));
    EXPECT_EQ(headings, "Compound\tType\tRT (min)\tArea\tIS Resp.\tResponse\tConc.\tUnits\t"
                        "Exp. Conc.\t%Dev\tIon Ratio %\tS/N\tFlags");
}

// First gives the rows as a list of sample IDs, then as a selection of sample and compound pairs.
// The list fixes the order; the selection only filters.
TEST_F(SummaryTableTest, GivenRowsKeepTheirOrderAndTheSelectionNarrowsTheRest) {
    const qr::dataset::Group& group = m_model->groups.front();
    m_table.SetDisplayByCompound(true);
    m_table.SetGroupID(m_group, false);
    m_table.SetCompoundID(104, false);
    CUIntArray ids;
    // The sixth sample is put before the third, against the group's order, so the rows show which
    // order was followed.
    ids.Add(static_cast<UINT>(group.samples[5].id));
    ids.Add(static_cast<UINT>(group.samples[2].id));
    m_table.InitialiseTable(ids);
    ASSERT_EQ(m_table.GetNumberOfRows(), 2);
    EXPECT_EQ(cell(1, Id::eColName), group.samples[5].rawFile.c_str());
    EXPECT_EQ(cell(2, Id::eColName), group.samples[2].rawFile.c_str());

    // Samples 3 and 1 are added in reverse, yet the rows come in the group's order. The pair of
    // sample 4 names compound 105 while the table shows 104, so that sample takes no row.
    CSamplesAndCompounds selection;
    selection.Add(group.samples[3].id, 104);
    selection.Add(group.samples[1].id, 104);
    selection.Add(group.samples[4].id, 105);
    m_table.SetTableItemInfo(&selection);
    // Called without IDs, it drops the list given before, and the selection then decides which
    // rows are shown. The selection is passed by address, so it must still exist here.
    m_table.InitialiseTable();
    ASSERT_EQ(m_table.GetNumberOfRows(), 2);
    EXPECT_EQ(cell(1, Id::eColName), group.samples[1].rawFile.c_str());
    EXPECT_EQ(cell(2, Id::eColName), group.samples[3].rawFile.c_str());
}

// Reads the sorted column back from top to bottom and checks that each number follows from the one
// before and that no number comes after an empty cell, in both directions.
TEST_F(SummaryTableTest, SortsByConcentrationBothWaysWithUndetectedRowsLast) {
    for (const bool ascending : {true, false}) {
        CColumns none;
        // The empty set keeps the default columns and only the sort is chosen. ApplySort() still
        // has to be called once the rows are there.
        m_table.SetColumns(none, Id::eColConcentration, ascending, true);
        m_table.SetDisplayByCompound(true);
        m_table.SetGroupID(m_group, false);
        m_table.SetCompoundID(105, false);
        m_table.InitialiseTable();
        m_table.ApplySort();
        // Starts beyond any concentration on the side the order begins from, so the first row
        // passes.
        double previous = ascending ? -1e300 : 1e300;
        bool seenEmpty = false;
        for (int row = 1; row <= m_table.GetNumberOfRows(); ++row) {
            const CString text = cell(row, Id::eColConcentration);
            if (text.IsEmpty()) {
                seenEmpty = true;
                continue;
            }
            EXPECT_FALSE(seenEmpty) << "an empty cell sorted before a number";
            const double value = std::atof(text);
            // Equal neighbours are allowed, since two concentrations can be the same once rounded
            // for display.
            EXPECT_TRUE(ascending ? value >= previous : value <= previous) << text.str();
            previous = value;
        }
    }
}

TEST_F(SummaryTableTest, AColumnSetFromTheFormatChoosesAndOrdersTheColumns) {
    CColumns columns;
    columns.Add(qr::test::MakeColumn("Conc", Id::eColConcentration, 0, CColumn::eAlignRight));
    columns.Add(qr::test::MakeColumn("Sample", Id::eColSampleName, 0));
    // An identifier the table doesn't know keeps its place and heading, with empty cells below.
    columns.Add(qr::test::MakeColumn("Unknown", 999, 0));
    m_table.SetColumns(columns, -1, true, false);
    m_table.SetDisplayByCompound(false);
    m_table.SetGroupID(m_group, false);
    m_table.SetSampleID(m_model->groups.front().samples[1].id, false);
    m_table.InitialiseTable();
    ASSERT_EQ(m_table.GetNumberOfColumns(), 3);
    CString text;
    // The 1 asks for the headings without the cells.
    m_table.AppendToString(text, 1, -1, -1);
    EXPECT_EQ(text, "Conc\tSample\tUnknown\r\n");
    // The sample name is the same in every row of a sample's table; the column shows the raw
    // file's name.
    EXPECT_EQ(m_table.GetCellText(1, 2), m_model->groups.front().samples[1].rawFile.c_str());
    EXPECT_EQ(m_table.GetCellText(1, 3), "");
    // The general format of a column from a file shows up to 6 digits.
    EXPECT_FALSE(m_table.GetCellText(1, 1).IsEmpty());
}

TEST_F(SummaryTableTest, ASecondGroupUsesItsOwnMethod) {
    const int second = m_manager.GetGroupID(CQuanDataManager::RelNext, m_group);
    ASSERT_NE(second, 0);
    m_table.SetDisplayByCompound(false);
    // The first group is set and then replaced, so a method kept from it would show in the method
    // ID and in the number of rows.
    m_table.SetGroupID(m_group, false);
    m_table.SetGroupID(second, false);
    m_table.SetSampleID(m_manager.GetSampleID(second, CQuanDataManager::RelFirst, 0), false);
    m_table.InitialiseTable();
    EXPECT_EQ(m_table.GetMethodID(), m_manager.GetGroupMethodID(second));
    EXPECT_EQ(m_table.GetNumberOfRows(), m_manager.GetNumberOfCompounds(m_table.GetMethodID()));
}

// The demo's first compound summary table, printed for a look.
TEST_F(SummaryTableTest, PrintsAReadableTable) {
    m_table.SetDisplayByCompound(true);
    m_table.SetGroupID(m_group, false);
    m_table.SetCompoundID(103, false);
    m_table.SetRowHeadings(true);
    m_table.SetGridlines(false);
    m_table.InitialiseTable();
    qr::test::TablePage page(1000, 700, 120);
    // Leaves a margin of 60 on every side of the 1000 by 700 page.
    page.info().m_rectDraw = CRect(60, 60, 940, 640);
    EXPECT_GT(m_table.OnPrint(&page.dc(), &page.info()), 0);
    // The print column ends up past the last column when every column has been printed, so no
    // second band is needed for the rest.
    EXPECT_GT(m_table.GetPrintColumn(), m_table.GetNumberOfColumns()) << "one band on landscape";
    qr::test::TempDir dir;
    std::string error;
    EXPECT_TRUE(qr::gdi::SaveImagePng(page.image(), dir.file("summary.png"), error)) << error;
    // The image goes to a temporary directory that is cleaned up. When this variable is set, a
    // second copy is written where it says, and a failure to write that copy doesn't fail the
    // test.
    if (const char* keep = std::getenv("QR_TABLE_PNG_DIR")) {
        qr::gdi::SaveImagePng(page.image(), std::string(keep) + "/summary.png", error);
    }
}

} // namespace

namespace {

// One compound, one sample: a small peak on a noisy trace.
// Method 1 with its one compound, Atrazine (ID 7).
qr::dataset::Method atrazineMethod() {
    // The name and calCompound are both "Atrazine" because the curves below carry that name;
    // without the match the compound would have no calibration. Tolerances and report limit are
    // left at their defaults for each dataset to change.
    qr::dataset::Method method;
    method.id = 1;
    qr::dataset::Compound compound;
    compound.id = 7;
    compound.name = "Atrazine";
    compound.calCompound = "Atrazine";
    compound.units = "ng/mL";
    method.compounds.push_back(compound);
    return method;
}

// The by-compound table of Atrazine (compound 7) in group 1 of a dataset.
class AtrazineTable {
public:
    // The manager gets the dataset before the table is filled, and the table is filled just once,
    // here. Any change to the dataset has to be made before it is passed in.
    explicit AtrazineTable(std::shared_ptr<qr::dataset::Dataset> dataset) {
        m_manager.Attach(std::move(dataset));
        m_table.SetDatasetManager(&m_manager);
        m_table.SetDisplayByCompound(true);
        m_table.SetGroupID(1, false);
        m_table.SetCompoundID(7, false);
        m_table.InitialiseTable();
    }
    // The table holds the address of this object's own manager, so a copy would read from the
    // manager of the object it was copied from.
    AtrazineTable(const AtrazineTable&) = delete;
    AtrazineTable& operator=(const AtrazineTable&) = delete;

    int Rows() const { return m_table.GetNumberOfRows(); }
    std::string Cell(int row, CSummaryTable::eColumnIdentifiers id) const {
        return std::string(m_table.GetCellText(row, m_table.FindColumn(id)));
    }
    // Lets a test read the calibration from the same dataset as the rows, to compare the two.
    CQuanDataManager& Manager() { return m_manager; }

private:
    CQuanDataManager m_manager;
    CSummaryTable m_table;
};

// The dataset with its one group, calibrated (calibration 1) by the curve.
std::shared_ptr<qr::dataset::Dataset> completed(std::shared_ptr<qr::dataset::Dataset> dataset,
                                                qr::dataset::Group group,
                                                qr::dataset::CalibrationCompound curve) {
    // The curve goes into calibration 1, so the group passed in must name that number. Group and
    // curve are taken by value and moved in, and Index() runs when both are in place.
    qr::dataset::Calibration calibration;
    calibration.id = 1;
    calibration.compounds.push_back(std::move(curve));
    dataset->calibrations.push_back(std::move(calibration));
    dataset->groups.push_back(std::move(group));
    dataset->Index();
    return dataset;
}

// One sample with one weak peak and no calibration. The noise level is a parameter so that two
// datasets can differ in nothing else.
std::shared_ptr<qr::dataset::Dataset> lowSignalDataset(double noise = 4) {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    dataset->methods.push_back(atrazineMethod());
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    qr::dataset::Sample sample;
    sample.id = 1;
    sample.rawFile = "LOW_001";
    qr::dataset::Peak peak;
    peak.compound = 7;
    peak.area = 40;
    peak.height = 8;
    peak.rt = 2.0;
    peak.conc = 0.5;
    sample.peaks.push_back(peak);
    qr::dataset::Chromatogram trace;
    trace.compound = 7;
    for (int i = 0; i < 100; ++i) {
        // The 100 points run from 1.50 to 2.49, with the peak at 2.0 in the middle, and the signal
        // swings evenly about 100: with a noise of 4 it alternates between 104 and 96.
        trace.times.push_back(1.5 + i * 0.01);
        trace.intensities.push_back(100 + (i % 2 == 0 ? noise : -noise)); // SD about noise
    }
    // Marks off the peak from 1.95 to 2.05, so most of the trace lies outside it.
    trace.integrationStart = 1.95;
    trace.integrationEnd = 2.05;
    sample.chromatograms.push_back(trace);
    group.samples.push_back(sample);
    dataset->groups.push_back(group);
    dataset->Index();
    return dataset;
}

// The same peak is shown with the setting off and on, each in a new table.
TEST(SummaryTableFlags, UnderTheDetectionLimitOnlyWithTLOD) {
    CQuanDataManager manager;
    manager.Attach(lowSignalDataset());
    for (const bool tlod : {false, true}) {
        CSummaryTable table;
        table.SetDatasetManager(&manager);
        table.SetCalculateUsingTLOD(tlod);
        table.SetDisplayByCompound(true);
        table.SetGroupID(1, false);
        table.SetCompoundID(7, false);
        table.InitialiseTable();
        ASSERT_EQ(table.GetNumberOfRows(), 1);
        const CString sn = table.GetCellText(1, table.FindColumn(CSummaryTable::eColSignalToNoise));
        const double ratio = std::atof(sn);
        // A ratio between 0 and 3 is the condition of the test: the peak has to be weak, but with
        // a noise that could be read.
        ASSERT_GT(ratio, 0);
        ASSERT_LT(ratio, 3);
        const CString conc =
            table.GetCellText(1, table.FindColumn(CSummaryTable::eColConcentration));
        const CString flags = table.GetCellText(1, table.FindColumn(CSummaryTable::eColFlags));
        if (tlod) {
            EXPECT_EQ(conc.Left(1), "<");
            // The limit is the concentration at which the ratio would be 3, scaled up from this
            // peak: at a ratio of 2 it would be 0.5 * 3 / 2 = 0.75. The tolerance is there because
            // both numbers are read back from rounded text.
            EXPECT_NEAR(std::atof(conc.Mid(1)), 0.5 * 3 / ratio, 0.02);
            EXPECT_EQ(flags, "<TLOD");
        } else {
            EXPECT_EQ(conc, "0.50");
            EXPECT_EQ(flags, "");
        }
    }
}

// The noise is read only for what shows it, and TLOD shows it even when the
// S/N column is left out: the limit and flag are those of the full table.
TEST(SummaryTableFlags, TheDetectionLimitNeedsNoSignalToNoiseColumn) {
    CQuanDataManager manager;
    manager.Attach(lowSignalDataset());
    // Fills a new table each time, so no noise read for one call is there for the next, and
    // returns its concentration and flags.
    const auto read = [&](bool tlod, bool withColumn) {
        CSummaryTable table;
        table.SetDatasetManager(&manager);
        if (!withColumn) {
            // Copies the default columns one by one and leaves out S/N, so the two tables differ
            // in that column alone.
            CColumns defaults, columns;
            CSummaryTable::GetDefaultColumns(defaults, true);
            for (int i = 0; i < defaults.GetTotal(); ++i) {
                CColumn column;
                if (defaults.Get(i, column) && column.GetIdentifier() != Id::eColSignalToNoise) {
                    columns.Add(column);
                }
            }
            table.SetColumns(columns, -1, true, true);
        }
        table.SetCalculateUsingTLOD(tlod);
        table.SetDisplayByCompound(true);
        table.SetGroupID(1, false);
        table.SetCompoundID(7, false);
        table.InitialiseTable();
        EXPECT_EQ(table.GetNumberOfRows(), 1);
        // Confirms that the column is there or missing as asked; otherwise the comparison would
        // prove nothing.
        EXPECT_EQ(table.FindColumn(Id::eColSignalToNoise) != 0, withColumn);
        return std::make_pair(table.GetCellText(1, table.FindColumn(Id::eColConcentration)),
                              table.GetCellText(1, table.FindColumn(Id::eColFlags)));
    };
    for (const bool tlod : {false, true}) {
        const auto full = read(tlod, true);
        const auto narrow = read(tlod, false);
        // The full table is the reference for the narrow one, and the last two checks tie both to
        // the setting, so they can't merely be wrong in the same way.
        EXPECT_EQ(narrow.first, full.first) << "TLOD " << tlod;
        EXPECT_EQ(narrow.second, full.second) << "TLOD " << tlod;
        EXPECT_EQ(narrow.second, tlod ? "<TLOD" : "") << "TLOD " << tlod;
        EXPECT_EQ(narrow.first.Left(1) == "<", tlod) << "TLOD " << tlod;
    }
}

// A table keeps the S/N it has read for the next table of the same pairs,
// and reads it again for another dataset.
TEST(SummaryTableFlags, SignalToNoiseIsReadAgainForAnotherDataset) {
    CQuanDataManager manager;
    CSummaryTable table;
    table.SetDatasetManager(&manager);
    // Sets both the compound and the sample, so it works in either display. Either way there is
    // one row, for the same pair of sample 1 and compound 7.
    const auto ratio = [&](bool byCompound) {
        table.SetDisplayByCompound(byCompound);
        table.SetGroupID(1, false);
        table.SetCompoundID(7, false);
        table.SetSampleID(1, false);
        table.InitialiseTable();
        EXPECT_EQ(table.GetNumberOfRows(), 1);
        return std::atof(table.GetCellText(1, table.FindColumn(Id::eColSignalToNoise)));
    };
    manager.Attach(lowSignalDataset(4));
    const double quiet = ratio(true);
    EXPECT_EQ(ratio(false), quiet) << "the Sample Summary's row of the pair";
    // The manager stays the same and only its dataset changes, with the same group, sample and
    // compound IDs. A ratio kept by ID alone would still be the old one.
    manager.Attach(lowSignalDataset(8));
    EXPECT_NEAR(ratio(false), quiet / 2, 0.06) << "twice the noise, half the ratio";
    EXPECT_NEAR(ratio(true), quiet / 2, 0.06);
}

// Atrazine quantified by height against an internal standard whose own peak
// is quantified by area: the standards at 1, 2 and 4 ng/mL have analyte
// heights 10, 20 and 40 over an internal-standard height of 50 (area 1000),
// so the curve is y = 0.2 x; the QC of 2 ng/mL has height 20 over 50 again.
std::shared_ptr<qr::dataset::Dataset> heightQuantifiedDataset() {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    qr::dataset::Method method = atrazineMethod();
    // Links the analyte to compound 8, which is added next to the same method.
    method.compounds.front().istd = {8};
    qr::dataset::Compound standard;
    standard.id = 8;
    standard.name = "Atrazine-d5";
    standard.type = "Internal Standard";
    method.compounds.push_back(standard);
    dataset->methods.push_back(method);
    qr::dataset::CalibrationCompound curve;
    curve.id = 1;
    curve.name = "Atrazine";
    // The response kind is set on the analyte's curve and nowhere on the internal standard.
    curve.heightResponse = true;
    curve.fit.origin = qr::numerics::OriginMode::Force;
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    group.calibration = 1;
    // The areas keep the same proportions as the heights: 200 x / 1000 is 0.2 x, just like 10 x /
    // 50. Only a mix of the two, 10 x / 1000 = 0.01 x, gives another response, so the response
    // shows a mix and the internal standard's own cell shows which kind was used.
    const auto addSample = [&](int id, int type, double amount) {
        qr::dataset::Sample sample;
        sample.id = id;
        sample.type = type;
        sample.rawFile = "S" + std::to_string(id);
        qr::dataset::Peak peak;
        peak.compound = 7;
        peak.rah = 1;
        peak.height = 10 * amount;
        peak.area = 200 * amount;
        peak.conc = amount;
        peak.expectedConc = amount;
        qr::dataset::Peak internal;
        internal.compound = 8;
        internal.area = 1000;
        internal.height = 50;
        internal.conc = 50;
        sample.peaks = {peak, internal};
        group.samples.push_back(sample);
    };
    int id = 1;
    for (const double x : {1.0, 2.0, 4.0}) {
        // Each standard is both a point of the curve and a sample, joined by the ID.
        curve.points.push_back({x, 0.2 * x, "", id, false});
        addSample(id++, qr::dataset::kSampleStandard, x);
    }
    // The loop has left id at 4, so the QC comes last, in row 4. It is not a point of the curve.
    addSample(id, qr::dataset::kSampleQC, 2.0);
    return completed(dataset, std::move(group), std::move(curve));
}

// One response definition for the table, the curve and the QC points: the
// internal standard's response is taken in the analyte's response kind.
TEST(SummaryTableResponses, HeightQuantifiedCompoundUsesInternalStandardHeights) {
    AtrazineTable table(heightQuantifiedDataset());
    ASSERT_EQ(table.Rows(), 4);
    const char* const responses[] = {"0.2000", "0.4000", "0.8000", "0.4000"};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(table.Cell(row, CSummaryTable::eColResponse), responses[row - 1]) << row;
        // The standard's height is 50 and its area 1000, so this cell tells which was taken.
        EXPECT_EQ(table.Cell(row, CSummaryTable::eColISResponse), "50") << row;
    }

    CCalibrationData data;
    // The first number is the calibration, the second the curve's own ID within it, not the
    // compound's ID of 7.
    ASSERT_TRUE(table.Manager().GetCalibrationCompound(1, 1, data));
    ASSERT_TRUE(data.GetFit().IsValid());
    EXPECT_NEAR(data.GetFit().b, 0.2, 1e-12);
    // Returns how many points were added. They go behind the three standards, so the last point
    // and the last residual both belong to the QC.
    ASSERT_EQ(table.Manager().AppendQCCaliPoints(1, 7, data), 1);
    const CCalibrationData::Point& qc = data.GetPoint(data.GetNumberOfPoints() - 1);
    ASSERT_TRUE(qc.qc);
    // The QC's height of 20 over 50 is 0.4, and the curve gives 0.2 * 2 = 0.4 at its expected 2
    // ng/mL, so its deviation is 0.
    EXPECT_DOUBLE_EQ(qc.y, 0.4);
    const qr::numerics::Residual& residual = data.GetResiduals().back();
    ASSERT_TRUE(residual.deviationPercent.has_value());
    EXPECT_NEAR(*residual.deviationPercent, 0, 1e-9) << "the QC lies on the curve";
}

// The demo's height-quantified Atrazine: every standard's Response is the
// ratio its calibration point was fitted with.
// The demo's Ibuprofen curve of group 1 leaves out its second standard.
TEST_F(SummaryTableTest, CompoundSummaryMarksExcludedStandards) {
    m_table.SetDisplayByCompound(true);
    m_table.SetGroupID(m_group, false);
    m_table.SetCompoundID(108, false);
    m_table.InitialiseTable();
    const qr::dataset::Group& group = m_model->groups.front();
    // The curve is looked up by the compound's name in the calibration that the group names.
    const qr::dataset::CalibrationCompound* curve =
        m_model->FindCalibration(group.calibration)->FindCompoundByName("Ibuprofen");
    ASSERT_NE(curve, nullptr);
    int excluded = 0;
    for (size_t i = 0; i < group.samples.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // An excluded point is tied to its row by the sample ID. The order of the points need not
        // be that of the samples.
        const bool out = std::any_of(curve->points.begin(), curve->points.end(), [&](auto& p) {
            return p.excluded && p.sample == group.samples[i].id;
        });
        excluded += out ? 1 : 0;
        // "EXCL" comes first in the cell, so its first four characters decide, whatever other
        // flags follow.
        EXPECT_EQ(cell(row, Id::eColFlags).Left(4) == "EXCL", out) << group.samples[i].rawFile;
    }
    // Without this the test would also pass on a curve that leaves nothing out.
    EXPECT_EQ(excluded, 1);
}

TEST_F(SummaryTableTest, HeightQuantifiedStandardsShowTheirCalibrationRatios) {
    const int compound = 106;
    CCalibrationData data;
    const int calibration = m_manager.GetGroupCalibrationID(m_group);
    // The group gives both numbers: its calibration, and the entry in it that belongs to this
    // compound.
    ASSERT_TRUE(m_manager.GetCalibrationCompound(
        calibration, m_manager.GetGroupCalibrationEntryID(m_group, compound), data));
    ASSERT_TRUE(data.IsHeightResponse());
    m_table.SetDisplayByCompound(true);
    m_table.SetGroupID(m_group, false);
    m_table.SetCompoundID(compound, false);
    m_table.InitialiseTable();
    const qr::dataset::Group& group = m_model->groups.front();
    int checked = 0;
    for (int i = 0; i < data.GetNumberOfPoints(); ++i) {
        const CCalibrationData::Point& point = data.GetPoint(i);
        // Looks for the sample of each point by its ID, and the sample's place in the group gives
        // the row. A point whose sample isn't in the group is passed over.
        for (size_t s = 0; s < group.samples.size(); ++s) {
            if (group.samples[s].id == point.sampleID) {
                EXPECT_EQ(cell(static_cast<int>(s) + 1, Id::eColResponse).str(), fixed(point.y, 4));
                ++checked;
            }
        }
    }
    // Makes sure that enough points found their sample for the comparison to mean something.
    EXPECT_GT(checked, 2);
    EXPECT_EQ(cell(2, Id::eColResponse), "0.0022") << "QR1_002 Atrazine, 0.002156";
}

// A group whose only standard (5 ng/mL, with the origin added) makes no
// curve, as a one-sample group of the demo generator has it: its standard and
// an unknown both carry the generator's stored 0.
std::shared_ptr<qr::dataset::Dataset> uncalibratedDataset() {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    dataset->methods.push_back(atrazineMethod());
    // The limit of 1 lies above the stored concentration of 0, so a result judged in spite of the
    // missing curve would be flagged "<RL".
    dataset->methods.front().compounds.front().reportLimit = 1;
    qr::dataset::CalibrationCompound curve;
    curve.id = 1;
    curve.name = "Atrazine";
    curve.fit.origin = qr::numerics::OriginMode::Include;
    curve.points.push_back({5, 0.5, "STD 1", 1, false});
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    group.calibration = 1;
    // The standard comes first and so gets ID 1, the sample that the curve's one point names; the
    // unknown gets ID 2.
    for (const int type : {qr::dataset::kSampleStandard, qr::dataset::kSampleAnalyte}) {
        qr::dataset::Sample sample;
        sample.id = static_cast<int>(group.samples.size()) + 1;
        sample.type = type;
        sample.rawFile = "S" + std::to_string(sample.id);
        qr::dataset::Peak peak;
        peak.compound = 7;
        peak.area = 50;
        // Only the standard has an expected concentration, and with it a deviation that could be
        // worked out wrongly.
        if (type == qr::dataset::kSampleStandard) {
            peak.expectedConc = 5;
        }
        sample.peaks.push_back(peak);
        group.samples.push_back(sample);
    }
    return completed(dataset, std::move(group), std::move(curve));
}

// A stored 0 must not pass for a result: against the expected 5 it would read as a deviation of
// -100 %. "NOCAL" is expected as the only flag, for the standard and the unknown alike.
TEST(SummaryTableFlags, NoCalibrationLeavesTheResultsEmptyAndSaysSo) {
    AtrazineTable table(uncalibratedDataset());
    ASSERT_EQ(table.Rows(), 2);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(table.Cell(row, CSummaryTable::eColConcentration), "") << row;
        EXPECT_EQ(table.Cell(row, CSummaryTable::eColDeviation), "") << row;
        EXPECT_EQ(table.Cell(row, CSummaryTable::eColFlags), "NOCAL") << row;
        EXPECT_EQ(table.Cell(row, CSummaryTable::eColArea), "50")
            << "the peak itself is still reported";
    }
}

// Standards of 1 (the lowest), 2 and 8 ng/mL on y = 0.1 x read back 18 %,
// 17 % and 0 % high; a QC of 3 ng/mL reads 12 % high.
std::shared_ptr<qr::dataset::Dataset> toleranceDataset(double standard, double lowest, double qc) {
    // The three tolerances are parameters, so the same four deviations can be judged by different
    // limits.
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    dataset->methods.push_back(atrazineMethod());
    qr::dataset::Compound& compound = dataset->methods.front().compounds.front();
    compound.standardTolerance = standard;
    compound.lowestStandardTolerance = lowest;
    compound.qcTolerance = qc;
    qr::dataset::CalibrationCompound curve;
    curve.id = 1;
    curve.name = "Atrazine";
    qr::dataset::Group group;
    group.id = 1;
    group.method = 1;
    group.calibration = 1;
    struct Row {
        int type;
        double expected;
        double found;
    };
    const Row rows[] = {{qr::dataset::kSampleStandard, 1, 1.18},
                        {qr::dataset::kSampleStandard, 2, 2.34},
                        {qr::dataset::kSampleStandard, 8, 8},
                        {qr::dataset::kSampleQC, 3, 3.36}};
    for (const Row& row : rows) {
        qr::dataset::Sample sample;
        sample.id = static_cast<int>(group.samples.size()) + 1;
        sample.type = row.type;
        sample.rawFile = "S" + std::to_string(sample.id);
        qr::dataset::Peak peak;
        peak.compound = 7;
        peak.area = 10 * row.found;
        peak.conc = row.found;
        peak.expectedConc = row.expected;
        sample.peaks.push_back(peak);
        group.samples.push_back(sample);
        // Only the standards become points of the curve, each with its sample's ID, so a test can
        // exclude one and find its row. The QC takes no part in the fit.
        if (row.type == qr::dataset::kSampleStandard) {
            curve.points.push_back({row.expected, 0.1 * row.expected, "", sample.id, false});
        }
    }
    return completed(dataset, std::move(group), std::move(curve));
}

TEST(SummaryTableFlags, DeviationIsJudgedByTheCompoundsAcceptanceLimits) {
    struct Case {
        const char* name;
        double standard, lowest, qc;
        // One entry for each row: the standards of 1, 2 and 8 ng/mL, then the QC.
        const char* flags[4];
    };
    // With the defaults 18 % passes at the lowest standard (limit 20), 17 % fails at the next (15)
    // and the QC's 12 % passes (15). With the other limits all three turn round: 18 is over 15, 17
    // is under 20 and 12 is over 10.
    const Case cases[] = {
        {"defaults: 15 %, 20 % at the lowest standard", 15, 20, 15, {"", "DEV", "", ""}},
        {"a lab's own limits", 20, 15, 10, {"DEV", "", "", "DEV"}},
    };
    for (const Case& c : cases) {
        AtrazineTable table(toleranceDataset(c.standard, c.lowest, c.qc));
        ASSERT_EQ(table.Rows(), 4);
        for (int row = 1; row <= 4; ++row) {
            EXPECT_EQ(table.Cell(row, CSummaryTable::eColFlags), c.flags[row - 1])
                << c.name << ", row " << row;
        }
    }
}

// A standard is judged by its acceptance limit only: below the reporting
// limit it is still no "<RL".
TEST(SummaryTableFlags, StandardsAreNotJudgedAgainstTheReportingLimit) {
    const auto dataset = toleranceDataset(15, 20, 15);
    // 2.5 lies above the results of the first two standards, 1.18 and 2.34. The change is made
    // through the shared pointer before the table is built and so counts for it.
    dataset->methods.front().compounds.front().reportLimit = 2.5;
    AtrazineTable table(dataset);
    ASSERT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.Cell(1, CSummaryTable::eColFlags), "") << "the lowest standard, 1.18 of 1";
    EXPECT_EQ(table.Cell(2, CSummaryTable::eColFlags), "DEV") << "2.34 of 2";
}

// A quadratic through standards on y = 2x − 0.015x², turning over at 66.7,
// inside its range: every result read off it is flagged, beside its other
// flags.
TEST(SummaryTableFlags, ResultsOfACurveThatTurnsOverAreFlagged) {
    const auto dataset = toleranceDataset(15, 20, 15);
    qr::dataset::CalibrationCompound& curve = dataset->calibrations.front().compounds.front();
    curve.fit.type = qr::numerics::FitType::Quadratic;
    curve.points.clear();
    // The response climbs to 62.5 at 50 and is back at 50 at 100, so the points themselves show
    // the turn: 2 / (2 * 0.015) = 66.67.
    for (const double x : {1.0, 10.0, 25.0, 50.0, 100.0}) {
        curve.points.push_back({x, 2 * x - 0.015 * x * x, "", 0, false});
    }
    AtrazineTable table(dataset);
    ASSERT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.Cell(1, CSummaryTable::eColFlags), "NONMONO");
    // The deviation of 17 % is still judged, and its flag comes second.
    EXPECT_EQ(table.Cell(2, CSummaryTable::eColFlags), "NONMONO DEV");
    EXPECT_EQ(table.Cell(4, CSummaryTable::eColFlags), "NONMONO");

    CCalibrationData data;
    ASSERT_TRUE(table.Manager().GetCalibrationCompound(1, 1, data));
    // The line ends at both sides make sure that the warning has a line to itself in the
    // description.
    EXPECT_NE(std::string(data.GetDescription())
                  .find("\nWarning: curve not monotonic (turns at x = 66.6667)\n"),
              std::string::npos)
        << data.GetDescription().str();
}

// A standard the curve leaves out is marked in the table as on the plot,
// before its other flags.
TEST(SummaryTableFlags, ExcludedStandardsAreMarked) {
    const auto dataset = toleranceDataset(15, 20, 15);
    // Points were added in the order of the samples, so index 1 is the standard of 2 ng/mL. Its 17
    // % deviation is still judged, while the other rows keep the flags they had.
    dataset->calibrations.front().compounds.front().points[1].excluded = true; // sample 2
    AtrazineTable table(dataset);
    ASSERT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.Cell(1, CSummaryTable::eColFlags), "");
    EXPECT_EQ(table.Cell(2, CSummaryTable::eColFlags), "EXCL DEV");
    EXPECT_EQ(table.Cell(4, CSummaryTable::eColFlags), "");
}

// Two groups of one method, each with its own calibration of the compound
// (standards from 1 to `highest`), and one sample of 20 ng/mL in each.
std::shared_ptr<qr::dataset::Dataset> calibratedDataset(double highest) {
    auto dataset = std::make_shared<qr::dataset::Dataset>();
    dataset->methods.push_back(atrazineMethod());
    for (int id = 1; id <= 2; ++id) {
        qr::dataset::CalibrationCompound curve;
        curve.id = 1;
        curve.name = "Atrazine";
        // The highest standard decides the case. Starting from 10, group 1 is calibrated at 1, 5
        // and 10, below the sample's 20 ng/mL, and group 2 at 1, 20 and 40.
        for (const double x : {1.0, highest / 2, highest}) {
            curve.points.push_back({x, 10 * x, "", 0, false});
        }
        qr::dataset::Calibration calibration;
        calibration.id = id;
        calibration.compounds.push_back(curve);
        dataset->calibrations.push_back(calibration);
        qr::dataset::Group group;
        group.id = id;
        group.method = 1;
        group.calibration = id;
        qr::dataset::Sample sample;
        sample.id = id;
        sample.rawFile = "S" + std::to_string(id);
        qr::dataset::Peak peak;
        peak.compound = 7;
        // Lies on the line of the points: an area of 200 is 10 * 20.
        peak.area = 200;
        peak.conc = 20;
        sample.peaks.push_back(peak);
        group.samples.push_back(sample);
        dataset->groups.push_back(group);
        highest *= 4; // the second group's range reaches above the sample
    }
    dataset->Index();
    return dataset;
}

// The calibration ranges are read once per group and compound: each group
// keeps its own, and a dataset loaded later is read afresh.
TEST(SummaryTableFlags, CalibrationRangeOfEachGroupAndOfTheCurrentDataset) {
    // The table and the manager are kept through the whole test, as a new table would have no
    // ranges to mix up.
    CQuanDataManager manager;
    CSummaryTable table;
    table.SetDatasetManager(&manager);
    table.SetDisplayByCompound(true);
    const auto flags = [&](int group) {
        table.SetGroupID(group, false);
        table.SetCompoundID(7, false);
        table.InitialiseTable();
        EXPECT_EQ(table.GetNumberOfRows(), 1);
        return table.GetCellText(1, table.FindColumn(CSummaryTable::eColFlags));
    };
    manager.Attach(calibratedDataset(10));
    EXPECT_EQ(flags(1), ">CAL");
    EXPECT_EQ(flags(2), "");
    // Going back to group 1 shows that the range read for group 2 hasn't taken its place, although
    // the compound is the same.
    EXPECT_EQ(flags(1), ">CAL");
    // Starting from 40, group 1 now reaches above the sample, so the flag goes away only if the
    // range is read from the new dataset.
    manager.Attach(calibratedDataset(40));
    EXPECT_EQ(flags(1), "");
}

} // namespace
