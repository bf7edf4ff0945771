// The targeted import on a fixture of known Gaussian peaks (areas, fit and
// concentrations against values worked out by hand) and on the real
// SmartPeak run with its transition list, calibration and sample list.
#include "host/import/targeted/TargetedDataset.h"
#include "tests/host/import/targeted/TargetedFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace qr::targeted {
namespace {

using test::AnalyticArea;
using test::Runs;

// Runs ImportTargeted on mzML runs and checks the dataset it builds: peaks, curves,
// concentrations, sample details and refusals. The fixture tests share one synthetic experiment of
// Gaussian peaks, whose areas and ratios can be computed independently; the other tests write
// their own small tables or use the real run. Peaks and traces are addressed by compound ID and
// trace number, with 0 for the quantifier and 1 for its qualifier. The lookup helpers return
// references into the dataset and throw when nothing fits, which ends the test as failed, so the
// import result must outlive what they return.
const dataset::Sample& sampleNamed(const dataset::Dataset& d, const std::string& file) {
    for (const dataset::Group& g : d.groups) {
        for (const dataset::Sample& s : g.samples) {
            if (s.rawFile == file) {
                return s;
            }
        }
    }
    throw std::runtime_error("no sample " + file);
}

// Unlike FindPeak, which gives null where a run shows no peak, this throws: a trace is expected
// for each monitored ion even when it is all zeros.
const dataset::Chromatogram& traceOf(const dataset::Sample& s, int compound, int trace) {
    for (const dataset::Chromatogram& c : s.chromatograms) {
        if (c.compound == compound && c.trace == trace) {
            return c;
        }
    }
    throw std::runtime_error("no trace");
}

// Compound IDs follow the targets table: A 1, IS 2, B 3.
constexpr int kA = 1, kIS = 2, kB = 3;

// GoogleTest builds a new object for each test, so each one writes and imports the experiment
// afresh and cannot see changes made by another.
class TargetedFixture : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use m_import without
    // checking the import again.
    void SetUp() override {
        m_runs = test::WriteExperiment(m_dir);
        TargetedRequest request;
        request.targets = m_dir.file("targets.csv");
        request.samples = m_dir.file("samples.csv");
        request.runs = m_runs;
        std::string error;
        ASSERT_TRUE(ImportTargeted(request, m_import, error)) << error;
    }

    qr::test::TempDir m_dir;
    std::vector<std::string> m_runs;
    TargetedImport m_import;
};

TEST_F(TargetedFixture, AreasAreTheGaussiansIntegralsOverTheFoundRange) {
    for (const test::Run& r : Runs()) {
        const dataset::Sample& s = sampleNamed(m_import.dataset, r.file);
        // Only the first entry names std::tuple; the others take their type from it, so each needs
        // two ints followed by two doubles.
        for (const auto& [compound, trace, height, rt] :
             {std::tuple{kA, 0, r.heightA, 2.0},
              {kA, 1, r.heightA * test::kQualifierShare, 2.0},
              {kIS, 0, test::kStandardHeight, 2.0},
              {kB, 0, r.heightB, 3.0}}) {
            const dataset::Peak* p = s.FindPeak(compound, trace);
            // The exact comparison holds because the blank's heights are literal zeros, and half
            // of zero is still zero. The blank's internal standard keeps its height of 1000 and
            // goes on to the checks below.
            if (height == 0) {
                EXPECT_EQ(p, nullptr) << r.file << " " << compound; // a trace of zeros
                continue;
            }
            ASSERT_NE(p, nullptr) << r.file << " " << compound;
            const dataset::Chromatogram& c = traceOf(s, compound, trace);
            const double a = c.integrationStart, b = c.integrationEnd;
            // The trapezoid rule's own error at the range's ends, h²/12 of
            // the slopes' difference, is 4e-6 of the area here.
            EXPECT_NEAR(p->area, AnalyticArea(height, rt, a, b), 1e-5 * p->area) << r.file;
            // The range reaches the thousandth of the apex: nearly all of the peak.
            EXPECT_NEAR(p->area, height * test::kSigma * std::sqrt(2 * M_PI), 4e-3 * p->area);
            // The mean of the two ends is the straight baseline's value at the middle of the
            // range, which is under the apex when the range is symmetric.
            const double baseline =
                (test::Gaussian(height, rt, a) + test::Gaussian(height, rt, b)) / 2;
            EXPECT_NEAR(p->height, height - baseline, 1e-6 * height);
            // Such a tight limit works because both apexes fall on a sampled point: 2.0 / 0.005 is
            // point 400 and 3.0 / 0.005 is point 600.
            EXPECT_NEAR(p->rt, rt, 1e-9);
        }
    }
}

