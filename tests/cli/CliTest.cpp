// The quanreport program as a user runs it: exit codes and messages, the
// files it writes and what their pages show.
#include "host/demo/DatasetGenerator.h"
#include "tests/cli/CliProgram.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using qr::test::CliProgram;
using qr::test::FilesIn;
using qr::test::PdfPageCount;
using qr::test::PdfPageText;
using qr::test::ReadFile;
using qr::test::RunResult;
using qr::test::ShellQuote;
using qr::test::WriteFile;

namespace {

// Both fields stay 0 on a page without a number. Printed pages count from 1, so the tests that
// compare them with an expected page or total of at least 1 fail on such a page instead of passing
// it over.
struct PageNumber {
    int page = 0;
    int of = 0;
};

// "Page N of M" of a page's text; {0, 0} when it has none.
PageNumber PageNumberOf(const std::string& text) {
    // The match keeps iterators into text rather than copies, so the two numbers are converted
    // before the function returns, while the caller's string still exists.
    std::smatch match;
    // Static, so the pattern is compiled once although the tests call this for each page of a
    // report. A text holding "Page 3 of 12" gives {3, 12}, and the first match in the text wins.
    static const std::regex pattern("Page ([0-9]+) of ([0-9]+)");
    if (!std::regex_search(text, match, pattern)) {
        return {};
    }
    // The groups hold digits only, so stoi finds a number in each; one beyond the range of int
    // would throw and fail the test.
    return {std::stoi(match[1]), std::stoi(match[2])};
}

} // namespace

// Exit code 2 means that the command line itself is wrong; a correct command that fails on a file
// or printer gives 1, as the CliErrors tests check. The messages are searched as parts of standard
// error, so the words around them may change without breaking this test.
TEST(CliUsage, WrongUsageGivesExitCode2AndSaysWhatIsWrong) {
    const CliProgram cli;
    const std::string demo = CliProgram::Demo();
    // The first case has an empty argument list, which is the program run with no command at all.
    // The cases with "" or "--format=" pass an option whose value is present but empty, which is a
    // different mistake from "-f" standing last with no value.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "Usage: quanreport COMMAND"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"print"}, "no dataset file given"},
        {{"print", demo, "--bogus"}, "unknown option \"--bogus\""},
        {{"print", demo, "-f"}, "option -f needs a value"},
        {{"print", demo, "-o", "out"}, "-o names the folder of PDF files and needs --pdf"},
        {{"print", demo, "--pdf", "-p", "Adobe PDF"}, "-p and --pdf cannot be combined"},
        {{"print", demo, demo}, "one dataset file only"},
        {{"print", demo, "--pdf=yes"}, "option --pdf takes no value"},
        {{"print", demo, "--pdf", "-f", ""}, "print: -f needs a file"},
        {{"preview"}, "no dataset file given"},
        {{"preview", demo, demo}, "preview: one dataset file only, not 2"},
        {{"preview", demo, "--png", ""}, "preview: --png needs a folder"},
        {{"preview", demo, "--format="}, "preview: -f needs a file"},
        {{"demo", "-o", ""}, "demo: -o needs a folder"},
        {{"printers", "extra"}, "unexpected argument \"extra\""},
        {{"format", "frob", "x.ini"}, "say format new FILE or format show FILE"},
        {{"format", "show", "x.ini", "--force"}, "--force belongs to format new"},
        {{"demo", "stray"}, "unexpected argument \"stray\""},
    };
    for (const auto& c : cases) {
        const RunResult r = cli.Run(c.args);
        // front() on an empty vector is undefined, so the case without arguments gets a name of
        // its own for the failure messages.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(r.exitCode, 2) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
        // Standard output carries the paths of written files in other tests, so a script reading
        // it must get nothing from a refused command.
        EXPECT_TRUE(r.out.empty()) << shown;
    }
}

