// The quanreport program as a user runs it: exit codes and messages, the
// files it writes and what their pages show.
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
using qr::test::WriteFile;

namespace {

struct PageNumber {
    int page = 0;
    int of = 0;
};

// "Page N of M" of a page's text; {0, 0} when it has none.
PageNumber PageNumberOf(const std::string& text) {
    std::smatch match;
    static const std::regex pattern("Page ([0-9]+) of ([0-9]+)");
    if (!std::regex_search(text, match, pattern)) {
        return {};
    }
    return {std::stoi(match[1]), std::stoi(match[2])};
}

} // namespace

TEST(CliUsage, WrongUsageGivesExitCode2AndSaysWhatIsWrong) {
    const CliProgram cli;
    const std::string demo = CliProgram::Demo();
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
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(r.exitCode, 2) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << shown;
    }
}

TEST(CliUsage, RangesAreCheckedAsTheDialogChecksThemBeforeAnythingPrints) {
    // The demo dataset: 2 groups, at most 15 samples in a group, 8 compounds.
    const CliProgram cli;
    const struct {
        std::vector<std::string> range;
        const char* message;
    } cases[] = {
        {{"-g", "3"}, "-g \"3\": Please enter a range from 1 to 2"},
        {{"-g", "1-4"}, "-g \"1-4\": Please enter a range from 1 to 2"},
        {{"-s", "0"}, "-s \"0\": Please enter a range from 1 to 15"},
        {{"-s", "14-16"}, "-s \"14-16\": Please enter a range from 1 to 15"},
        {{"-c", "9"}, "-c \"9\": Please enter a range from 1 to 8"},
        {{"-c", "abc"}, "-c \"abc\": This is not a valid print range"},
        {{"-g", "x", "-s", "99"}, "-g \"x\": This is not a valid print range"},
    };
    for (const auto& c : cases) {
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
        EXPECT_EQ(r.out.rfind(c.first, 0), 0u) << r.out;
    }
}

TEST(CliErrors, FilesAndPrintersThatCannotBeUsedAreNamedAndNothingIsWritten) {
    const CliProgram cli;
    WriteFile(cli.WorkFile("bad.json"), "{\"dataset\": [1,\n");
    WriteFile(cli.WorkFile("plain.txt"), "a file, not a folder\n");
    std::filesystem::create_directory(cli.WorkFile("out"));
    // No write bit: refused even for root, who passes every permission check.
    std::filesystem::create_directory(cli.WorkFile("readonly"));
    std::filesystem::permissions(cli.WorkFile("readonly"), std::filesystem::perms(0555));
    const std::string demo = CliProgram::Demo();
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
         "quanreport: unknown printer \"No Such Printer\"\n"},
        {{"print", demo, "--pdf", "-o", "plain.txt/sub"}, "plain.txt/sub"},
        {{"print", demo, "--pdf", "-o", "gone"}, "the output folder gone does not exist"},
        {{"format", "show", "none.ini"}, "none.ini"},
    };
    for (const auto& c : cases) {
        const RunResult r = cli.Run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(FilesIn(cli.WorkFile("out")).empty());
        EXPECT_TRUE(FilesIn(cli.WorkFile("readonly")).empty());
    }
    EXPECT_EQ(FilesIn(cli.Work()),
              (std::vector<std::string>{"bad.json", "config", "out", "plain.txt", "readonly"}));
}

// A 150-digit mantissa with an exponent far below a double's range once
// crashed the program while it read the file; now the number is 0, so a file
// with it in a peak's area prints, and one with an unknown key is refused.
TEST(CliErrors, NumbersWithLongMantissasAndHugeExponentsLoadOrAreRefused) {
    const CliProgram cli;
    const std::string number = "6." + std::string(150, '6') + "e-400";
    WriteFile(cli.WorkFile("x.json"),
              R"({"format":"quanreport-dataset","version":1,"x":)" + number + "}\n");
    ASSERT_EQ(ReadFile(cli.WorkFile("x.json")).size(), 206u);
    std::string demo = ReadFile(CliProgram::Demo());
    demo.replace(demo.find("\"area\": 5138.50"), 15, "\"area\": " + number);
    WriteFile(cli.WorkFile("area.json"), demo);
    std::filesystem::create_directory(cli.WorkFile("out"));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"text", "--table", "sample-summary"},
          std::vector<std::string>{"print", "--pdf", "-o", "out"}}) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = command;
        args.insert(args.begin() + 1, "x.json");
        const RunResult refused = cli.Run(args);
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        EXPECT_EQ(refused.err, "quanreport: x.json: $: unknown key \"x\"\n");
        args[1] = "area.json";
        const RunResult loaded = cli.Run(args);
        EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    }
    EXPECT_NE(cli.Run({"text", "area.json", "--table", "sample-summary"})
                  .out.find("Carbamazepine-d4\tInternal Standard\t1.94\t0\t"),
              std::string::npos);
    EXPECT_EQ(FilesIn(cli.WorkFile("out")), std::vector<std::string>{"area.pdf"});
}

TEST(CliPrint, SeparateSamplesWriteOnePdfPerSampleNamedBySample) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("two"));
    std::filesystem::create_directory(cli.WorkFile("one"));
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

    const RunResult one =
        cli.Run({"print", CliProgram::Demo(), "--pdf", "--separate", "-s", "3", "-o", "one"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(FilesIn(cli.WorkFile("one")).size(), 1u);
    EXPECT_EQ(one.Lines(), (std::vector<std::string>{"one/" + FilesIn(cli.WorkFile("one"))[0]}));
}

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
    EXPECT_EQ(expected, runLength + 1) << "the last section ended early";
}

