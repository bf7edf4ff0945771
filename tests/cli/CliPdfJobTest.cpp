// PDF jobs of the program as a user runs them: jobs started together, jobs
// that fail and say why, long names and the permissions of replaced files.
#include "tests/cli/CliProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using qr::test::CliProgram;
using qr::test::FilesIn;
using qr::test::PdfPageCount;
using qr::test::PdfPageText;
using qr::test::ReadFile;
using qr::test::RunResult;
using qr::test::ShellQuote;
using qr::test::WriteFile;

namespace {

// The sections the demo's new format prints, as the title names them after
// the document.
constexpr const char* kDemoSections = ": Compound Summary, Sample Summary, Calibration";

// The document title pdfinfo shows.
std::string pdfTitle(const std::string& pdf) {
    // Errors of pdfinfo are dropped, so a missing or broken PDF has no Title line and gives an
    // empty string, which then fails the caller's comparison.
    const std::string info = qr::test::RunCommand("pdfinfo " + ShellQuote(pdf) + " 2>/dev/null");
    const size_t at = info.find("Title:");
    if (at == std::string::npos) {
        return "";
    }
    // "Title:" is six characters long, so the search starts right behind the colon and skips the
    // padding. An empty title gives an empty string, as start is then the newline itself.
    const size_t start = info.find_first_not_of(' ', at + 6);
    return info.substr(start, info.find('\n', start) - start);
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// failed stat gives 0, which differs from the 0600 the tests expect.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The demo dataset with its first compound renamed: a report of its own.
std::string otherDataset() {
    std::string text = ReadFile(CliProgram::Demo());
    const std::string from = "Carbamazepine-d4";
    // The search goes on from the replacement itself, which ends because "Bravozepine-d4" does not
    // contain the name searched for. Every occurrence is replaced; the check that the other
    // compound is absent relies on that.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), "Bravozepine-d4");
    }
    return text;
}

} // namespace

// A program set up by its first run, with an empty folder "out".
class CliPdfJobs : public ::testing::Test {
protected:
    // Two tests read or chmod registry.txt before they print, so they need the file this first run
    // leaves.
    void SetUp() override {
        ASSERT_EQ(m_cli.Run({"printers"}).exitCode, 0);
        std::filesystem::create_directory(m_cli.WorkFile("out"));
    }

    // Declared first because the two paths below are built from it, and members are initialised in
    // the order of declaration.
    const CliProgram m_cli;
    const std::string m_pdf = m_cli.WorkFile("out/demo.pdf");
    const std::string m_registry = m_cli.ConfigFile("registry.txt");
};

// How four processes interleave differs from run to run, so the same jobs are repeated for 30
// rounds. Two of them aim at one file, same/A.pdf; both must succeed and leave one whole report.
TEST_F(CliPdfJobs, JobsStartedTogetherEachWriteTheirOwnReportWhereTheyAsked) {
    WriteFile(m_cli.WorkFile("A.json"), ReadFile(CliProgram::Demo()));
    WriteFile(m_cli.WorkFile("B.json"), otherDataset());
    const std::vector<std::string> folders = {"outA", "outB", "same"};
    const std::vector<std::vector<std::string>> jobs = {
        {"print", "A.json", "--pdf", "-o", "outA"},
        {"print", "B.json", "--pdf", "-o", "outB"},
        {"print", "A.json", "--pdf", "-o", "same"},
        {"print", "A.json", "--pdf", "-o", "same"},
    };
    const struct {
        const char* pdf;
        const char* title;
        const char* compound;
        const char* otherCompound;
    } expected[] = {
        {"outA/A.pdf", "A.json", "Carbamazepine-d4", "Bravozepine-d4"},
        {"outB/B.pdf", "B.json", "Bravozepine-d4", "Carbamazepine-d4"},
        {"same/A.pdf", "A.json", "Carbamazepine-d4", "Bravozepine-d4"},
        {"same/A.pdf", "A.json", "Carbamazepine-d4", "Bravozepine-d4"},
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Fresh folders in each round keep a PDF of the round before from passing for a new one.
        for (const std::string& folder : folders) {
            std::filesystem::remove_all(m_cli.WorkFile(folder));
            std::filesystem::create_directory(m_cli.WorkFile(folder));
        }
        const std::vector<RunResult> results = m_cli.RunTogether(jobs);
        for (size_t i = 0; i < jobs.size(); ++i) {
            EXPECT_EQ(results[i].exitCode, 0) << i << ": " << results[i].err;
            EXPECT_EQ(results[i].Lines(), std::vector<std::string>{expected[i].pdf}) << i;
        }
        // FilesIn leaves out names that start with a dot, so the runner's own files such as
        // .stdout-0 do not count here.
        ASSERT_EQ(FilesIn(m_cli.Work()), (std::vector<std::string>{"A.json", "B.json", "config",
                                                                   "out", "outA", "outB", "same"}))
            << "no PDF outside the folders asked for";
        EXPECT_EQ(FilesIn(m_cli.WorkFile("outA")), std::vector<std::string>{"A.pdf"});
        EXPECT_EQ(FilesIn(m_cli.WorkFile("outB")), std::vector<std::string>{"B.pdf"});
        EXPECT_EQ(FilesIn(m_cli.WorkFile("same")), std::vector<std::string>{"A.pdf"});
        // Three rows cover every PDF, as the fourth names the same file as the third.
        for (size_t i = 0; i < 3; ++i) {
            const std::string pdf = m_cli.WorkFile(expected[i].pdf);
            EXPECT_EQ(pdfTitle(pdf), std::string(expected[i].title) + kDemoSections)
                << expected[i].pdf;
            const std::string text = PdfPageText(pdf, 1);
            EXPECT_NE(text.find(expected[i].compound), std::string::npos) << expected[i].pdf;
            // A report that mixed in data of a job beside it would show the other compound's name.
            EXPECT_EQ(text.find(expected[i].otherCompound), std::string::npos) << expected[i].pdf;
        }
    }
}

