/*
 * Checks the data layer of the report against a small dataset file whose expected figures can be
 * worked out by hand. The manager loads the file and answers lookups by group, sample, method and
 * compound; the calibration, statistics, selection and chromatogram classes build their results
 * from it. Lookups that find nothing answer with 0, false or a null pointer. The matrix factor and
 * time conversion tests stand alone and need no dataset.
 */
#include "host/dataset/CMatrixFactorData.h"
#include "host/dataset/CQuanChromatogram.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CQuanStatsManager.h"
#include "host/dataset/DatasetModel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every test gets a newly loaded manager, so one that attaches or loads other data does not affect
// the next. A failed load in SetUp is fatal, and the test body is then not run.
class DataManager : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m.Load(std::string(QR_DATASET_TEST_DATA "/small.json"), error)) << error;
    }
    // Turns the host array into a vector, which can be compared with a whole expected list at
    // once.
    std::vector<UINT> list(const CUIntArray& a) {
        std::vector<UINT> v;
        for (INT_PTR i = 0; i < a.GetSize(); ++i) {
            v.push_back(a[i]);
        }
        return v;
    }
    CQuanDataManager m;
};

} // namespace

TEST_F(DataManager, RelationshipsAndLists) {
    // In the ID lookups the mode comes before the last argument: 0 confirms that the given ID
    // exists, 1 gives the first and 2 the one after the given ID. From group 10 mode 2 leads to
    // 20, and from 20 to 0, which means there is no more. A loop over the groups therefore ends at
    // 0.
    struct {
        int got, expected;
    } cases[] = {
        {m.GetGroupID(1, 0), 10},
        {m.GetGroupID(0, 20), 20},
        {m.GetGroupID(0, 99), 0},
        {m.GetGroupID(2, 10), 20},
        {m.GetGroupID(2, 20), 0},
        {m.GetSampleID(10, 1, 0), 100},
        {m.GetSampleID(10, 0, 103), 103},
        {m.GetSampleID(10, 0, 200), 0},
        {m.GetMethodCompoundID(7, 1, 0), 1},
        {m.GetMethodCompoundID(7, 2, 2), 3},
        {m.GetGroupMethodID(10), 7},
        {m.GetGroupCalibrationID(20), 0},
        {m.GetGroupCalibrationEntryID(10, 3), 3},
        {m.GetGroupCalibrationEntryID(10, 1), 0},
        {m.GetNumberOfGroups(), 2},
        {m.GetNumberOfSamples(10), 5},
        {m.GetNumberOfCompounds(7), 3},
        {m.GetNumberOfCompounds(8), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    }
    CUIntArray ids;
    ASSERT_TRUE(m.GetSampleIDList(10, ids));
    EXPECT_EQ(list(ids), (std::vector<UINT>{100, 101, 102, 103, 104}));
    // There is no group 11, and the failure is told by the result, not by an empty list.
    EXPECT_FALSE(m.GetSampleIDList(11, ids));
    ASSERT_TRUE(m.GetCalibrationCompoundIDList(4, ids));
    EXPECT_EQ(list(ids), (std::vector<UINT>{2, 3}));
}

TEST_F(DataManager, RecordsCarryTheFileValues) {
    CQuanSampleData s;
    ASSERT_TRUE(m.GetSample(100, s));
    EXPECT_STREQ(s.GetSampleID(), "Q1");
    EXPECT_STREQ(s.GetRawDataFileName(), "QC_01");
    EXPECT_EQ(s.GetType(), 2);
    CDatafileSampleInfo info;
    ASSERT_TRUE(m.GetSampleInfo(100, info));
    EXPECT_STREQ(info.GetInfo(CDatafileSampleInfo::Name), "QC_01"); // defaults to the raw file
    EXPECT_STREQ(info.GetInfo(CDatafileSampleInfo::User), "alind");
    EXPECT_STREQ(info.GetInfo(CDatafileSampleInfo::ID), "Q1");
    // An item without a value reads as an empty string and not as null, so it can be printed
    // directly.
    EXPECT_STREQ(info.GetInfo(22L), "");
    EXPECT_NE(CString(info.GetExperimentInfo()).Find("User Name: alind"), -1);

    CMethodData pfoa;
    ASSERT_TRUE(m.GetMethodCompound(7, 2, pfoa));
    // The result is a position counted from 0, while entry IDs start at 1. Position 0 is therefore
    // a valid answer and a negative number marks the end of the standards.
    EXPECT_EQ(pfoa.GetIStd(0), 0); // entry 1 is its internal standard
    EXPECT_LT(pfoa.GetIStd(1), 0);
    EXPECT_STREQ(pfoa.GetRepUnits(), "ng/mL");
    // Eight bytes hold seven characters and the terminator, and the return value of 7 counts what
    // was stored.
    char text[8];
    double value = 0;
    EXPECT_EQ(pfoa.MethodGetFieldStr(2, true, text, sizeof text, value), 7);
    EXPECT_STREQ(text, "335-67-"); // cut to the buffer, terminated
    EXPECT_EQ(pfoa.MethodGetFieldStr(162, true, text, 0 + sizeof text, value), 3);
    EXPECT_DOUBLE_EQ(value, 0.5);

    const CQuanDataset* d = m.GetDataset();
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->GetFilePath(), "/data/study.qld");
    ASSERT_NE(d->GetAcceptedItem(), nullptr);
    EXPECT_TRUE(d->GetAcceptedItem()->GetSigned());
    // A missing review is a null pointer and not an empty item, so callers must test it before
    // asking who signed.
    EXPECT_EQ(d->GetReviewedItem(), nullptr);
    long long modified = 0;
    // A null pointer is accepted for a time the caller does not want.
    EXPECT_TRUE(m.GetDatasetTimes(nullptr, &modified));
    EXPECT_EQ(modified, 1764671400); // 2025-12-02T10:30:00Z

    CPeakData istd;
    // The 1 after the group asks for the peak of the internal standard that belongs to compound 2,
    // hence the name IS-1.
    ASSERT_TRUE(m.GetSampleCompoundPeak(100, 2, 10, 1, istd, 0));
    EXPECT_STREQ(istd.GetName(), "IS-1");
    EXPECT_FALSE(m.GetSampleCompoundPeak(100, 2, 20, 0, istd, 0)); // wrong group
    CQuanSpectrum spectrum;
    EXPECT_TRUE(m.GetPICSpectrum(100, 2, 10, spectrum));
    EXPECT_EQ(spectrum.IsContinuum(), 1);
    // Compound 2 has no reference spectrum and compound 3 has one, so the result must be checked
    // per compound.
    EXPECT_FALSE(m.GetReferenceSpectrum(7, 2, spectrum));
    EXPECT_TRUE(m.GetReferenceSpectrum(7, 3, spectrum));
}

