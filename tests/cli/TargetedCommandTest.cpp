// quanreport import --targets as a user runs it: the real SmartPeak run and
// the Gaussian fixture imported and printed as a targeted report, and the
// refusals, each naming the file and line.
#include "host/dataset/DatasetLoader.h"
#include "tests/cli/CliProgram.h"
#include "tests/host/import/targeted/TargetedFixture.h"

#include <cstdio>
#include <gtest/gtest.h>

using qr::test::CliProgram;
using qr::test::RunResult;

namespace {

std::string smartPeak(const std::string& name) {
    return qr::test::SourceDir() + "/tests/host/import/mzml/data/smartpeak-mrm-unknowns/" + name;
}

std::string chartSections() {
    return qr::test::SourceDir() + "/examples/chart-sections.ini";
}

// Gives a number the two decimals with which the report prints it, so that a computed value can be
// searched for in the page text.
std::string fixed2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Joins the text of the pages, which are numbered from 1, so that a search does not depend on the
// page where a section lands. A phrase broken across two pages would not be found.
std::string allPages(const std::string& pdf) {
    std::string text;
    for (int page = 1; page <= qr::test::PdfPageCount(pdf); ++page) {
        text += qr::test::PdfPageText(pdf, page);
    }
    return text;
}

TEST(TargetedCommand, TheSmartPeakRunPrintsATargetedReport) {
    CliProgram cli;
    const RunResult imported =
        cli.Run({"import", "--targets", smartPeak("traML.csv"), "--samples",
                 smartPeak("sequence.csv"), "--calibration", smartPeak("quantitationMethods.csv"),
                 smartPeak("170808_Jonathan_yeast_Sacc1_1x.mzML"), "-o", "run.json"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // With no standards among the samples no curve can be fitted, so the 28 curves come from the
    // calibration file as they stand.
    EXPECT_EQ(imported.out, "run.json: 1 samples in 1 groups, 235 compounds, 284 peaks; 0 curves "
                            "fitted from standards, 28 as given\n");
    EXPECT_NE(imported.err.find("sequence.csv:4: run \"170808_Jonathan_yeast_Sacc3_1x\" is not "
                                "given; the sample is left out\n"),
              std::string::npos)
        << imported.err;

    // The imported file is read back with the loader so that the concentration expected on the
    // page comes from the dataset itself and not from a number copied into the test.
    const auto loaded = qr::dataset::LoadDataset(cli.WorkFile("run.json"));
    ASSERT_TRUE(loaded) << loaded.error;
    const qr::dataset::Sample& sample = loaded.dataset->groups[0].samples[0];
    // The pointer is checked before use because a sample may lack a peak for a compound. Compound
    // 2 lies within the selection 1-2 printed below, so its page is in the report.
    const qr::dataset::Peak* light = sample.FindPeak(2, 0); // arg-L.arg-L_1.Light
    ASSERT_NE(light, nullptr);

    // Compound pages of arg-L's standard and light form: traces, peaks,
    // the calibration it used and the concentration read off it.
    const RunResult printed =
        cli.Run({"print", "run.json", "-f", chartSections(), "-c", "1-2", "--pdf", "-o", "pdf"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const std::string text = allPages(cli.WorkFile("pdf/run.pdf"));
    EXPECT_NE(text.find("Calibration: As given in quantitationMethods.csv (no standards)"),
              std::string::npos);
    EXPECT_NE(text.find("arg-L.arg-L_1.Light 173 > 131"), std::string::npos);
    EXPECT_NE(text.find("Integrated 0.91 to 1.07 min"), std::string::npos) << text;
    // The concentration is matched as rounded text, so this ties the printed page to the stored
    // value to two decimals.
    EXPECT_NE(text.find(fixed2(light->conc)), std::string::npos) << text;
}

TEST(TargetedCommand, TheFixturePrintsItsCurveAndConcentrations) {
    CliProgram cli;
    qr::test::TempDir dir;
    // Only the file names are formed here. The files come into being when WriteExperiment runs in
    // the loop below, which is before the program starts.
    std::vector<std::string> args = {"import", "--targets", dir.file("targets.csv"), "--samples",
                                     dir.file("samples.csv")};
    // WriteExperiment is called once, writes the experiment into the folder and returns the run
    // files, which become the positional arguments of the import.
    for (const std::string& run : qr::targeted::test::WriteExperiment(dir)) {
        args.push_back(run);
    }
    args.insert(args.end(), {"-o", "fixture.json"});
    const RunResult imported = cli.Run(args);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "fixture.json: 7 samples in 1 groups, 3 compounds, 25 peaks; 2 curves "
                            "fitted from standards, 0 as given\n");
    // The sample list and the runs match here, so unlike in the SmartPeak run nothing is reported
    // as left out.
    EXPECT_EQ(imported.err, "");

    const RunResult printed =
        cli.Run({"print", "fixture.json", "-f", chartSections(), "--pdf", "-o", "pdf"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const std::string text = allPages(cli.WorkFile("pdf/fixture.pdf"));
    EXPECT_NE(text.find("Calibration: Fitted from the standards of batch 1"), std::string::npos);
    // The unknown's A by hand: ratio 0.4 on y = a + b·x, b = 4.825/49.
    const double slope = 4.825 / 49, intercept = 0.4825 - 4.5 * slope;
    // In numbers: b is about 0.09847 and a is 0.4825 - 4.5 × 0.09847, about 0.0394, so the ratio
    // 0.4 reads as (0.4 - 0.0394) / 0.09847, about 3.66. The curve goes through the point (4.5,
    // 0.4825), which is how a follows from b.
    EXPECT_NE(text.find(fixed2((0.4 - intercept) / slope)), std::string::npos) << text;
    EXPECT_NE(text.find("3.50"), std::string::npos); // the unknown's B
}

TEST(TargetedCommand, RefusalsNameTheFileAndLine) {
    CliProgram cli;
    qr::test::TempDir dir;
    const std::vector<std::string> runs = qr::targeted::test::WriteExperiment(dir);
    qr::test::WriteFile(dir.file("gone.csv"), "file,type,concentration\nstd1.mzML,standard,1\n"
                                              "missing.mzML,unknown,\n");
    // An exit code of 2 means that the options do not fit together or have a bad value, 1 that a
    // named file is missing. The text in says may stand anywhere in stderr, since a path can come
    // before it.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string says;
    } cases[] = {
        {{"import", "--targets", dir.file("targets.csv"), "-o", "x.json"},
         2,
         "name the mzML runs to import"},
        {{"import", "a.mztab", "--samples", "s.csv", "-o", "x.json"},
         2,
         "--samples, --calibration and --tolerance go with --targets"},
        {{"import", "--targets", dir.file("targets.csv"), runs[0], "--tolerance", "-1", "-o",
          "x.json"},
         2,
         "an m/z difference of 0 or more"},
        {{"import", "--targets", dir.file("targets.csv"), "--samples", dir.file("gone.csv"),
          runs[0], dir.file("missing.mzML"), "-o", "x.json"},
         1,
         dir.file("gone.csv") + ":3: sample file " + dir.file("missing.mzML") + ": no such file"},
        {{"import", "--targets", dir.file("none.csv"), runs[0], "-o", "x.json"},
         1,
         dir.file("none.csv") + ": cannot open"},
    };
    // missing.mzML is both listed in gone.csv and given on the command line. That makes it an
    // error, whereas a listed run that is not given is merely left out.
    for (const Case& c : cases) {
        const RunResult r = cli.Run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.says << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A refused import must not leave a dataset behind, not even a partial one. The cases
        // share the output name, so a file left by one would also fail those after it.
        EXPECT_FALSE(qr::test::FileExists(cli.WorkFile("x.json")));
    }
}

} // namespace