TEST_F(TargetedFixture, CurvesAreFittedByLeastSquaresOverTheResponseRatios) {
    ASSERT_EQ(m_import.dataset.calibrations.size(), 1u);
    const dataset::Calibration& cal = m_import.dataset.calibrations.front();
    EXPECT_EQ(cal.title, "Fitted from the standards of batch 1");
    ASSERT_EQ(cal.compounds.size(), 2u); // the internal standard has no curve
    const dataset::CalibrationCompound& a = cal.compounds[0];
    EXPECT_EQ(a.id, kA);
    // Only the four standards give points. The QC has a concentration too, but stays out of the
    // curve.
    ASSERT_EQ(a.points.size(), 4u);
    // A's peaks have the standard's shape, so the area ratio is the height
    // ratio: 0.15, 0.23, 0.52, 1.03 at 1, 2, 5 and 10.
    const double x[] = {1, 2, 5, 10}, y[] = {0.15, 0.23, 0.52, 1.03};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.points[i].x, x[i]);
        EXPECT_NEAR(a.points[i].y, y[i], 1e-7);
        EXPECT_EQ(a.points[i].level, "STD " + std::to_string(i + 1));
    }
    // By hand: mean x 4.5, mean y 0.4825, Sxx 49, Sxy 4.825.
    const double slope = 4.825 / 49, intercept = 0.4825 - 4.5 * slope;
    // The record is checked through its stored points and fit options, so fitting them again has
    // to give the same line.
    const numerics::CalibrationFit fit = numerics::FitCalibration({{x[0], a.points[0].y},
                                                                   {x[1], a.points[1].y},
                                                                   {x[2], a.points[2].y},
                                                                   {x[3], a.points[3].y}},
                                                                  a.fit);
    // In the fit b is the slope and a the intercept.
    EXPECT_NEAR(fit.b, slope, 1e-7);
    EXPECT_NEAR(fit.a, intercept, 1e-7);

    // Concentrations read off it: the unknown's ratio 0.4, the QC's 0.43.
    const auto concOf = [&](const char* file, int compound) {
        return sampleNamed(m_import.dataset, file).FindPeak(compound, 0)->conc;
    };
    // (0.4 - 0.03939) / 0.09847 is about 3.662.
    EXPECT_NEAR(concOf("unknown.mzML", kA), (0.4 - intercept) / slope, 1e-5);
    EXPECT_NEAR(concOf("qc.mzML", kA), (0.43 - intercept) / slope, 1e-5);
    // A standard is read back off the curve like any other sample: about 4.881 here, not its
    // nominal 5.
    EXPECT_NEAR(concOf("std3.mzML", kA), (0.52 - intercept) / slope, 1e-5);
    // B has no internal standard: its areas lie on a line through the
    // origin, 50 per unit of height, so the unknown's 175 is 3.5.
    EXPECT_EQ(cal.compounds[1].id, kB);
    EXPECT_NEAR(concOf("unknown.mzML", kB), 3.5, 1e-5);
    EXPECT_NEAR(concOf("qc.mzML", kB), 4.0, 1e-5);
    EXPECT_EQ(m_import.fittedCurves, 2u);
    EXPECT_EQ(m_import.givenCurves, 0u);
}