TEST_F(DataManager, MethodTableIteratesInEntryOrder) {
    CDatasetTableOrderedIterator it(m.GetMethod(7));
    std::vector<int> ids;
    // The iterator remembers its position, and null ends the loop.
    while (const CDatasetTableEntry* e = it.FindNext(nullptr)) {
        ids.push_back(e->GetID());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.GetMethod(8), nullptr);
}

TEST_F(DataManager, CalibrationFitMatchesHandComputedValues) {
    CCalibrationData cal;
    // The compound is found by name here and by its ID, 3, further down.
    ASSERT_TRUE(m.GetCalibrationCompound(4, CString("pfoa"), cal));
    // Points (1, 2.1) (2, 3.9) (3, 6.1) (4, 7.9): Sxx = 5, Sxy = 9.8.
    EXPECT_NEAR(cal.GetFit().b, 1.96, 1e-12);
    // The means are x = 2.5 and y = 20 / 4 = 5, so the intercept is 5 - 1.96 * 2.5 = 0.1.
    EXPECT_NEAR(cal.GetFit().a, 0.1, 1e-12);
    // The residuals are 0.04, -0.12, 0.12 and -0.04, whose squares add up to 0.032. The squares of
    // y around its mean of 5 add up to 19.24.
    EXPECT_NEAR(*cal.GetFit().rSquared, 1 - 0.032 / 19.24, 1e-12);
    // The first point is calculated back through the line: (2.1 - 0.1) / 1.96 = 1.0204, about 2.04
    // % above its nominal 1.
    EXPECT_NEAR(*cal.GetResiduals()[0].deviationPercent, (2.0 / 1.96 - 1) * 100, 1e-9);
    EXPECT_NE(CString(cal.GetDescription()).Find("Response = 1.96 * x + 0.1"), -1);
    EXPECT_NE(CString(cal.GetDescription()).Find(", S/N: height / noise SD\n"), -1)
        << "the curve line says which S/N the tables show";
    EXPECT_STREQ(CCalibrationData().GetDescription(), "")
        << "a compound without a calibration has no curve line";

    // QC responses are ratios to the internal standard: 4000/1000 and
    // 4400/1000; QC_03 has no internal standard peak and is left out.
    EXPECT_EQ(m.AppendQCCaliPoints(10, 2, cal), 2);
    EXPECT_EQ(cal.GetNumberOfQCPoints(), 2);
    // Points count from 0 with the four standards first, so the QC points are 4 and 5, and 5 is
    // the second one, 4400 / 1000.
    EXPECT_DOUBLE_EQ(cal.GetPoint(5).y, 4.4);
    EXPECT_NEAR(cal.GetFit().b, 1.96, 1e-12); // QC points are not fitted

    ASSERT_TRUE(m.GetCalibrationCompound(4, 3, cal));
    EXPECT_STREQ(cal.GetDescription(), "line one\nline two");
    EXPECT_DOUBLE_EQ(cal.GetFit().a, 0.0);
}

