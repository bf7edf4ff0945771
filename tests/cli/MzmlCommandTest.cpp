// quanreport mzml as a user runs it: the chromatogram listing, the matching
// and its report on standard error, and the refusals.
#include "tests/cli/CliProgram.h"

#include <gtest/gtest.h>

using qr::test::CliProgram;
using qr::test::RunResult;

namespace {

std::string data(const std::string& name) {
    return qr::test::SourceDir() + "/tests/host/import/mzml/data/" + name;
}

// Relative to the folder that data() names.
const char* const kRun = "smartpeak-mrm-unknowns/170808_Jonathan_yeast_Sacc1_1x.mzML";

TEST(MzmlCommand, ListsTheChromatogramsWithTimesInMinutes) {
    const RunResult r = CliProgram().Run({"mzml", data("tiny.pwiz.1.1.mzML")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The file gives seconds, as its unit column says, and the listing divides by 60: 0.2333 is 14
    // s and 0.1500 is 9 s.
    EXPECT_EQ(r.out, "index\tid\tkind\tprecursor\tproduct\tpoints\tstart (min)\tend (min)\tfile "
                     "unit\tmax intensity\n"
                     "0\ttic\tTIC\t-\t-\t15\t0.0000\t0.2333\ts\t15\n"
                     "1\tsic\tSIC\t456.7000\t678.9000\t10\t0.0000\t0.1500\ts\t10\n");
    // A clean listing leaves standard error empty, so the table can be piped without notes in it.
    EXPECT_EQ(r.err, "");
}

TEST(MzmlCommand, MatchesATransitionListAndSaysWhatDidNotMatch) {
    const CliProgram program;
    const RunResult standard = program.Run(
        {"mzml", data(kRun), "--transitions", data("smartpeak-mrm-unknowns/traML.csv")});
    EXPECT_EQ(standard.exitCode, 0) << standard.err;
    EXPECT_NE(standard.out.find("arg-L.arg-L_1.Heavy\t179.0000\t136.0000\t- SRM SIC Q1=179 Q3=136 "
                                "sample=1 period=1 experiment=1 transition=0\n"),
              std::string::npos);
    // The whole text is compared, so no warning may come with it. The counts add up: all 324
    // transitions match one chromatogram each, none is claimed twice, and 339 - 324 leaves 15.
    EXPECT_EQ(standard.err,
              "quanreport mzml: 324 transitions (CSV), 339 SRM chromatograms, tolerance 0.00075 "
              "m/z (the default): 324 matched one chromatogram, 0 ambiguous, 0 unmatched; 0 "
              "chromatograms claimed twice, 15 by no transition\n");

    // The same run with a TraML list and a tolerance below the default 0.00075: one transition
    // drops out, 323 instead of 324.
    const RunResult tight = program.Run({"mzml", data(kRun), "--traml",
                                         data("smartpeak-mrm-unknowns/LoadTransitions_test.TraML"),
                                         "--tolerance", "0.0005"});
    // A transition without a match is a warning, not a failure, so the exit code stays 0.
    EXPECT_EQ(tight.exitCode, 0) << tight.err;
    EXPECT_NE(tight.err.find("tolerance 0.0005 m/z: 323 matched"), std::string::npos) << tight.err;
    EXPECT_NE(tight.err.find("quanreport: warning: transition \"2mcit.2mcit_1.Heavy\" matches no "
                             "chromatogram\n"),
              std::string::npos);
    // The unmatched transition keeps its row, with - in place of a chromatogram.
    EXPECT_NE(tight.out.find("2mcit.2mcit_1.Heavy\t212.0235\t130.0168\t-\n"), std::string::npos);
}

TEST(MzmlCommand, RefusesBrokenFilesAndWrongUsage) {
    const CliProgram program;
    // The sample file must be longer than 21000 bytes, or nothing is cut off and the run would not
    // fail.
    qr::test::WriteFile(program.WorkFile("cut.mzML"),
                        qr::test::ReadFile(data("tiny.pwiz.1.1.mzML")).substr(0, 21000));
    const RunResult cut = program.Run({"mzml", "cut.mzML"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("quanreport: cut.mzML:"), std::string::npos) << cut.err;
    // The byte named is where the input ends, the same 21000 as in the cut above.
    EXPECT_NE(cut.err.find("(byte 21000): no element found"), std::string::npos) << cut.err;

    // Wrong usage exits with 2, while a file that cannot be read exits with 1. The test never
    // makes a.mzML, so a 2 here also shows that the arguments are refused before the missing file
    // matters.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"mzml"}, "name one mzML file"},
        {{"mzml", "a.mzML", "--traml", "t", "--transitions", "c"}, "give one"},
        {{"mzml", "a.mzML", "--tolerance", "-1"}, "an m/z difference of 0 or more"},
        {{"mzml", "a.mzML", "--tolerance", "wide"}, "an m/z difference of 0 or more"},
    };
    for (const Case& c : cases) {
        const RunResult r = program.Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The run itself exists; it is the transition list that is missing, and the message must name
    // that file with the system's reason.
    const RunResult missing = program.Run({"mzml", data(kRun), "--traml", "none.TraML"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "quanreport: none.TraML: cannot open: No such file or directory\n");
}

} // namespace