// These ranges are well formed but lie outside the dataset, so the limits in the messages depend
// on its contents. The message starts with "quanreport: " and has no help hint, unlike the one for
// text that cannot be read as a range, which the next test covers.
TEST(CliUsage, RangesAreCheckedAsTheDialogChecksThemBeforeAnythingPrints) {
    // The demo dataset: 2 groups, at most 15 samples in a group, 8 compounds.
    const CliProgram cli;
    // "14-16" starts inside the limit of 15 and ends outside it, so checking the first number
    // alone would not catch it. In the last case the group is valid and the message must name -s,
    // the option that is wrong.
    const struct {
        std::vector<std::string> range;
        const char* message;
    } cases[] = {
        {{"-g", "3"}, "-g \"3\": Please enter a range from 1 to 2"},
        {{"-g", "1-4"}, "-g \"1-4\": Please enter a range from 1 to 2"},
        {{"-s", "0"}, "-s \"0\": Please enter a range from 1 to 15"},
        {{"-s", "14-16"}, "-s \"14-16\": Please enter a range from 1 to 15"},
        {{"-c", "9"}, "-c \"9\": Please enter a range from 1 to 8"},
        {{"-g", "1", "-s", "99"}, "-s \"99\": Please enter a range from 1 to 15"},
    };
    for (const auto& c : cases) {
        // The output folder is the working folder itself, so a PDF written before the range was
        // checked would show up as a second entry in the listing below.
        std::vector<std::string> args = {"print", CliProgram::Demo(), "--pdf", "-o", "."};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const RunResult r = cli.Run(args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.err, std::string("quanreport: ") + c.message + "\n");
        EXPECT_TRUE(FilesIn(cli.Work()).size() == 1) << "only the configuration folder";
    }
    // Within the limits, backwards and with blanks, as the dialog accepts.
    const RunResult ok =
        cli.Run({"print", CliProgram::Demo(), "--pdf", "-g", "2-1", "-s", "1 - 3", "-c", "8"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

// Positions count from 1 and include blanks and separators: in "1-2-3" the second hyphen is
// character 4, and in "1 2" the stray 2 is character 3. In "0x1" the 0 is read as a number first,
// so the x is what gets named.
TEST(CliUsage, RangeTextIsReadStrictlyAndTheWrongCharacterNamed) {
    const CliProgram cli;
    // The µ takes two bytes in UTF-8 and must be shown whole, not as its first byte. 4294967297 is
    // 2^32 + 1, so cutting it to 32 bits would leave 1, a valid sample. The case with quotes shows
    // that the text is repeated as given, inside the quotes of the message.
    const struct {
        std::vector<std::string> range;
        const char* message;
    } cases[] = {
        {{"-s", "1a"}, "-s \"1a\": unexpected 'a' at character 2"},
        {{"-s", "0x1"}, "-s \"0x1\": unexpected 'x' at character 2"},
        {{"-g", "\"1\""}, "-g \"\"1\"\": unexpected '\"' at character 1"},
        {{"-c", "abc"}, "-c \"abc\": unexpected 'a' at character 1"},
        {{"-g", "1-2-3"}, "-g \"1-2-3\": unexpected '-' at character 4"},
        {{"-s", "1,,2"}, "-s \"1,,2\": unexpected ',' at character 3"},
        {{"-s", "1 2"}, "-s \"1 2\": unexpected '2' at character 3"},
        {{"-s", "1.5"}, "-s \"1.5\": unexpected '.' at character 2"},
        {{"-s", "2,µ"}, "-s \"2,µ\": unexpected 'µ' at character 3"},
        {{"-s", "5-"}, "-s \"5-\": a number is missing at the end"},
        {{"-s", "3,"}, "-s \"3,\": a number is missing at the end"},
        {{"-s", " "}, "-s \" \": a number is missing at the end"},
        // Read with wrap-around this would be sample 1.
        {{"-s", "4294967297"}, "-s \"4294967297\": the number at character 1 is too large"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"print", CliProgram::Demo(), "--pdf", "-o", "."};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const RunResult r = cli.Run(args);
        EXPECT_EQ(r.exitCode, 2) << c.message << ": " << r.err;
        // The whole of standard error is compared, so a second message or a changed hint fails
        // too.
        EXPECT_EQ(r.err, std::string("quanreport print: ") + c.message +
                             " (quanreport print --help tells more)\n");
        // The folder given with -o is this one, so "config" as the single entry proves that no
        // report was started.
        EXPECT_EQ(FilesIn(cli.Work()), std::vector<std::string>{"config"}) << c.message;
    }
}

// Help that was asked for is a success: exit code 0 and text on standard output, while a run
// without a command prints similar text to standard error with code 2.
TEST(CliHelp, EveryCommandExplainsItself) {
    const CliProgram cli;
    const struct {
        std::vector<std::string> args;
        const char* first;
    } cases[] = {
        {{"--help"}, "Usage: quanreport COMMAND"},
        {{"print", "--help"}, "Usage: quanreport print DATASET"},
        {{"preview", "-h"}, "Usage: quanreport preview DATASET"},
        {{"printers", "--help"}, "Usage: quanreport printers"},
        {{"demo", "--help"}, "Usage: quanreport demo"},
        {{"format", "--help"}, "Usage: quanreport format new FILE"},
    };
    for (const auto& c : cases) {
        const RunResult r = cli.Run(c.args);
        EXPECT_EQ(r.exitCode, 0);
        // rfind with position 0 can match only at the very start, so this asks whether the help
        // begins with the usage line, not whether it holds it somewhere.
        EXPECT_EQ(r.out.rfind(c.first, 0), 0u) << r.out;
    }
}

// The cases share one working folder and each must leave it as it was. A file left by one case
// therefore also fails the checks of the cases after it.
TEST(CliErrors, FilesAndPrintersThatCannotBeUsedAreNamedAndNothingIsWritten) {
    const CliProgram cli;
    WriteFile(cli.WorkFile("bad.json"), "{\"dataset\": [1,\n");
    WriteFile(cli.WorkFile("plain.txt"), "a file, not a folder\n");
    std::filesystem::create_directory(cli.WorkFile("out"));
    // No write bit: refused even for root, who passes every permission check.
    std::filesystem::create_directory(cli.WorkFile("readonly"));
    // 0555 gives everyone read and search permission and nobody write permission, so the folder
    // can be opened and listed but must not receive a report.
    std::filesystem::permissions(cli.WorkFile("readonly"), std::filesystem::perms(0555));
    const std::string demo = CliProgram::Demo();
    // The two "sub" cases differ in the parent: plain.txt exists but is a file, and gone does not
    // exist at all. The output folder may be created one level deep, so "gone/sub" is refused and
    // names gone as the missing part.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"print", demo, "--pdf", "-o", "readonly"},
         "cannot write to the output folder readonly: permission denied"},
        {{"print", "missing.json", "--pdf", "-o", "out"}, "quanreport: missing.json: "},
        {{"print", "bad.json", "--pdf", "-o", "out"}, "quanreport: bad.json: line 2"},
        {{"preview", "missing.json", "--png", "out"}, "quanreport: missing.json: "},
        {{"print", demo, "--pdf", "-o", "out", "-f", "none.ini"}, "none.ini"},
        {{"print", demo, "-p", "No Such Printer"},
         // The tests see no print system, whose queue it might have been.
         "quanreport: unknown printer \"No Such Printer\": the print system is not running\n"},
        {{"print", demo, "--pdf", "-o", "plain.txt/sub"}, "plain.txt/sub"},
        {{"print", demo, "--pdf", "-o", "gone/sub"},
         "cannot create the output folder gone/sub: the output folder gone does not exist"},
        {{"format", "show", "none.ini"}, "none.ini"},
    };
    for (const auto& c : cases) {
        const RunResult r = cli.Run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One line break means one message: a failure must not be reported a second time by an
        // outer layer of the program.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(FilesIn(cli.WorkFile("out")).empty());
        EXPECT_TRUE(FilesIn(cli.WorkFile("readonly")).empty());
    }
    // The full listing also shows that neither gone nor none.ini was created. The comparison
    // depends on the order in which FilesIn returns the names.
    EXPECT_EQ(FilesIn(cli.Work()),
              (std::vector<std::string>{"bad.json", "config", "out", "plain.txt", "readonly"}));
}

// A 150-digit mantissa with an exponent far below a double's range once
// crashed the program while it read the file; now the number is 0, so a file
// with it in a peak's area prints, and one with an unknown key is refused.
TEST(CliErrors, NumbersWithLongMantissasAndHugeExponentsLoadOrAreRefused) {
    const CliProgram cli;
    // The text has 2 + 150 + 5 = 157 characters. Its value, about 6.7e-400, lies below the
    // smallest positive double, about 4.9e-324, so it can only become 0.
    const std::string number = "6." + std::string(150, '6') + "e-400";
    WriteFile(cli.WorkFile("x.json"),
              R"({"format":"quanreport-dataset","version":1,"x":)" + number + "}\n");
    // 47 characters before the number, 157 of the number and 2 for the brace and line break make
    // 206. The check keeps the input at exactly this length if someone edits the literals above.
    ASSERT_EQ(ReadFile(cli.WorkFile("x.json")).size(), 206u);
    std::string demo = ReadFile(CliProgram::Demo());
    // 15 is the length of the text searched for, "area" in quotes, colon, blank and 5138.50. Only
    // its first occurrence is replaced. If the demo dataset no longer held that value, find would
    // give npos and replace would throw, so the test cannot pass on an unchanged file.
    demo.replace(demo.find("\"area\": 5138.50"), 15, "\"area\": " + number);
    WriteFile(cli.WorkFile("area.json"), demo);
    std::filesystem::create_directory(cli.WorkFile("out"));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"text", "--table", "sample-summary"},
          std::vector<std::string>{"print", "--pdf", "-o", "out"}}) {
        SCOPED_TRACE(command[0]);
        // A copy, because each round inserts the file name after the command word and then swaps
        // it: "text x.json --table ..." is run first, then "text area.json --table ...".
        std::vector<std::string> args = command;
        args.insert(args.begin() + 1, "x.json");
        const RunResult refused = cli.Run(args);
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        // The error is about the key, not the number, which shows that the parser got past the
        // long number and the document was checked afterwards.
        EXPECT_EQ(refused.err, "quanreport: x.json: $: unknown key \"x\"\n");
        args[1] = "area.json";
        const RunResult loaded = cli.Run(args);
        EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    }
    // The second-last column is the replaced area, now shown as 0. The tab after it matters:
    // without it a value such as 0.5 would also match.
    EXPECT_NE(cli.Run({"text", "area.json", "--table", "sample-summary"})
                  .out.find("Carbamazepine-d4\tInternal Standard\t1.94\t0\t"),
              std::string::npos);
    // The refused x.json was printed with the same output folder, so this also proves that it left
    // no PDF.
    EXPECT_EQ(FilesIn(cli.WorkFile("out")), std::vector<std::string>{"area.pdf"});
}