TEST_F(DataManager, ReplicateStatisticsOfALevel) {
    CQuanDataProcessing processing;
    processing.SetDataManager(&m);
    CQuanStatsManager stats(&m, &processing);
    // The group is chosen before Reset() and the first GenerateNewStatistics(), which then works
    // on the levels of that group.
    stats.SetGroupID(10);
    stats.Reset();
    ASSERT_TRUE(stats.GenerateNewStatistics());
    EXPECT_EQ(stats.GetNumberOfStatistics(), 1);
    const CQuanStatistics* s = stats.GetCurrentStats();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->compounds.size(), 3u);
    // Compounds follow the order of the method, so index 1 is the compound with ID 2.
    const auto& pfoa = s->compounds[1];
    EXPECT_EQ(pfoa.stats.n, 3); // 2.0, 2.2, 1.8
    EXPECT_NEAR(*pfoa.stats.mean, 2.0, 1e-12);
    // The deviations are 0, 0.2 and -0.2, so the variance is 0.08 / (3 - 1) = 0.04. Dividing by n
    // would give about 0.163 and not 0.2. The relative figure is 0.2 / 2.0, or 10 %.
    EXPECT_NEAR(*pfoa.stats.sd, 0.2, 1e-12);
    EXPECT_NEAR(*pfoa.stats.rsdPercent, 10.0, 1e-9);
    EXPECT_NEAR(*pfoa.stats.biasPercent, 0.0, 1e-9);
    EXPECT_EQ(stats.GetSampleCount(), 3);
    EXPECT_FALSE(s->samples[2].concentrations[0].has_value()); // QC_03 has no IS-1 peak
    // This steps past the only level there is. Generating then fails and the compound count drops
    // to 0, so the figures of the level before are not mistaken for new ones.
    stats.IncrementStatistics();
    EXPECT_FALSE(stats.GenerateNewStatistics());
    EXPECT_EQ(stats.GetCompoundCount(), 0);
}