TEST_F(CliPdfJobs, AFullDiskIsNamedWithTheFileAndNoFileIsLeftAnywhere) {
    const std::string padding = "\n[Padding]\n\"Text\"=\"" + std::string(300000, 'p') + "\"\n";
    // 64 blocks are 32768 bytes, too few for the report. 500 blocks are 256000 bytes, enough for
    // the report but not for a registry with 300000 characters of padding.
    const struct {
        const char* what;
        bool bigRegistry;
        int blocks; // of 512 bytes: the largest file the program may write
        std::string message;
    } cases[] = {
        // The report (about 120 kB) does not fit.
        {"the PDF", false, 64,
         "quanreport: Failed to print the document. cannot write out/demo.pdf: File too large\n"},
        // The report fits, the registry with the printer's value does not.
        {"the registry", true, 500,
         "quanreport: Cannot create/overwrite pdf file: out/demo.pdf: cannot write the job-control "
         "value \"" +
             std::string(QR_QUANREPORT) +
             "\" of HKEY_CURRENT_USER\\SOFTWARE\\Adobe\\Acrobat Distiller\\PrinterJobControl in " +
             m_registry + ": Cannot write " + m_registry + ": File too large\n"},
    };
    const std::string registryText = ReadFile(m_registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the saved text, so the padding of one does not carry over to
        // another.
        WriteFile(m_registry, c.bigRegistry ? registryText + padding : registryText);
        const RunResult r = m_cli.RunWithFileSizeLimit(
            {"print", CliProgram::Demo(), "--pdf", "-o", "out"}, c.blocks);
        EXPECT_EQ(r.exitCode, 1);
        // The whole of standard error is compared, so an extra message fails as well.
        EXPECT_EQ(r.err, c.message + "quanreport: nothing was printed to out\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(FilesIn(m_cli.WorkFile("out")).empty());
        EXPECT_EQ(FilesIn(m_cli.Work()), (std::vector<std::string>{"config", "out"}));
    }
}

TEST_F(CliPdfJobs, LongNamesPrintAndOnlyANameTooLongForTheFolderIsRefused) {
    // With ".pdf" the name has 249 characters, within the usual limit of 255 for one file name.
    const std::string stem(245, 'n');
    WriteFile(m_cli.WorkFile(stem + ".json"), ReadFile(CliProgram::Demo()));

    const RunResult fits = m_cli.Run({"print", stem + ".json", "--pdf", "-o", "out"});
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    EXPECT_EQ(fits.Lines(), std::vector<std::string>{"out/" + stem + ".pdf"});
    EXPECT_EQ(pdfTitle(m_cli.WorkFile("out/" + stem + ".pdf")), stem + ".json" + kDemoSections);

    // A pass of one sample adds "_1-2_1-8_2": 259 characters with ".pdf".
    const RunResult tooLong =
        m_cli.Run({"print", stem + ".json", "--pdf", "-o", "out", "--separate", "-s", "2"});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_EQ(tooLong.err, "quanreport: Cannot create/overwrite pdf file: Access is denied. out/" +
                               stem + "_1-2_1-8_2.pdf" +
                               ": File name too long\n"
                               "quanreport: nothing was printed to out\n");
    // The refused job adds no file; only the PDF of the first run is there.
    EXPECT_EQ(FilesIn(m_cli.WorkFile("out")), std::vector<std::string>{stem + ".pdf"});
}

TEST_F(CliPdfJobs, ReplacedFilesKeepTheirPermissions) {
    WriteFile(m_pdf, "an earlier report");
    ASSERT_EQ(::chmod(m_pdf.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(m_registry.c_str(), 0600), 0);

    const RunResult r = m_cli.Run({"print", CliProgram::Demo(), "--pdf", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Shows that the file really was replaced; the mode check alone would pass on one left
    // untouched.
    EXPECT_NE(ReadFile(m_pdf), "an earlier report");
    EXPECT_EQ(modeOf(m_pdf), 0600u);
    EXPECT_EQ(modeOf(m_registry), 0600u) << "the printer's value was written and deleted";
}

// With --pdf the extension .json is taken off, so "x..json" becomes "x." and then "x..pdf".
// Without it the whole name stays and .pdf is added.
TEST_F(CliPdfJobs, DotsInADatasetNameKeepTheExtensionAndTheWrittenFileIsReported) {
    const struct {
        const char* dataset;
        std::vector<std::string> args;
        std::vector<std::string> printed;
    } cases[] = {
        {"x..json", {"--pdf", "-o", "out"}, {"out/x..pdf"}},
        {"y..json", {}, {"y..json.pdf"}},
    };
    for (const auto& c : cases) {
        WriteFile(m_cli.WorkFile(c.dataset), ReadFile(CliProgram::Demo()));
        std::vector<std::string> args = {"print", c.dataset};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = m_cli.Run(args);
        EXPECT_EQ(r.exitCode, 0) << c.dataset << ": " << r.err;
        EXPECT_EQ(r.Lines(), c.printed);
        EXPECT_EQ(r.err, "");
        // The count is 0 for a file pdfinfo cannot read, so this also shows that the reported path
        // exists and is a PDF.
        EXPECT_GT(PdfPageCount(m_cli.WorkFile(c.printed.front())), 0);
    }
}
