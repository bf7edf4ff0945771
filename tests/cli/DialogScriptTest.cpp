// The print dialog on the terminal, driven by a script on standard input as
// a person would drive it: the dialog's own checks run on OK, a refused
// input keeps the dialog open, and cancelling prints nothing.
#include "tests/cli/CliProgram.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using qr::test::CliProgram;
using qr::test::FilesIn;
using qr::test::RunResult;

namespace {

// Runs the print command with dialog commands as its standard input, then compares the exit code,
// the standard error text and the files left in the output folder with what is expected. The
// dialog and its messages appear on standard error, so they are searched for there, while standard
// output is for the paths of the printed files. A CliProgram keeps the remembered dialog settings
// from one Run to the next: the cases that need a clean start construct their own, and the tests
// about remembering make several runs on one, where the order of the runs matters.
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST(CliDialog, ScriptsConfirmCorrectOrCancelTheDialog) {
    const struct {
        const char* name;
        const char* script;
        int exitCode;
        // The exact contents of out after the run. Separate samples put the group, the compounds
        // and the sample in the name: group 1, compounds 1-8 and sample 2 give demo_1_1-8_2.pdf.
        // Otherwise the name is plain demo.pdf, and an empty list means nothing was printed.
        std::vector<std::string> pdfs;
        std::vector<std::string> messages; // each shown exactly once
    } cases[] = {
        {"valid",
         "groups 1\nsamples 2,4\nseparate on\nok\n",
         0,
         {"demo_1_1-8_2.pdf", "demo_1_1-8_4.pdf"},
         {}},
        {"invalid then valid",
         "groups 9\nok\ngroups 2\nok\n",
         0,
         {"demo.pdf"},
         {"quanreport: Please enter a range from 1 to 2\n"}},
        {"letters then valid",
         "compounds xyz\nok\ncompounds 1-8\nok\n",
         0,
         {"demo.pdf"},
         {"quanreport: This is not a valid print range\n"}},
        {"all disables the edits",
         "all on\ngroups 1\nok\n",
         0,
         {"demo.pdf"},
         {"The Groups edit is disabled while All is checked."}},
        {"all checks the edits at once",
         "samples 0\nall on\ncancel\n",
         1,
         {},
         {"quanreport: Please enter a range from 1 to 15\n",
          "quanreport: the print dialog was cancelled; nothing was printed\n"}},
        {"cancel",
         "groups 1\ncancel\n",
         1,
         {},
         {"quanreport: the print dialog was cancelled; nothing was printed\n"}},
        {"end of input",
         "groups 1\n",
         1,
         {},
         {"quanreport: the print dialog was cancelled; nothing was printed\n"}},
    };
    for (const auto& c : cases) {
        const CliProgram cli; // each case starts without remembered dialog settings
        std::filesystem::create_directory(cli.WorkFile("out"));
        const RunResult r =
            cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out", "--dialog"}, c.script);
        // A confirmed dialog ends with 0, even after a refused OK. Cancelling ends with 1, and so
        // does running out of input before ok.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_EQ(FilesIn(cli.WorkFile("out")), c.pdfs) << c.name;
        for (const std::string& message : c.messages) {
            // Counting, rather than just finding, catches a message repeated by the second OK of
            // the same script as well as a missing one.
            EXPECT_EQ(Occurrences(r.err, message), 1) << c.name << ": " << message << "\n" << r.err;
        }
        // The dialog shows the printer list and the template's controls.
        EXPECT_NE(r.err.find("* 1  Adobe PDF  (default)"), std::string::npos) << r.err;
        // This holds for the "all on" scripts too, because the dialog is first shown before the
        // script changes anything and nothing is remembered yet.
        EXPECT_NE(r.err.find("[ ] All\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Print Separate Samples"), std::string::npos);
        EXPECT_NE(r.err.find("Compounds:"), std::string::npos);
        EXPECT_EQ(r.out.find("=="), std::string::npos) << "standard output holds only paths";
    }
}

TEST(CliDialog, TheDialogRemembersItsCheckBoxesForTheNextJob) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("out"));
    // The first job must be confirmed with ok, or the second run has no earlier choice to show.
    ASSERT_EQ(
        cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out", "--dialog"}, "all on\nok\n")
            .exitCode,
        0);
    // Cancelling at once is enough here: the remembered state is already visible when the dialog
    // opens.
    const RunResult again =
        cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out", "--dialog"}, "cancel\n");
    EXPECT_NE(again.err.find("[x] All\n"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("(disabled)"), std::string::npos) << again.err;
}