TEST(MatrixFactorData, CountsAndFactor) {
    CMatrixFactorData mf;
    // A side without items reports -3 and not 0, so the count must be checked before it is used as
    // a size or loop limit.
    EXPECT_EQ(mf.GetSolventCount(), -3);
    mf.AddSolventItem("s1", 100, 0);
    mf.AddSolventItem("s2", 120, 0);
    mf.AddMatrixItem("lot 1", 88, 0);
    mf.UsesIS(false);
    EXPECT_TRUE(mf.Calculate());
    EXPECT_EQ(mf.GetSolventCount(), 2);
    EXPECT_EQ(mf.GetMatrixCount(), 1);
    // The solvent mean is (100 + 120) / 2 = 110 and the matrix mean is 88, which gives a factor of
    // 0.8.
    EXPECT_NEAR(*mf.GetResult().matrixFactor, 88.0 / 110.0, 1e-12);
    CMatrixFactorData solventOnly;
    solventOnly.AddSolventItem("s1", 100, 0);
    solventOnly.Calculate();
    EXPECT_EQ(solventOnly.GetMatrixCount(), -3);
}

TEST_F(DataManager, ReportableSelection) {
    CSamplesAndCompounds sel;
    CUIntArray none;
    // Empty lists set no limit, so the selection covers every group, compound and sample that
    // passes the reporting rules.
    ASSERT_TRUE(m.GetListOfReportableSamplesAndCompound(none, none, none, sel));
    struct {
        int sample, compound;
        bool reportable;
    } cases[] = {
        {100, 2, true},  {100, 3, true},  // below its limit but always printed
        {103, 2, false}, {104, 2, false}, // below the report limit
        {102, 1, false},                  // no peak
        {101, 2, true},
    };
    for (const auto& c : cases) {
        bool found = false;
        // The entries of one sample are chained, and the walk ends at null. A sample with nothing
        // to report has no first entry, so the loop does not run.
        for (auto* e = sel.GetFirstCompoundForSpecifiedSample(c.sample); e;
             e = e->GetNextCompound()) {
            found = found || e->GetCompoundID() == c.compound;
        }
        EXPECT_EQ(found, c.reportable) << c.sample << "/" << c.compound;
    }
    // A sample drops out altogether when none of its compounds is reportable, so no heading
    // without rows needs to be printed for it.
    EXPECT_FALSE(sel.HasSampleID(104));
    EXPECT_FALSE(sel.HasSampleID(200));
    std::vector<int> samples;
    // The same selection can be walked the other way, from one compound through its samples.
    for (auto* e = sel.GetFirstSampleForSpecifiedCompound(2); e; e = e->GetNextSample()) {
        samples.push_back(e->GetSampleID());
    }
    EXPECT_EQ(samples, (std::vector<int>{100, 101, 102}));

    CUIntArray groups, positions;
    groups.Add(10);
    // The filter takes positions counted from 1, not IDs. In this method position 2 happens to be
    // the compound with ID 2.
    positions.Add(2); // the second compound only
    m.GetListOfReportableSamplesAndCompound(groups, positions, none, sel);
    EXPECT_TRUE(sel.HasCompoundID(2));
    EXPECT_FALSE(sel.HasCompoundID(1));
}