TEST_F(TargetedFixture, SamplesCarryTheirTablesTypesLevelsAndTraces) {
    const dataset::Dataset& d = m_import.dataset;
    ASSERT_EQ(d.groups.size(), 1u);
    EXPECT_EQ(d.groups[0].name, "batch 1");
    ASSERT_EQ(d.groups[0].samples.size(), Runs().size());
    // In the order of Runs(): four standards are 1, the QC 2, the unknown 0 and the blank 4.
    const int types[] = {1, 1, 1, 1, 2, 0, 4};
    for (std::size_t i = 0; i < Runs().size(); ++i) {
        const dataset::Sample& s = d.groups[0].samples[i];
        EXPECT_EQ(s.rawFile, Runs()[i].file);
        EXPECT_EQ(s.type, types[i]);
        EXPECT_EQ(s.level, Runs()[i].level);
        EXPECT_EQ(s.chromatograms.size(), 4u); // every ion's trace, peak or not
        const dataset::Chromatogram& c = traceOf(s, kA, 1);
        EXPECT_EQ(c.description, "300.1 > 150.1");
        EXPECT_EQ(c.times.size(), std::size_t(test::kPoints));
        EXPECT_DOUBLE_EQ(c.times.back(), 4.0); // seconds in the file, minutes here
        const dataset::Peak* a = s.FindPeak(kA, 0);
        // Runs() marks a missing concentration with -1. The QC passes this test as well as the
        // standards, so its peak must carry the expected 4.
        if (Runs()[i].concentration > 0) {
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->expectedConc, Runs()[i].concentration);
        } else if (a) {
            EXPECT_FALSE(a->expectedConc);
        }
    }
    const dataset::Method& m = d.methods.front();
    EXPECT_EQ(m.compounds[0].istd, std::vector<int>{kIS});
    EXPECT_EQ(m.compounds[1].type, "Internal Standard");
    EXPECT_EQ(m.compounds[0].trace, "m/z 300.1 > 200.1");
    EXPECT_EQ(m.compounds[0].units, "ng/mL");
    EXPECT_EQ(m.compounds[0].fields.at(320), "fitted from the group's standards");
    // The qualifier's ion ratio is its share of the quantifier's height.
    const dataset::Sample& unknown = sampleNamed(d, "unknown.mzML");
    // Both peaks have the same width and retention time, so their areas stand in the ratio of
    // their heights, 0.5.
    EXPECT_NEAR(unknown.FindPeak(kA, 1)->area / unknown.FindPeak(kA, 0)->area,
                test::kQualifierShare, 1e-6);
}

TEST(TargetedImport, WithoutASamplesTableEachRunIsAnUnknownNamedAfterItsFile) {
    qr::test::TempDir dir;
    const std::vector<std::string> runs = test::WriteExperiment(dir);
    TargetedRequest request;
    request.targets = dir.file("targets.csv");
    // Given in the reverse of the order they were written, which shows that the samples follow the
    // request.
    request.runs = {runs[5], runs[0]};
    TargetedImport imported;
    std::string error;
    ASSERT_TRUE(ImportTargeted(request, imported, error)) << error;
    ASSERT_EQ(imported.dataset.groups.size(), 1u);
    const auto& samples = imported.dataset.groups[0].samples;
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].sampleId, "unknown");
    EXPECT_EQ(samples[1].sampleId, "std1");
    // The run was written as a standard, but without the table nothing says so.
    EXPECT_EQ(samples[1].type, 0);
    // No standards and no calibration table: the analytes' records have no
    // points, so the summaries flag them NOCAL rather than print a 0.
    ASSERT_EQ(imported.dataset.calibrations.size(), 1u);
    const dataset::Calibration& cal = imported.dataset.calibrations[0];
    EXPECT_EQ(cal.title, "None: no standards and no calibration table");
    EXPECT_EQ(imported.dataset.groups[0].calibration, cal.id);
    ASSERT_EQ(cal.compounds.size(), 2u);
    EXPECT_EQ(cal.compounds[0].id, kA);
    EXPECT_EQ(cal.compounds[1].id, kB);
    EXPECT_TRUE(cal.compounds[0].points.empty());
    EXPECT_EQ(imported.dataset.methods[0].compounds[0].fields.count(320), 0u);
}