TEST(CliErrors, MessagesNameTheFileAsTheUserGaveIt) {
    const CliProgram cli;
    // A folder takes the place where the report for demo.json would go, so the output folder
    // itself is usable and the failure comes from creating the file.
    std::filesystem::create_directories(cli.WorkFile("out/demo.pdf"));
    std::filesystem::create_directory(cli.WorkFile("sub"));
    WriteFile(cli.WorkFile("sub/bad.json"), "{\n");
    // A dataset in a subfolder shows that the report's name comes from the last part of the path
    // alone: sub/demo.json goes to out/demo.pdf, not out/sub/demo.pdf.
    WriteFile(cli.WorkFile("sub/demo.json"), ReadFile(CliProgram::Demo()));
    // Paths must come back as typed. "./sub/" keeps its final slash and "./sub/../out" is not
    // shortened to "out", although both spellings of the output folder lead to the same place.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"print", "sub"}, "quanreport: sub is a folder, not a dataset file\n"},
        {{"print", "./sub/"}, "quanreport: ./sub/ is a folder, not a dataset file\n"},
        {{"preview", "sub"}, "quanreport: sub is a folder, not a dataset file\n"},
        {{"print", "sub/bad.json"},
         "quanreport: sub/bad.json: line 2, column 1 ($): invalid JSON: Missing a name for "
         "object member.\n"},
        {{"print", "sub/demo.json", "--pdf", "-o", "out"},
         "quanreport: Cannot create/overwrite pdf file: Access is denied. out/demo.pdf is a "
         "folder\nquanreport: nothing was printed to out\n"},
        {{"print", "sub/demo.json", "--pdf", "-o", "./sub/../out"},
         "quanreport: Cannot create/overwrite pdf file: Access is denied. ./sub/../out/demo.pdf "
         "is a folder\nquanreport: nothing was printed to ./sub/../out\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = cli.Run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[1];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliPrint, AMissingOutputFolderIsMadeWhenItsFolderExists) {
    const CliProgram cli;
    // The final slash of "new/" must not be doubled in the printed path, which the next check
    // compares as "new/demo.pdf".
    const RunResult made = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "new/"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.Lines(), std::vector<std::string>{"new/demo.pdf"});
    EXPECT_EQ(FilesIn(cli.WorkFile("new")), std::vector<std::string>{"demo.pdf"});
    // A job refused before it prints makes no folder.
    const RunResult refused = cli.Run({"print", "missing.json", "--pdf", "-o", "never"});
    EXPECT_EQ(refused.exitCode, 1);
    // "never" is missing from the list, so the output folder is made only after the dataset could
    // be read.
    EXPECT_EQ(FilesIn(cli.Work()), (std::vector<std::string>{"config", "new"}));
}

// The run with -a alone serves as the yardstick. The second run adds sample 99 and group 7, both
// outside the demo's limits of 15 and 2, and must give as many pages with no error or warning.
TEST(CliPrint, AllReportsEverythingWhateverTheRangesSay) {
    const CliProgram cli;
    const RunResult all = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "all/", "-a"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const RunResult ranged = cli.Run(
        {"print", CliProgram::Demo(), "--pdf", "-o", "ranged/", "-a", "-s", "2,99", "-g", "7"});
    ASSERT_EQ(ranged.exitCode, 0) << ranged.err;
    EXPECT_EQ(ranged.err, "");
    EXPECT_EQ(PdfPageCount(cli.WorkFile("ranged/demo.pdf")),
              PdfPageCount(cli.WorkFile("all/demo.pdf")));
    // Range text is still read strictly.
    EXPECT_EQ(cli.Run({"print", CliProgram::Demo(), "--pdf", "-a", "-s", "1a"}).exitCode, 2);
}

TEST(CliVersion, IsTheVersionThePageHeaderPrints) {
    const CliProgram cli;
    const RunResult version = cli.Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    std::smatch match;
    // regex_match needs the pattern to cover the entire output, so any extra line after the
    // version fails. The captured number points into version.out, which has to stay unchanged
    // until it is used below.
    ASSERT_TRUE(std::regex_match(version.out, match, std::regex("quanreport ([0-9.]+)\n")))
        << version.out;
    ASSERT_EQ(cli.Run({"print", CliProgram::Demo(), "--pdf"}).exitCode, 0);
    EXPECT_NE(PdfPageText(cli.WorkFile("demo.pdf"), 1).find("Velmora " + match[1].str()),
              std::string::npos);
}