TEST(CliPrint, FormatFileDecidesTheNumberingAndShowMarksWhatDiffers) {
    const CliProgram cli;
    ASSERT_EQ(cli.Run({"format", "new", "lab.ini"}).exitCode, 0);
    EXPECT_EQ(ReadFile(cli.WorkFile("lab.ini")),
              ReadFile(qr::test::SourceDir() + "/examples/default-format.ini"));
    std::string text = ReadFile(cli.WorkFile("lab.ini"));
    const std::string from = "ReportGeneralIndividualNumbering=TRUE";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "ReportGeneralIndividualNumbering=FALSE");
    WriteFile(cli.WorkFile("lab.ini"), text);

    const RunResult shown = cli.Run({"format", "show", "lab.ini"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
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
    ASSERT_GT(pages, 1);
    for (int page = 1; page <= pages; ++page) {
        const PageNumber number = PageNumberOf(PdfPageText(pdf, page));
        EXPECT_EQ(number.page, page);
        EXPECT_EQ(number.of, pages);
    }
}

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
    EXPECT_EQ(ReadFile(cli.WorkFile("pre.ini")).rfind("[Lab1(General)]", 0), 0u);
    const RunResult shown = cli.Run({"format", "show", "pre.ini", "--prefix", "Lab1"});
    EXPECT_NE(shown.out.find("[Lab1(General)]"), std::string::npos);
    EXPECT_EQ(shown.out.find("\n* "), std::string::npos) << "a new format differs nowhere";
}

TEST(CliPrint, TheDefaultPrinterWritesUnderTheDocumentNameAndSaysWhere) {
    const CliProgram cli;
    const RunResult r = cli.Run({"print", CliProgram::Demo()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Lines(), std::vector<std::string>{"demo.json.pdf"});
    EXPECT_GT(PdfPageCount(cli.WorkFile("demo.json.pdf")), 0);
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress off a terminal";
}

TEST(CliPrint, AChosenPrinterPrintsIntoItsOwnFolder) {
    const CliProgram cli;
    std::filesystem::create_directories(cli.WorkFile("lab"));
    WriteFile(cli.ConfigFile("printers.ini"), "[General]\nDefault=Lab Laser\n\n"
                                              "[Lab Laser]\nKind=pdf\nFolder=" +
                                                  cli.WorkFile("lab") + "\n");
    const RunResult list = cli.Run({"printers"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(std::regex_search(list.out, std::regex(R"(\n\* Lab Laser .*\(default\)\n)")));
    EXPECT_TRUE(std::regex_search(list.out, std::regex(R"(\n  Adobe PDF )")));

    const RunResult r = cli.Run({"print", CliProgram::Demo(), "-p", "lab laser"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Lines(), std::vector<std::string>{cli.WorkFile("lab") + "/demo.json.pdf"});
    EXPECT_EQ(FilesIn(cli.Work()), (std::vector<std::string>{"config", "lab"}));
}

TEST(CliSetup, FirstUseMakesThePrinterSetUpAndNeverOverwritesIt) {
    const CliProgram cli;
    const RunResult r = cli.Run({"printers"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\* Adobe PDF .*\(default\)\n)"))) << r.out;
    const std::string printers = ReadFile(cli.ConfigFile("printers.ini"));
    EXPECT_NE(printers.find("[Adobe PDF]"), std::string::npos);
    EXPECT_NE(ReadFile(cli.ConfigFile("registry.txt"))
                  .find("[SOFTWARE\\Adobe\\Acrobat Distiller\\PrinterJobControl]"),
              std::string::npos);

    const std::string mine = "; mine\n[Proofs]\nKind=png\n";
    WriteFile(cli.ConfigFile("printers.ini"), mine);
    EXPECT_EQ(cli.Run({"printers"}).exitCode, 0);
    EXPECT_EQ(ReadFile(cli.ConfigFile("printers.ini")), mine);
}

TEST(CliPrint, ALockedPdfIsNotWrittenOverAndTheJobSaysSo) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("out"));
    const std::string target = cli.WorkFile("out/demo.pdf");
    WriteFile(target, "kept");
    RunResult shown;
    RunResult batch;
    {
        const qr::test::FileLockedByChild holder(target);
        shown = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out"});
        batch = cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out", "--batch"});
    }
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_NE(shown.err.find("being used by another process"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("nothing was printed to out"), std::string::npos) << shown.err;
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.err, "quanreport: nothing was printed to out\n");
    EXPECT_EQ(ReadFile(target), "kept");
    EXPECT_EQ(FilesIn(cli.WorkFile("out")), std::vector<std::string>{"demo.pdf"});
}

TEST(CliPreview, WritesOnePngPerPageAndNamesThem) {
    const CliProgram cli;
    const RunResult r = cli.Run({"preview", CliProgram::Demo(), "--png", "pages"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = r.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "pages/page-001.png");
    EXPECT_EQ(FilesIn(cli.WorkFile("pages")).size(), lines.size());
    for (const std::string& line : lines) {
        EXPECT_EQ(ReadFile(cli.WorkFile(line)).substr(1, 3), "PNG") << line;
    }
    // The default folder.
    EXPECT_EQ(cli.Run({"preview", CliProgram::Demo()}).Lines().front(), "preview/page-001.png");
}