TEST(CliDialog, RunsOnAPseudoTerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) is not installed";
    }
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("out"));
    int status = -1;
    // The terminal's output comes back as one string, so the refusal and the printed path are both
    // looked for in it. Group 5 is refused because the demo dataset has two groups, then group 1
    // is accepted by the same open dialog.
    const std::string output =
        cli.RunOnTerminal({"print", CliProgram::Demo(), "--pdf", "-o", "out", "--dialog"},
                          "groups 5\nok\ngroups 1\nok\n", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Please enter a range from 1 to 2"), std::string::npos) << output;
    EXPECT_NE(output.find("out/demo.pdf"), std::string::npos) << output;
    EXPECT_EQ(FilesIn(cli.WorkFile("out")), std::vector<std::string>{"demo.pdf"});
}

TEST(CliDialog, ARememberedSeparateChoiceIsToldAndNoSeparateOverridesIt) {
    const CliProgram cli;
    const std::string demo = CliProgram::Demo();
    // Sets up the remembered choice that the following runs on this CliProgram depend on.
    ASSERT_EQ(cli.Run({"print", demo, "--pdf", "-o", "first/", "--dialog"},
                      "samples 2,4\nseparate on\nok\n")
                  .exitCode,
              0);
    const std::string told = "quanreport: separate samples: on, as last chosen in the print "
                             "dialog; --no-separate prints one report\n";
    // No dialog and no --separate here, so the split into one file per sample comes from the
    // remembered choice alone. Without -g both groups are printed, hence 1-2 in the names.
    const RunResult remembered = cli.Run({"print", demo, "--pdf", "-o", "later/", "-s", "2,4"});
    EXPECT_EQ(remembered.exitCode, 0) << remembered.err;
    EXPECT_EQ(remembered.err, told);
    EXPECT_EQ(FilesIn(cli.WorkFile("later")),
              (std::vector<std::string>{"demo_1-2_1-8_2.pdf", "demo_1-2_1-8_4.pdf"}));

    const RunResult one = cli.Run({"print", demo, "--pdf", "-o", "one/", "--no-separate"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.Lines(), std::vector<std::string>{"one/demo.pdf"});
    // The choice stays remembered; asked for on the command line it needs no word.
    const RunResult asked =
        cli.Run({"print", demo, "--pdf", "-o", "asked/", "-s", "3", "--separate"});
    EXPECT_EQ(asked.err, "");
    EXPECT_EQ(asked.Lines(), std::vector<std::string>{"asked/demo_1-2_1-8_3.pdf"});
    // The notice is back, which shows that neither --no-separate nor --separate in the runs
    // between has changed what is remembered.
    EXPECT_EQ(cli.Run({"print", demo, "--pdf", "-o", "again/", "-s", "3"}).err, told);

    // Each of these options contradicts --no-separate, so the command line itself is refused with
    // 2, not with the 1 of a cancelled dialog.
    for (const char* other : {"--separate", "--dialog"}) {
        const RunResult r = cli.Run({"print", demo, "--pdf", "--no-separate", other});
        EXPECT_EQ(r.exitCode, 2) << other;
        EXPECT_NE(r.err.find("cannot be combined"), std::string::npos) << r.err;
    }
}