// Progress is drawn only on a terminal, so Run, which captures the output, cannot show this
// behaviour; script(1) supplies a pseudo-terminal for the run.
TEST(CliProgress, TheProgressLineIsClearedBeforeAPathIsWritten) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) is not installed";
    }
    const CliProgram cli;
    // One terminal shows standard output and error.
    int status = -1;
    const std::string output =
        cli.RunOnTerminal({"print", CliProgram::Demo(), "--pdf", "-o", "out/"}, "", status);
    ASSERT_EQ(status, 0) << output;
    ASSERT_NE(output.find("Printing page"), std::string::npos) << "no progress shown: " << output;
    const size_t path = output.find("out/demo.pdf");
    ASSERT_NE(path, std::string::npos) << output;
    // The path starts a line of its own, and the progress line was blanked.
    ASSERT_GT(path, 0u);
    // A carriage return puts the cursor back in the first column, so the path overwrites the
    // progress line instead of being added to its end.
    EXPECT_EQ(output[path - 1], '\r') << output;
    // The search runs backwards from the path and finds the dots of the last progress text drawn
    // before it; earlier pages may have drawn many others.
    const size_t drawn = output.rfind("...", path);
    ASSERT_NE(drawn, std::string::npos) << output;
    // The 3 skips the dots themselves. If the terminal received "Printing page 4...", a return,
    // blanks, a return and then the path, this leaves just the two returns and the blanks between
    // them.
    const std::string between = output.substr(drawn + 3, path - drawn - 3);
    EXPECT_EQ(between.find_first_not_of("\r "), std::string::npos) << between;
    // Returns alone would pass the check above but leave the tail of a long progress line visible
    // behind a shorter path, so at least one blank has to be there.
    EXPECT_NE(between.find(' '), std::string::npos) << between;
}