TEST(TargetedImport, RefusalsNameTheFileAndLine) {
    qr::test::TempDir dir;
    const std::vector<std::string> runs = test::WriteExperiment(dir);
    qr::test::WriteFile(dir.file("far.csv"), "compound,precursor_mz,product_mz\n"
                                             "A,300.1,200.1\n"
                                             "C,400,300\n");
    qr::test::WriteFile(dir.file("cal.csv"),
                        "IS_name,component_name,feature_name,concentration_units,"
                        "transformation_model,transformation_model_param_slope,"
                        "transformation_model_param_intercept\n"
                        ",Z,peak_apex_int,uM,linear,2,1\n");
    qr::test::WriteFile(dir.file("short.csv"), "file,name,type\nstd1.mzML,s1,standard\n");
    struct Case {
        // An empty samples or calibration name leaves that part of the request unset. The targets
        // table is always given.
        std::string targets, samples, calibration;
        std::vector<std::string> runs;
        std::string says;
    } cases[] = {
        {"far.csv",
         "",
         "",
         {runs[0]},
         "far.csv:3: compound \"C\" quantifier 400 > 300 matches no chromatogram of " + runs[0] +
             " within 0.00075 m/z"},
        {"targets.csv",
         "samples.csv",
         "",
         {dir.file("gone.mzML")},
         dir.file("gone.mzML") + ": no such file"},
        {"targets.csv",
         "short.csv",
         "",
         {runs[0]},
         "short.csv:2: the standard has no concentration"},
        {"targets.csv",
         "",
         "cal.csv",
         {runs[0]},
         "cal.csv:2: component \"Z\" is not a compound of"},
        {"targets.csv", "samples.csv", "", {runs[0], dir.file("other.mzML")}, ""},
        {"targets.csv",
         "stem.csv",
         "",
         {runs[0], dir.file("std1")},
         "stem.csv:2: the row names two of the runs given, " + runs[0] + " and " +
             dir.file("std1")},
        {"targets.csv", "", "", {runs[0], runs[0]}, runs[0] + ": the run is given twice"},
    };
    // This run has to exist, or the refusal would be about a missing file rather than a missing
    // row in samples.csv.
    qr::test::WriteFile(dir.file("other.mzML"), test::SrmRun(test::IonsOf(1, 1)));
    // Together with std1.mzML this gives two runs that the row "std1" in stem.csv fits equally
    // well, one by its full name and one by its name without the extension.
    qr::test::WriteFile(dir.file("std1"), test::SrmRun(test::IonsOf(1, 1)));
    qr::test::WriteFile(dir.file("stem.csv"), "file,type\nstd1,unknown\n");
    // Fills in the case left blank above, found by its position: the index has to move with it if
    // cases are added before it. An empty text would be found in whatever error came back.
    cases[4].says = dir.file("samples.csv") + ": no row names the run " + dir.file("other.mzML");
    for (const Case& c : cases) {
        TargetedRequest request;
        request.targets = dir.file(c.targets);
        if (!c.samples.empty()) {
            request.samples = dir.file(c.samples);
        }
        if (!c.calibration.empty()) {
            request.calibration = dir.file(c.calibration);
        }
        request.runs = c.runs;
        TargetedImport imported;
        std::string error;
        EXPECT_FALSE(ImportTargeted(request, imported, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(TargetedImport, ATraceTheDatasetCannotHoldIsRefusedWithItsPlace) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("a.csv"), "compound,precursor_mz,product_mz\nA,300.1,200.1\n");
    using mzml::test::Cv;
    // The windows fit compound A exactly, so matching succeeds and the refusal can only come from
    // the times or intensities.
    const std::string windows = Cv("MS:1001473") + "<precursor><isolationWindow>" +
                                Cv("MS:1000827", "300.1") +
                                "</isolationWindow></precursor><product><isolationWindow>" +
                                Cv("MS:1000827", "200.1") + "</isolationWindow></product>";
    struct Case {
        std::vector<double> seconds, intensities;
        // Positions in these messages count from 1: in 0, 60, 30 the third time is the one that
        // goes back.
        const char* says;
    } cases[] = {
        {{0, 60, 30}, {1, 5, 1}, "time 3 is before the one before it"},
        {{-6, 0, 6}, {1, 5, 1}, "time 1 is not a time of 0 or more"},
        {{0, 6, 12}, {1, NAN, 1}, "intensity 2 is not a finite number"},
    };
    for (const Case& c : cases) {
        qr::test::WriteFile(
            dir.file("run.mzML"),
            mzml::test::MzmlAround(
                mzml::test::ChromatogramXml("srm", 3, windows,
                                            mzml::test::PlainArrays(c.seconds, c.intensities)),
                1));
        TargetedRequest request;
        request.targets = dir.file("a.csv");
        request.runs = {dir.file("run.mzML")};
        TargetedImport imported;
        std::string error;
        EXPECT_FALSE(ImportTargeted(request, imported, error));
        // The whole message is compared, so the 5 depends on how many lines MzmlAround writes
        // before the chromatogram and changes with that helper.
        EXPECT_EQ(error, dir.file("run.mzML") + ":5: chromatogram \"srm\": " + c.says);
    }
}

const std::string kSmartPeak = std::string(QR_MZML_DATA) + "/smartpeak-mrm-unknowns/";

TEST(TargetedImport, TheSmartPeakRunUsesItsGivenCalibration) {
    TargetedRequest request;
    request.targets = kSmartPeak + "traML.csv";
    request.samples = kSmartPeak + "sequence.csv";
    request.calibration = kSmartPeak + "quantitationMethods.csv";
    request.runs = {kSmartPeak + "170808_Jonathan_yeast_Sacc1_1x.mzML"};
    TargetedImport imported;
    std::string error;
    ASSERT_TRUE(ImportTargeted(request, imported, error)) << error;
    const dataset::Dataset& d = imported.dataset;
    // 235 quantifying transitions; the 89 others are their qualifiers.
    ASSERT_EQ(d.methods.front().compounds.size(), 235u);
    ASSERT_EQ(d.groups.size(), 1u);
    EXPECT_EQ(d.groups[0].name, "group1");
    ASSERT_EQ(d.groups[0].samples.size(), 1u);
    const dataset::Sample& s = d.groups[0].samples[0];
    // The name comes from the run given, with its extension; the sequence lists it without one.
    EXPECT_EQ(s.rawFile, "170808_Jonathan_yeast_Sacc1_1x.mzML");
    EXPECT_EQ(s.chromatograms.size(), 324u);
    // The sequence's other two runs are not given: left out, with their lines.
    ASSERT_EQ(imported.warnings.size(), 2u);
    EXPECT_NE(imported.warnings[0].find("sequence.csv:3: run \"170808_Jonathan_yeast_Sacc2_1x\""),
              std::string::npos);
    EXPECT_EQ(imported.givenCurves, 28u);
    EXPECT_EQ(imported.fittedCurves, 0u);
    ASSERT_EQ(d.calibrations.size(), 1u);
    EXPECT_EQ(d.calibrations[0].title, "As given in quantitationMethods.csv (no standards)");
    // The analytes the table leaves out (235 compounds, 28 curves, 24
    // internal standards) have records without points: NOCAL.
    EXPECT_EQ(d.calibrations[0].compounds.size(), 235u - 28u - 24u);

    // arg-L Light over its Heavy standard: heights (peak_apex_int), read
    // off response = 5.00909 + 1.21108 x; the standard's units are uM.
    std::map<std::string, const dataset::Compound*> byName;
    for (const dataset::Compound& c : d.methods.front().compounds) {
        byName[c.name] = &c;
    }
    const dataset::Compound& light = *byName.at("arg-L.arg-L_1.Light");
    const dataset::Compound& heavy = *byName.at("arg-L.arg-L_1.Heavy");
    EXPECT_EQ(light.istd, std::vector<int>{heavy.id});
    EXPECT_EQ(light.units, "uM");
    EXPECT_EQ(heavy.type, "Internal Standard");
    EXPECT_EQ(light.fields.at(320),
              "given: response = 5.00909 + 1.21108 x (height ratio; quantitationMethods.csv:2)");
    const dataset::Peak* p = s.FindPeak(light.id, 0);
    const dataset::Peak* is = s.FindPeak(heavy.id, 0);
    // Both peaks are needed: the concentration below divides one height by the other.
    ASSERT_TRUE(p && is);
    EXPECT_EQ(p->rah, 1);
    EXPECT_EQ(is->rah, 1);
    // The given line solved for x: a height ratio of 6.22017 would give 1, and a ratio below
    // 5.00909 a negative concentration.
    EXPECT_NEAR(p->conc, (p->height / is->height - 5.00909) / 1.21108, 1e-9);
    // asn-L's second Light transition is the qualifier of its first.
    const dataset::Compound& asn = *byName.at("asn-L.asn-L_1.Light");
    // A qualifier is no compound of its own; it is reached as trace 1 of its quantifier.
    EXPECT_EQ(byName.count("asn-L.asn-L_2.Light"), 0u);
    EXPECT_EQ(traceOf(s, asn.id, 1).description, "131 > 95");
}

} // namespace
} // namespace qr::targeted