TEST_F(DataManager, ChromatogramsByTraceAndScan) {
    CQuanDataChromatograms source;
    source.SetDataManager(&m);
    CChromatograms set;
    // The result is the number of traces added by this call, not the size of the set. The set is
    // not emptied in between, so 1 + 2 + 3 makes the 6 checked below.
    EXPECT_EQ(source.GetCompoundChromatograms(100, 2, set, 0, 10, false), 1);
    EXPECT_EQ(source.GetCompoundChromatograms(100, 2, set, 0, 10, true), 2);
    source.SetGroupsFlag(true); // PFNA shares the PFCA totals group
    EXPECT_EQ(source.GetCompoundChromatograms(100, 2, set, 1, 10, false), 3);
    ASSERT_EQ(set.GetSize(), 6);
    const CQuanChromatogram* c = set.GetAt(0);
    EXPECT_EQ(c->GetType()->GetTraceNumber(), 0);
    EXPECT_STREQ(c->GetTraceDescription(), "413 > 369");
    EXPECT_EQ(c->ConvertTimeToScan(3.15f), 2);
    // A time of 9.0 still yields scan 3 and no error value, so the result alone does not tell
    // whether the time lies within the trace.
    EXPECT_EQ(c->ConvertTimeToScan(9.0f), 3);
    double lo = 0, hi = 0;
    ASSERT_TRUE(c->GetIntensityMinMax(2, 0, lo, hi));
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 150);
    double start = 0, end = 0;
    c->GetIntegrationRange(start, end);
    EXPECT_EQ(start, 3.05);
    ASSERT_EQ(c->GetPeaks().size(), 1u);
    EXPECT_EQ(c->GetPeaks()[0].GetFoundRT(), 3.1);
    // Sample 100 belongs to group 10, and asking for it under group 20 finds no trace.
    EXPECT_EQ(source.GetCompoundChromatograms(100, 2, set, 0, 20, false), 0);
}

// A chart reads the dataset's arrays rather than a copy of them where the
// dataset holds them in memory (a loaded file's stay in the file), and they
// stay while it holds them, even once the manager reads another file.
TEST_F(DataManager, ChartsShareTheLoadedTracesAndKeepThemAlive) {
    const std::string path = QR_DATASET_TEST_DATA "/small.json";
    // Loading from text keeps the points in memory, as the check on PointsInFile() below confirms.
    // The dataset that SetUp loaded from the file would not do for this test.
    m.Attach(qr::dataset::LoadDatasetFromText(qr::test::ReadFile(path), path).dataset);
    CQuanDataChromatograms source;
    source.SetDataManager(&m);
    CChromatograms set;
    ASSERT_EQ(source.GetCompoundChromatograms(100, 2, set, 0, 10, false), 1);
    const qr::dataset::Chromatogram& loaded = m.GetModel()->FindSample(100)->chromatograms[0];
    ASSERT_FALSE(loaded.PointsInFile());
    // Plain copies to compare with later, because "loaded" refers into a dataset that the manager
    // is about to give up.
    const std::vector<double> times = loaded.times;
    const std::vector<double> intensities = loaded.intensities;
    const auto shared = set.GetAt(0)->SharedTimes();
    // Equal addresses prove that the chart points at the dataset's own array. Equal contents would
    // also fit a copy.
    EXPECT_EQ(shared.get(), &loaded.times);
    EXPECT_EQ(set.GetAt(0)->SharedIntensities().get(), &loaded.intensities);

    std::string error;
    ASSERT_TRUE(m.Load(path, error)) << error;
    // The manager now holds other arrays. The old one is still owned by "shared", so its address
    // cannot have been used again for the new one.
    EXPECT_NE(&m.GetModel()->FindSample(100)->chromatograms[0].times, shared.get());
    // Reading through the old pointers still gives the old values, so a chart already built can be
    // drawn after the dataset has changed.
    EXPECT_EQ(*shared, times);
    EXPECT_EQ(*set.GetAt(0)->SharedIntensities(), intensities);
}

// The years run from 1 to 9999, the range of a four-digit year. Times before 1970 are negative
// seconds, and these ends lie far outside 32 bits, hence the 64-bit count.
TEST(UtcTime, EveryTimeTheParserTakesFormatsBackToItself) {
    for (const char* text : {"2025-12-01T09:30:00Z", "0901-01-01T00:00:00Z", "0001-02-28T23:59:59Z",
                             "9999-12-31T23:59:59Z", "1970-01-01T00:00:00Z"}) {
        int64_t seconds = 0;
        ASSERT_TRUE(qr::dataset::ParseUtcTime(text, seconds)) << text;
        // Comparing the text also checks the padding: year 1 must come back as "0001".
        EXPECT_EQ(qr::dataset::FormatUtcTime(seconds), text);
    }
}
