/*
 * Drives the demo dataset generator through its option parser, its text output and its command
 * line, and reads what it makes back through the dataset loader. The helpers demoOptions and
 * generate turn the documented arguments into JSON text; the DemoDataset fixture loads that text
 * once and shares it read-only among its tests. Those tests recompute stored results with the
 * host's own integration and calibration code, so a generated file has to agree with what the
 * program would calculate from its traces and points.
 */
#include "host/demo/DatasetGenerator.h"

#include "host/dataset/DatasetLoader.h"
#include "host/numerics/Calibration.h"
#include "host/numerics/PeakIntegration.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qr::demo {
namespace {

// The command that made examples/demo.json (docs/quantitation.md).
const std::vector<std::string> kDemoArguments = {
    "--seed", "20251201", "--groups", "2",        "--samples", "15", "--compounds",
    "8",      "--traces", "2",        "--points", "500",       "-o", "examples/demo.json"};

// The output path is parsed but dropped, since the tests take the text in memory. EXPECT is used
// because gtest's ASSERT macros return without a value and so cannot stand in a function that
// returns one.
GeneratorOptions demoOptions() {
    GeneratorOptions options;
    std::string path, error;
    EXPECT_TRUE(ParseGeneratorArguments(kDemoArguments, options, path, error)) << error;
    return options;
}

// A refusal is recorded as a test failure with the generator's message, and whatever text there is
// still goes back to the caller.
std::string generate(const GeneratorOptions& options) {
    std::string text, error;
    EXPECT_TRUE(GenerateDatasetText(options, text, error)) << error;
    return text;
}

TEST(DatasetGenerator, SameOptionsGiveTheSameBytes) {
    GeneratorOptions options{5, 1, 6, 3, 2, 60};
    const std::string first = generate(options);
    EXPECT_EQ(generate(options), first);
    // The seed alone changes here, so a difference in the text shows that it reaches the generated
    // data.
    options.seed = 6;
    EXPECT_NE(generate(options), first);
}

TEST(DatasetGenerator, CommittedDemoIsReproduced) {
    const std::string committed = test::ReadFile(test::SourceDir() + "/examples/demo.json");
    // Stops on an unreadable or empty file, which would otherwise be reported as a generator that
    // no longer matches.
    ASSERT_FALSE(committed.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message below; EXPECT_EQ
    // would print both whole datasets.
    EXPECT_TRUE(generate(demoOptions()) == committed)
        << "examples/demo.json differs from what its documented command makes";
}

TEST(DatasetGenerator, OutputLoadsForOddSizes) {
    const GeneratorOptions cases[] = {
        {1, 1, 1, 1, 1, 2},    {2, 1, 2, 1, 1, 50},  {3, 3, 1, 5, 3, 20},
        {4, 1, 40, 12, 4, 80}, {9, 2, 5, 2, 16, 30},
    };
    for (const auto& o : cases) {
        const auto loaded = dataset::LoadDatasetFromText(generate(o), "generated.json");
        // Fatal, because the checks after it dereference the loaded dataset.
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(static_cast<int>(loaded.dataset->groups.size()), o.groups);
        EXPECT_EQ(static_cast<int>(loaded.dataset->groups[0].samples.size()), o.samples);
        EXPECT_EQ(static_cast<int>(loaded.dataset->methods[0].compounds.size()), o.compounds);
        // Each compound has one chromatogram per trace: 3 compounds with 2 traces make 6. The
        // counts are read from the first group, sample and method.
        EXPECT_EQ(static_cast<int>(loaded.dataset->groups[0].samples[0].chromatograms.size()),
                  o.compounds * o.traces);
    }
}

class DemoDataset : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite, so the demo is generated and parsed
    // a single time. The pointer is to const, which keeps one test from changing what the next one
    // reads.
    static void SetUpTestSuite() {
        auto loaded = dataset::LoadDatasetFromText(generate(demoOptions()), "demo.json");
        ASSERT_TRUE(loaded) << loaded.error;
        s_dataset = loaded.dataset;
    }
    static std::shared_ptr<const dataset::Dataset> s_dataset;
};
std::shared_ptr<const dataset::Dataset> DemoDataset::s_dataset;

TEST_F(DemoDataset, PeaksAreTheIntegralsOfTheirChromatograms) {
    int checked = 0;
    for (const auto& group : s_dataset->groups) {
        for (const auto& sample : group.samples) {
            for (const auto& peak : sample.peaks) {
                const dataset::Chromatogram* trace = nullptr;
                for (const auto& c : sample.chromatograms) {
                    // A peak is tied to its chromatogram by compound and trace number together,
                    // and of the chromatograms that share both, the one with ion 0 is taken.
                    if (c.compound == peak.compound && c.trace == peak.trace && c.ion == 0) {
                        trace = &c;
                        break;
                    }
                }
                ASSERT_NE(trace, nullptr);
                // Integrates again between the bounds stored with the chromatogram, so the stored
                // area and height are checked against the very points a reader of the file would
                // see.
                const auto integral =
                    numerics::IntegratePeak(trace->times, trace->intensities,
                                            trace->integrationStart, trace->integrationEnd);
                ASSERT_TRUE(integral);
                // A value rounded to two decimals is off by at most 0.005, which fits within this
                // tolerance.
                EXPECT_NEAR(peak.area, integral->area, 0.006);
                EXPECT_NEAR(peak.height, integral->height, 0.006);
                EXPECT_GE(peak.rt, trace->integrationStart);
                EXPECT_LE(peak.rt, trace->integrationEnd);
                ++checked;
            }
        }
    }
    // Keeps the test from passing on a dataset with hardly any peaks. The demo's 2 groups, 15
    // samples, 8 compounds and 2 traces give 480 combinations, so well under half of them must
    // have a peak.
    EXPECT_GT(checked, 200);
}

// Follows the path from calibration points to concentration: fit the curve from the stored points,
// form each sample's response, read the curve backwards and compare with the stored result.
TEST_F(DemoDataset, ConcentrationsComeFromTheCalibration) {
    const auto& method = s_dataset->methods[0];
    int checked = 0;
    for (const auto& group : s_dataset->groups) {
        const auto* calibration = s_dataset->FindCalibration(group.calibration);
        ASSERT_NE(calibration, nullptr);
        for (const auto& cal : calibration->compounds) {
            std::vector<numerics::CalibrationPoint> points;
            for (const auto& p : cal.points) {
                // The excluded mark goes along with the point, so the fit is given the same
                // selection as the dataset records.
                points.push_back({p.x, p.y, p.excluded});
            }
            const auto fit = numerics::FitCalibration(points, cal.fit);
            ASSERT_TRUE(fit.IsValid()) << fit.message;
            EXPECT_GT(*fit.rSquared, 0.98) << cal.name;
            const auto* compound = method.FindCompound(cal.id);
            for (const auto& sample : group.samples) {
                const auto* peak = sample.FindPeak(cal.id, 0);
                // A sample may lack a peak for this compound; it is passed over, and the count at
                // the end guards against too many such gaps.
                if (!peak) {
                    continue;
                }
                double response = peak->Response();
                // A compound that names an internal standard is quantified by ratio, using the
                // first standard listed. A response of 500 against a standard of 250 enters the
                // curve as 2.
                if (!compound->istd.empty()) {
                    // Heights are divided by heights, areas by areas.
                    const auto* standard = sample.FindPeak(compound->istd[0], 0);
                    response /= peak->rah == 1 ? standard->height : standard->area;
                }
                const auto conc = fit.Concentration(response);
                ASSERT_TRUE(conc);
                // Stored as precisely as the calibration points (10 digits), so
                // the report's rounding is the rounding of the curve's value.
                EXPECT_NEAR(peak->conc, *conc, 1e-9 * std::fabs(*conc) + 1e-12)
                    << sample.rawFile << " " << cal.name;
                // Restricted to samples of type 2 that carry an expected amount, without the \"QC
                // Low\" level. For a nominal 80 the stored result must lie from 68 to 92.
                if (peak->expectedConc && sample.type == 2 && sample.level != "QC Low") {
                    // Mid and high QCs recover their nominal amount within 15 %.
                    EXPECT_NEAR(peak->conc, *peak->expectedConc, 0.15 * *peak->expectedConc)
                        << sample.rawFile << " " << cal.name;
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(DemoDataset, HoldsEveryKindOfSampleAndRecordSection) {
    std::set<int> types;
    for (const auto& sample : s_dataset->groups[0].samples) {
        types.insert(sample.type);
        for (const char* marker : {"-- HEADER --",      "-- END HEADER --",
                                   "-- CALIBRATION --", "-- END CALIBRATION --",
                                   "-- TUNE --",        "-- END TUNE --",
                                   "-- MS --",          "-- END MS --",
                                   "-- FUNCTION --",    "-- END FUNCTION --",
                                   "-- INLET --",       "-- END INLET --",
                                   "-- FRACTION --",    "-- END FRACTION --",
                                   "-- PUMP --",        "-- END PUMP --",
                                   "-- AUTOSAMPLER --", "-- END AUTOSAMPLER --",
                                   "-- DETECTOR --",    "-- END DETECTOR --",
                                   "-- GC --",          "-- END GC --"}) {
            // The line breaks on both sides require the marker to fill a line of its own; one in
            // the middle of a line does not count.
            EXPECT_NE(sample.experiment.find(std::string("\n") + marker + "\n"), std::string::npos)
                << marker;
        }
    }
    // Compared as whole sets, so an additional type fails just as a missing one does. The samples
    // come from the first group.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 7}));
    EXPECT_FALSE(s_dataset->audit.empty());
}

// Each sample acquired and its results checked, the extra entries on top,
// the trail in time order and the last entry the dataset's last change.
TEST(DatasetGenerator, AuditTrailHasAnEntryPerSampleAndTheExtraOnes) {
    struct Case {
        int groups;
        int samples;
        int extra;
    };
    for (const Case& c : {Case{2, 15, 0}, Case{1, 3, 0}, Case{2, 4, 1000}}) {
        GeneratorOptions o;
        o.groups = c.groups;
        o.samples = c.samples;
        o.compounds = 3;
        o.traces = 1;
        o.points = 20;
        o.extraAuditEntries = c.extra;
        const auto loaded = dataset::LoadDatasetFromText(generate(o), "generated.json");
        ASSERT_TRUE(loaded) << loaded.error;
        const std::vector<dataset::AuditEntry>& audit = loaded.dataset->audit;
        std::map<std::string, int> actions;
        for (const auto& entry : audit) {
            // Indexing creates a missing action with count 0, so the cases without extra entries
            // can compare \"Results viewed\" with 0 below.
            ++actions[entry.action];
        }
        // Groups times samples: 2 groups of 15 must give 30 acquired and 30 reviewed entries.
        const int samples = c.groups * c.samples;
        EXPECT_EQ(actions["Sample acquired"], samples);
        EXPECT_EQ(actions["Results reviewed"], samples);
        EXPECT_EQ(actions["Results viewed"], c.extra);
        // The comparison is strict, so entries with equal times still count as sorted.
        EXPECT_TRUE(std::is_sorted(audit.begin(), audit.end(),
                                   [](const auto& a, const auto& b) { return a.time < b.time; }));
        EXPECT_EQ(audit.back().action, "File signed");
        EXPECT_EQ(loaded.dataset->modified, audit.back().time);
    }
    GeneratorOptions o;
    o.extraAuditEntries = -1;
    EXPECT_EQ(ValidateOptions(o), "--audit must be from 0 to 10000000, not -1");
}

// Runs the built tool as a separate process. Status 0 goes with a written file, 2 with arguments
// it refuses and 1 with an output path whose folder does not exist.
TEST(DatasetGenerator, CommandLine) {
    struct Case {
        std::string arguments;
        int status;
    };
    test::TempDir dir;
    // The refused cases that name an output all name b.json, so one check at the end covers them.
    // Two others are incomplete: one has no output path, the other no value after its option.
    const Case cases[] = {
        {"--groups 1 --samples 2 --compounds 2 --traces 1 --points 10 -o " + dir.file("a.json"), 0},
        {"--groups 1", 2},
        {"--groups x -o " + dir.file("b.json"), 2},
        {"--points 1 -o " + dir.file("b.json"), 2},
        {"--audit -2 -o " + dir.file("b.json"), 2},
        {"--samples 2 --points 10 --audit 5 -o " + dir.file("d.json"), 0},
        {"--colour red -o " + dir.file("b.json"), 2},
        {"--seed", 2},
        {"--samples 2 -o " + dir.path() + "/missing/c.json", 1},
    };
    for (const auto& c : cases) {
        int status = -1;
        // Standard error is merged into the captured output, so the usage text is found whichever
        // stream it is printed to.
        const std::string output = test::RunCommand(
            std::string(QR_GENERATE_DATASET) + " " + c.arguments + " 2>&1", &status);
        EXPECT_EQ(status, c.status) << c.arguments << "\n" << output;
        if (c.status == 2) {
            EXPECT_NE(output.find("usage: qr_generate_dataset"), std::string::npos) << c.arguments;
        }
    }
    EXPECT_TRUE(dataset::LoadDataset(dir.file("a.json")));
    // Arguments must be judged before the output is opened, or a refused command would leave this
    // file behind.
    EXPECT_FALSE(test::FileExists(dir.file("b.json")));
}

} // namespace
} // namespace qr::demo