// The job is stopped with SIGKILL, which a program cannot catch, so it has no chance to tidy up.
// What is in the folder afterwards is what a crash or a power switch on the process would leave.
TEST(CliPrint, AJobKilledInTheMiddleLeavesOnlyWholeReports) {
    const CliProgram cli;
    qr::demo::GeneratorOptions options;
    // One group of 15 samples printed with --separate makes 15 reports, enough for the job to be
    // still at work after the first three.
    options.groups = 1;
    options.samples = 15;
    std::string error;
    ASSERT_TRUE(qr::demo::GenerateDatasetFile(options, cli.WorkFile("long.json"), error)) << error;
    // Three rounds stop the job at different points, each in a folder of its own, so that reports
    // from an earlier round cannot end the wait of a later one.
    for (size_t whole = 1; whole <= 3; ++whole) {
        SCOPED_TRACE("killed after " + std::to_string(whole) + " reports");
        const std::string out = cli.WorkFile("out" + std::to_string(whole));
        std::filesystem::create_directory(out);
        // The test needs the process id of a running program in order to kill it, so it starts the
        // program itself instead of using Run, which returns once the program has ended.
        const pid_t job = fork();
        ASSERT_GE(job, 0);
        if (job == 0) {
            // Set after the fork, so the variable changes in the child alone and the test process
            // keeps its own environment.
            setenv("QUANREPORT_CONFIG_DIR", cli.WorkFile("config").c_str(), 1);
            if (chdir(cli.Work().c_str()) == 0 && freopen("/dev/null", "w", stdout) &&
                freopen("/dev/null", "w", stderr)) {
                execl(QR_QUANREPORT, QR_QUANREPORT, "print", "long.json", "--pdf", "-o",
                      out.c_str(), "--separate", static_cast<char*>(nullptr));
            }
            // Reached only if a step above failed, since a successful execl does not return. _exit
            // ends the child without flushing buffers or running exit handlers copied from the
            // test process; going on from here would run the rest of the test twice.
            _exit(127);
        }
        // Killed as soon as a file other than a whole report shows, or once
        // `whole` reports are written, while the next one is being written.
        int status = 0;
        // The loop ends in one of three ways: a file with another ending appears, enough reports
        // are there, or the job has ended by itself. The last case is a failure, which the check
        // of status after the kill reports.
        for (;;) {
            const std::vector<std::string> names = FilesIn(out);
            // The length is tested first because size() is unsigned: for a name of 3 characters,
            // size() - 4 would wrap around to a huge position and compare would throw.
            const bool temporary = std::any_of(names.begin(), names.end(), [](const auto& name) {
                return name.size() < 4 || name.compare(name.size() - 4, 4, ".pdf") != 0;
            });
            // With WNOHANG waitpid returns 0 at once while the job runs. Once the job has ended it
            // returns the process id and fills in status.
            if (temporary || names.size() >= whole || waitpid(job, &status, WNOHANG) != 0) {
                break;
            }
            // Half a millisecond keeps the polling from taking a whole processor and is still
            // short compared with writing a report, so the kill tends to land inside the next one.
            usleep(500);
        }
        kill(job, SIGKILL);
        // Waiting collects the killed child, so its files no longer change when they are listed.
        // If the loop had already collected it, this call fails and leaves the earlier status in
        // place.
        waitpid(job, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the job ended before it was killed";
        const std::vector<std::string> names = FilesIn(out);
        // Fewer than the 15 reports of a full run: the job really was cut off, so the checks below
        // look at an interrupted folder.
        EXPECT_LT(names.size(), 15u);
        for (const std::string& name : names) {
            // The pattern covers the whole name, so a temporary file left beside the reports fails
            // here even if its content is good.
            EXPECT_TRUE(std::regex_match(name, std::regex(R"(long_1_1-8_[0-9]+\.pdf)"))) << name;
            // A name alone does not prove a finished report; the page count shows that the PDF can
            // be opened and has pages.
            EXPECT_GT(PdfPageCount(out + "/" + name), 0) << name;
        }
    }
}

// The program is installed into a folder inside the working folder and then run from there, to
// show that it finds its example files relative to itself rather than in the source tree.
TEST(CliInstall, TheInstalledProgramPrintsTheDemoFromBesideItself) {
    const CliProgram cli;
    const std::string prefix = cli.WorkFile("prefix");
    int status = -1;
    // Standard error is joined to the captured output so that a failed install explains itself in
    // the assertion below.
    const std::string log =
        qr::test::RunCommand(ShellQuote(QR_CMAKE) + " --install " + ShellQuote(QR_BUILD_TREE) +
                                 " --prefix " + ShellQuote(prefix) + " 2>&1",
                             &status);
    ASSERT_EQ(status, 0) << log;
    const std::string examples = prefix + "/share/quanreport/examples";
    EXPECT_EQ(ReadFile(examples + "/default-format.ini"),
              ReadFile(qr::test::SourceDir() + "/examples/default-format.ini"));
    // The installed dataset, not the source tree's, is the one printed.
    std::string demo = ReadFile(examples + "/demo.json");
    const std::string from = "Carbamazepine-d4";
    ASSERT_NE(demo.find(from), std::string::npos);
    // The compound gets a name that the source tree's dataset does not have. If the program read
    // that dataset instead, the report would look normal and only this name would be missing.
    demo.replace(demo.find(from), from.size(), "Installedzepine-d4");
    WriteFile(examples + "/demo.json", demo);

    // The command is built by hand because the program under test is the installed one. It still
    // gets the test's own configuration folder, so the user's is left alone, and each path is
    // quoted for the shell.
    const std::string command = "cd " + ShellQuote(cli.Work()) +
                                " && QUANREPORT_CONFIG_DIR=" + ShellQuote(cli.WorkFile("config")) +
                                " " + ShellQuote(prefix + "/bin/quanreport") + " demo -o shown";
    const std::string out = qr::test::RunCommand(command, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "shown/demo.pdf\n");
    // The text of the whole report is gathered first, since the test does not depend on which page
    // shows the compound.
    std::string text;
    for (int page = 1; page <= PdfPageCount(cli.WorkFile("shown/demo.pdf")); ++page) {
        text += PdfPageText(cli.WorkFile("shown/demo.pdf"), page);
    }
    EXPECT_NE(text.find("Installedzepine-d4"), std::string::npos);
}

TEST(CliPrint, SeparateSamplesWriteOnePdfPerSampleNamedBySample) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("two"));
    std::filesystem::create_directory(cli.WorkFile("one"));
    // "2,4" is a list of two samples, not a range, so sample 3 must not get a file; the exact
    // count of 2 checks this.
    const RunResult two =
        cli.Run({"print", CliProgram::Demo(), "--pdf", "--separate", "-s", "2,4", "-o", "two"});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    const std::vector<std::string> files = FilesIn(cli.WorkFile("two"));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(two.Lines(), (std::vector<std::string>{"two/" + files[0], "two/" + files[1]}));
    // The names differ only in the sample part at the end.
    const size_t cut = files[0].rfind('_');
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(files[0].substr(0, cut), files[1].substr(0, files[1].rfind('_')));
    EXPECT_EQ(files[0].substr(cut), "_2.pdf");
    EXPECT_EQ(files[1].substr(cut), "_4.pdf");
    EXPECT_EQ(files[0].rfind("demo_", 0), 0u) << files[0];

    // With a single sample the job could pass for an ordinary one; it still writes one file and
    // prints the path of that file.
    const RunResult one =
        cli.Run({"print", CliProgram::Demo(), "--pdf", "--separate", "-s", "3", "-o", "one"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(FilesIn(cli.WorkFile("one")).size(), 1u);
    EXPECT_EQ(one.Lines(), (std::vector<std::string>{"one/" + FilesIn(cli.WorkFile("one"))[0]}));
}

// The page numbers are followed as a small state machine: expected is the number the next page
// should carry, and runLength is the total that the current section announced on its first page.
TEST(CliDemo, EveryPageCarriesTheDefaultHeaderAndItsPageNumber) {
    const CliProgram cli;
    const RunResult r = cli.Run({"demo"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string pdf = cli.WorkFile("demo-output/demo.pdf");
    ASSERT_EQ(r.Lines(), std::vector<std::string>{"demo-output/demo.pdf"});
    const int pages = PdfPageCount(pdf);
    ASSERT_GT(pages, 0);
    // A new format numbers the pages within each section: runs of 1..M.
    int expected = 1;
    int runLength = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PdfPageText(pdf, page);
        EXPECT_NE(text.find("Report"), std::string::npos) << "page " << page;
        EXPECT_NE(text.find("Dataset:"), std::string::npos) << "page " << page;
        EXPECT_NE(text.find("demo.json"), std::string::npos) << "page " << page;
        EXPECT_NE(text.find("Last Altered:"), std::string::npos) << "page " << page;
        EXPECT_NE(text.find("Printed:"), std::string::npos) << "page " << page;
        const PageNumber number = PageNumberOf(text);
        // A page 1 closes the section before it. After pages "1 of 2" and "2 of 2", expected is 3,
        // which equals runLength + 1; had the section stopped at "1 of 2", expected would be 2 and
        // fail. For the first page of the report 1 equals 0 + 1, so the start needs no special
        // case.
        if (number.page == 1) {
            EXPECT_EQ(expected, runLength + 1)
                << "page " << page << ": previous section ended early";
            expected = 1;
            runLength = number.of;
        }
        EXPECT_EQ(number.page, expected) << "page " << page;
        EXPECT_EQ(number.of, runLength) << "page " << page;
        ++expected;
    }
    // No page 1 follows the last section, so its length is checked here, after the loop.
    EXPECT_EQ(expected, runLength + 1) << "the last section ended early";
}

TEST(CliPrint, FormatFileDecidesTheNumberingAndShowMarksWhatDiffers) {
    const CliProgram cli;
    ASSERT_EQ(cli.Run({"format", "new", "lab.ini"}).exitCode, 0);
    // A new format equals the example file byte for byte, so a changed default setting has to be
    // carried over to examples/default-format.ini or this test fails.
    EXPECT_EQ(ReadFile(cli.WorkFile("lab.ini")),
              ReadFile(qr::test::SourceDir() + "/examples/default-format.ini"));
    std::string text = ReadFile(cli.WorkFile("lab.ini"));
    const std::string from = "ReportGeneralIndividualNumbering=TRUE";
    ASSERT_NE(text.find(from), std::string::npos);
    // TRUE numbers the pages within each section, as the demo test above checks; FALSE has to
    // number them through the whole report.
    text.replace(text.find(from), from.size(), "ReportGeneralIndividualNumbering=FALSE");
    WriteFile(cli.WorkFile("lab.ini"), text);

    const RunResult shown = cli.Run({"format", "show", "lab.ini"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // In a line of format show the file's value comes first and the default second. An asterisk in
    // front marks a setting where they differ, and two blanks stand there where they agree.
    const std::regex changed(
        R"(\* \[\(General\)\] +ReportGeneralIndividualNumbering +FALSE +TRUE)");
    EXPECT_TRUE(std::regex_search(shown.out, changed)) << shown.out;
    const std::regex same(R"(\n  \[\(General\)\] +ReportPageNumbers +TRUE +TRUE\n)");
    EXPECT_TRUE(std::regex_search(shown.out, same)) << shown.out;

    std::filesystem::create_directory(cli.WorkFile("out"));
    const RunResult r =
        cli.Run({"print", CliProgram::Demo(), "-f", "lab.ini", "--pdf", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string pdf = cli.WorkFile("out/demo.pdf");
    const int pages = PdfPageCount(pdf);
    // With a single page both ways of numbering would say "Page 1 of 1", so the test needs at
    // least two pages to tell them apart.
    ASSERT_GT(pages, 1);
    for (int page = 1; page <= pages; ++page) {
        const PageNumber number = PageNumberOf(PdfPageText(pdf, page));
        EXPECT_EQ(number.page, page);
        EXPECT_EQ(number.of, pages);
    }
}

// Unknown names inside a real format give warnings and the job goes on; a file with no usable
// section at all, or without the prefix asked for, stops the job with exit code 1.
TEST(CliFormat, FormatMistakesAreWarnedOrRefusedNeverPassedOver) {
    const CliProgram cli;
    const std::string demo = CliProgram::Demo();
    std::filesystem::create_directory(cli.WorkFile("out"));
    WriteFile(cli.WorkFile("typo.ini"), "[(General)]\nReportPageNumber=FALSE\n[(Genral)]\n");
    const RunResult warned = cli.Run({"print", demo, "-f", "typo.ini", "--pdf", "-o", "out"});
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_EQ(warned.err, "quanreport: warning: typo.ini:2: [(General)] ReportPageNumber is not a "
                          "setting of this section; skipped\n"
                          "quanreport: warning: typo.ini:3: [(Genral)] is not a section of a "
                          "report format; skipped\n");
    EXPECT_EQ(warned.out, "out/demo.pdf\n");
    // The cases below expect an empty output folder, so the report of the run with warnings has to
    // go first.
    std::filesystem::remove(cli.WorkFile("out/demo.pdf"));

    const struct {
        std::vector<std::string> extra;
        std::string message;
    } refused[] = {
        {{"-f", demo},
         "quanreport: " + demo +
             " is not a report format: none of its sections is a report format section such "
             "as [(General)]\n"},
        {{"-f", "typo.ini", "--prefix", "Lab1"},
         "quanreport: typo.ini holds no report format with the prefix \"Lab1\"; it holds the "
         "prefixes (none)\n"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"print", demo, "--pdf", "-o", "out"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult r = cli.Run(args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(FilesIn(cli.WorkFile("out")).empty());
    }
    const RunResult shown = cli.Run({"format", "show", demo});
    EXPECT_EQ(shown.exitCode, 1);
    // format show and print must refuse the same file in the same words, so the expected text is
    // taken from the table rather than written again.
    EXPECT_EQ(shown.err, refused[0].message);
}

// A refusal has to leave the user's file byte for byte as it was. --force replaces it completely
// and does not merge: the "Lab 7" header is gone, since the result equals the default format.
TEST(CliFormat, NewRefusesToReplaceAFileUnlessForced) {
    const CliProgram cli;
    WriteFile(cli.WorkFile("mine.ini"), "[(General)]\nReportHeader=Lab 7\n");
    const RunResult refused = cli.Run({"format", "new", "mine.ini"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("mine.ini already exists"), std::string::npos);
    EXPECT_EQ(ReadFile(cli.WorkFile("mine.ini")), "[(General)]\nReportHeader=Lab 7\n");
    EXPECT_EQ(cli.Run({"format", "new", "mine.ini", "--force"}).exitCode, 0);
    EXPECT_EQ(ReadFile(cli.WorkFile("mine.ini")),
              ReadFile(qr::test::SourceDir() + "/examples/default-format.ini"));
    // A prefix names the sections, and show reads the same prefix.
    EXPECT_EQ(cli.Run({"format", "new", "pre.ini", "--prefix", "Lab1"}).exitCode, 0);
    // The prefix goes inside the bracket, directly before the section name, and the file starts
    // with such a section line.
    EXPECT_EQ(ReadFile(cli.WorkFile("pre.ini")).rfind("[Lab1(General)]", 0), 0u);
    const RunResult shown = cli.Run({"format", "show", "pre.ini", "--prefix", "Lab1"});
    EXPECT_NE(shown.out.find("[Lab1(General)]"), std::string::npos);
    EXPECT_EQ(shown.out.find("\n* "), std::string::npos) << "a new format differs nowhere";
}

// Checking that the file is absent and then creating it would let both runs of a pair succeed.
// Twenty pairs give such a gap a fair chance to show itself.
TEST(CliFormat, NewCreatesTheFileOnceWhenTwoRunAtOnce) {
    const CliProgram cli;
    const std::string format = ReadFile(qr::test::SourceDir() + "/examples/default-format.ini");
    // Each pair starts together; each run notes its exit code in a file.
    const std::string run = cli.Command() + " format new \"f$i.ini\" >/dev/null";
    const int pairs = 20;
    // The shell puts each run of a pair in a background subshell of its own and waits for both
    // before the next pair. The program gets the name f1.ini, f2.ini and so on, because the shell
    // replaces $i inside the double quotes.
    qr::test::RunCommand("for i in $(seq " + std::to_string(pairs) + "); do (" + run +
                         " 2>\"$i.a.err\"; echo $? >\"$i.a\") & (" + run +
                         " 2>\"$i.b.err\"; echo $? >\"$i.b\") & wait; done");
    for (int i = 1; i <= pairs; ++i) {
        const std::string n = std::to_string(i);
        const std::string codes =
            ReadFile(cli.WorkFile(n + ".a")) + ReadFile(cli.WorkFile(n + ".b"));
        // Exactly one run succeeds, and it does not matter which. echo ends each code with a line
        // break, so the joined text is one of these two.
        EXPECT_TRUE(codes == "0\n1\n" || codes == "1\n0\n") << "pair " << i << ": " << codes;
        // The winner writes nothing to standard error, so the two files joined are the loser's
        // message alone, whichever run lost.
        const std::string errors =
            ReadFile(cli.WorkFile(n + ".a.err")) + ReadFile(cli.WorkFile(n + ".b.err"));
        EXPECT_EQ(errors, "quanreport: f" + n +
                              ".ini already exists; give --force to replace it with a new report "
                              "format\n")
            << "pair " << i;
        // The file has to be complete as well: a loser that had opened it for writing before
        // giving up could have left it empty or cut short.
        EXPECT_EQ(ReadFile(cli.WorkFile("f" + n + ".ini")), format) << "pair " << i;
    }
    for (const std::string& name : FilesIn(cli.Work())) {
        EXPECT_EQ(name.find(".new."), std::string::npos) << "left behind: " << name;
    }
}

TEST(CliFormat, APrefixThatWouldBreakTheSectionLinesIsRefusedEverywhere) {
    const CliProgram cli;
    const std::string demo = CliProgram::Demo();
    // A valid format file makes the prefix the only thing wrong in the commands below that read
    // one.
    ASSERT_EQ(cli.Run({"format", "new", "lab.ini"}).exitCode, 0);
    // The prefix is kept raw, next to the form the message must show. "A]", a line break and "[B"
    // would turn one section line into the two lines "[A]" and "[B(General)]", so brackets and
    // line breaks are refused before a file is written.
    const struct {
        const char* prefix;
        const char* shown;
        const char* problem;
    } prefixes[] = {
        {"A]\n[B", "A]\\n[B", "cannot hold brackets, line breaks or other control characters"},
        {"[Lab", "[Lab", "cannot hold brackets"},
        {"Lab\r", "Lab\\r", "cannot hold brackets, line breaks"},
        {"Lab\x1b[1m", "Lab\\x1B[1m", "cannot hold brackets"},
        {" Lab", " Lab", "cannot start with a blank"},
    };
    const struct {
        std::vector<std::string> args;
        const char* command;
    } commands[] = {
        {{"format", "new", "p.ini"}, "format"},
        {{"format", "show", "lab.ini"}, "format"},
        {{"print", demo, "--pdf", "-f", "lab.ini"}, "print"},
        {{"preview", demo, "-f", "lab.ini"}, "preview"},
        {{"text", demo, "--table", "sample-summary", "-f", "lab.ini"}, "text"},
    };
    // Five prefixes with five commands make 25 runs, each expected to stop in the same way, so no
    // command can have looser rules than the others.
    for (const auto& p : prefixes) {
        for (const auto& c : commands) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--prefix", p.prefix});
            const RunResult r = cli.Run(args);
            SCOPED_TRACE(c.args.front() + " " + c.args[1] + " --prefix " + p.shown);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err.rfind(std::string("quanreport ") + c.command + ": --prefix \"" +
                                      p.shown + "\": a section prefix ",
                                  0),
                      0u)
                << r.err;
            EXPECT_NE(r.err.find(p.problem), std::string::npos) << r.err;
            // The count would be higher if the line break inside a prefix were printed as it is;
            // it has to appear as a backslash and an n.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.out, "");
            // p.ini is missing from the list: format new checks the prefix before it creates the
            // file.
            EXPECT_EQ(FilesIn(cli.Work()), (std::vector<std::string>{"config", "lab.ini"}));
        }
    }
    // Blanks inside and after a prefix are part of the section names.
    ASSERT_EQ(cli.Run({"format", "new", "blanks.ini", "--prefix", "Lab 1 "}).exitCode, 0);
    EXPECT_EQ(ReadFile(cli.WorkFile("blanks.ini")).rfind("[Lab 1 (General)]", 0), 0u);
}

TEST(CliMessages, ControlCharactersFromFilesAndArgumentsNeverReachTheTerminal) {
    const CliProgram cli;
    // The file puts escape sequences in a value that is free text, in one that must be TRUE or
    // FALSE and in a key that appears twice, since each reaches the terminal through a different
    // message or listing.
    WriteFile(cli.WorkFile("hostile.ini"), "[(General)]\n"
                                           "ReportHeader=\x1b[31mred\n"
                                           "ReportPageNumbers=\x1b]0;owned\x07yes\n"
                                           "\x1b[2Jkey=1\n"
                                           "\x1b[2Jkey=2\n");
    WriteFile(cli.WorkFile("hostile.json"), "{\"dataset\": \"\x1b[31m\"}");
    const std::string demo = CliProgram::Demo();
    // The texts come from files, file names, printer names, options and the command word. A
    // control byte is shown as \x and two hex digits, while a tab is shown as \t.
    const struct {
        std::vector<std::string> args;
        const char* shown;
    } cases[] = {
        {{"format", "show", "hostile.ini"}, "ReportPageNumbers=\\x1B]0;owned\\x07yes is not"},
        {{"format", "show", "hostile.ini"}, "key \\x1B[2Jkey appears again"},
        {{"print", demo, "--pdf", "-f", "hostile.ini"}, "key \\x1B[2Jkey appears again"},
        {{"print", "hostile.json", "--pdf"}, "hostile.json"},
        {{"print", "gone\x1b[8m.json", "--pdf"}, "gone\\x1B[8m.json"},
        {{"print", demo, "-p", "Lab\tPrinter\x9b"}, "unknown printer \"Lab\\tPrinter\\x9B\""},
        {{"print", demo, "--bogus\x1b"}, "unknown option \"--bogus\\x1B\""},
        {{"frob\x07"}, "unknown command \"frob\\x07\""},
    };
    for (const auto& c : cases) {
        const RunResult r = cli.Run(c.args);
        SCOPED_TRACE(c.shown);
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        // The line break is not in this list because the messages themselves end with one.
        for (const char control : {'\x1b', '\x07', '\t', '\r'}) {
            EXPECT_EQ(r.err.find(control), std::string::npos) << r.err;
        }
        // On terminals that read 8-bit controls, the single byte 0x9B means the same as ESC
        // followed by a bracket, so escaping the ESC character alone would not be enough.
        EXPECT_EQ(r.err.find('\x9b'), std::string::npos) << r.err;
    }
    // Lists of what files hold are shown the same way.
    WriteFile(cli.ConfigFile("printers.ini"), "[Lab\x1b[5mLaser]\nKind=pdf\nFolder=/tmp/\x1b[8m\n");
    const RunResult printers = cli.Run({"printers"});
    EXPECT_NE(printers.out.find("Lab\\x1B[5mLaser"), std::string::npos) << printers.out;
    EXPECT_NE(printers.out.find("/tmp/\\x1B[8m"), std::string::npos) << printers.out;
    const RunResult shown = cli.Run({"format", "show", "hostile.ini"});
    // Both listings go to standard output, which the loop above does not look at, so the raw ESC
    // is searched for here too.
    EXPECT_EQ((printers.out + shown.out).find('\x1b'), std::string::npos);
}

// A bad value must not stop the job: it prints with the current time and warns a single time,
// which the comparison with the whole of standard error ensures.
TEST(CliClock, ASourceDateEpochBeyond9999IsRefusedOnceAndTheClockUsed) {
    const CliProgram cli;
    // 253402300800 is the first second of the year 10000, one past the limit. "1e9" would be in
    // range as a number but is not written in plain digits, and "-5" lies before 1970.
    for (const char* value : {"253402300800", "1e9", "-5"}) {
        // Each value starts with an empty folder, so the PDF examined below is the one from this
        // run.
        std::filesystem::remove_all(cli.WorkFile("out"));
        std::filesystem::create_directory(cli.WorkFile("out"));
        const RunResult r = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out"}, "",
                                    {std::string("SOURCE_DATE_EPOCH=") + value});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, std::string("quanreport: warning: SOURCE_DATE_EPOCH \"") + value +
                             "\" is not a number of seconds from 1970 to the end of 9999; the "
                             "clock is not pinned\n");
        const std::string pdf = cli.WorkFile("out/demo.pdf");
        const std::string info = qr::test::RunCommand("pdfinfo " + qr::test::ShellQuote(pdf));
        // A year from 2000 to 2999 shows that the clock was used: a bad value read as 0 would give
        // 1970. The report's own "Printed:" line is checked the same way, because both dates have
        // to come from the same decision.
        EXPECT_TRUE(std::regex_search(
            info, std::regex(R"(CreationDate: +\w{3} \w{3} +\d+ [0-9:]{8} 2\d{3} UTC)")))
            << info;
        EXPECT_TRUE(std::regex_search(PdfPageText(pdf, 1),
                                      std::regex(R"(Printed: +\w+day, \w+ \d{2}, 2\d{3} )")))
            << PdfPageText(pdf, 1);
    }
}

TEST(CliPrint, TheDefaultPrinterWritesUnderTheDocumentNameAndSaysWhere) {
    const CliProgram cli;
    const RunResult r = cli.Run({"print", CliProgram::Demo()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A printer names its file after the document, with its extension kept, so the result is
    // demo.json.pdf in the current folder. With --pdf the same dataset gives demo.pdf.
    EXPECT_EQ(r.Lines(), std::vector<std::string>{"demo.json.pdf"});
    EXPECT_GT(PdfPageCount(cli.WorkFile("demo.json.pdf")), 0);
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress off a terminal";
}

TEST(CliPrint, AChosenPrinterPrintsIntoItsOwnFolder) {
    const CliProgram cli;
    std::filesystem::create_directories(cli.WorkFile("lab"));
    // Written before the first run, so the program finds this set-up and does not make its own.
    // The folder is given in full and does not depend on where the program is started.
    WriteFile(cli.ConfigFile("printers.ini"), "[General]\nDefault=Lab Laser\n\n"
                                              "[Lab Laser]\nKind=pdf\nFolder=" +
                                                  cli.WorkFile("lab") + "\n");
    const RunResult list = cli.Run({"printers"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(std::regex_search(list.out, std::regex(R"(\n\* Lab Laser .*\(default\)\n)")));
    // Adobe PDF is not in the file but is still listed, without the asterisk of the default
    // printer.
    EXPECT_TRUE(std::regex_search(list.out, std::regex(R"(\n  Adobe PDF )")));

    // The name is given in lower case and must still find "Lab Laser".
    const RunResult r = cli.Run({"print", CliProgram::Demo(), "-p", "lab laser"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Lines(), std::vector<std::string>{cli.WorkFile("lab") + "/demo.json.pdf"});
    // A copy in the current folder would be an extra entry here; the report may be in the
    // printer's folder alone.
    EXPECT_EQ(FilesIn(cli.Work()), (std::vector<std::string>{"config", "lab"}));
}

TEST(CliSetup, FirstUseMakesThePrinterSetUpAndNeverOverwritesIt) {
    const CliProgram cli;
    const RunResult r = cli.Run({"printers"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\* Adobe PDF .*\(default\)\n)"))) << r.out;
    const std::string printers = ReadFile(cli.ConfigFile("printers.ini"));
    EXPECT_NE(printers.find("[Adobe PDF]"), std::string::npos);
    // The doubled backslashes are C++ escapes; the section name in the file has single ones.
    EXPECT_NE(ReadFile(cli.ConfigFile("registry.txt"))
                  .find("[SOFTWARE\\Adobe\\Acrobat Distiller\\PrinterJobControl]"),
              std::string::npos);

    // The user's file leaves out Adobe PDF and has a comment. A program that added missing
    // defaults, or read and rewrote the file, would change one or the other, so the text is
    // compared as a whole.
    const std::string mine = "; mine\n[Proofs]\nKind=png\n";
    WriteFile(cli.ConfigFile("printers.ini"), mine);
    EXPECT_EQ(cli.Run({"printers"}).exitCode, 0);
    EXPECT_EQ(ReadFile(cli.ConfigFile("printers.ini")), mine);
}

TEST(CliPrint, ALockedPdfIsNotWrittenOverAndTheJobSaysSo) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("out"));
    const std::string target = cli.WorkFile("out/demo.pdf");
    // The content is not a PDF, so any write to the file, even of a complete report, is noticed.
    WriteFile(target, "kept");
    RunResult shown;
    RunResult batch;
    {
        // The lock is held by another process for as long as holder exists. Both runs have to be
        // inside this block, and their results are declared outside it so that they can be checked
        // after the lock is gone.
        const qr::test::FileLockedByChild holder(target);
        shown = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out"});
        batch = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out", "--batch"});
    }
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_NE(shown.err.find("being used by another process"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("nothing was printed to out"), std::string::npos) << shown.err;
    EXPECT_EQ(batch.exitCode, 1);
    // With --batch the reason is left out and only the closing line remains, but the exit code is
    // still 1, so a script can notice the failure.
    EXPECT_EQ(batch.err, "quanreport: nothing was printed to out\n");
    EXPECT_EQ(ReadFile(target), "kept");
    // No half-written file may remain beside the locked one either.
    EXPECT_EQ(FilesIn(cli.WorkFile("out")), std::vector<std::string>{"demo.pdf"});
}

TEST(CliPreview, WritesOnePngPerPageAndNamesThem) {
    const CliProgram cli;
    const RunResult r = cli.Run({"preview", CliProgram::Demo(), "--png", "pages"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = r.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "pages/page-001.png");
    // The number of files equals the number of printed lines, so no page is written without being
    // named and none is named without a file.
    EXPECT_EQ(FilesIn(cli.WorkFile("pages")).size(), lines.size());
    for (const std::string& line : lines) {
        // A PNG file starts with the byte 0x89 followed by the letters PNG, so the three
        // characters after the first byte tell the type.
        EXPECT_EQ(ReadFile(cli.WorkFile(line)).substr(1, 3), "PNG") << line;
    }
    // The default folder.
    EXPECT_EQ(cli.Run({"preview", CliProgram::Demo()}).Lines().front(), "preview/page-001.png");
}
