// quanreport and the system's print queues: listing them, printing the demo
// report to a cups-pdf queue of a cupsd the test starts itself, and what a
// stopped queue or a missing print system says.
#include "tests/cli/CliProgram.h"
#include "tests/support/PrivateCups.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <unistd.h>

using qr::test::CliProgram;
using qr::test::PrivateCups;
using qr::test::RunResult;

namespace {

// The words of a PDF's text, sorted: Ghostscript re-makes the queue's PDF,
// so its spacing and reading order (of turned pages above all) are its own,
// not the words.
std::vector<std::string> words(const std::string& pdf, int page = 0) {
    const std::string range =
        page > 0 ? "-f " + std::to_string(page) + " -l " + std::to_string(page) + " " : "";
    std::istringstream text(
        qr::test::RunCommand("pdftotext " + range + qr::test::ShellQuote(pdf) + " -"));
    std::vector<std::string> all;
    for (std::string word; text >> word;) {
        all.push_back(word);
    }
    std::sort(all.begin(), all.end());
    return all;
}

std::string pageSize(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string info =
        qr::test::RunCommand("pdfinfo -f " + n + " -l " + n + " " + qr::test::ShellQuote(pdf));
    std::smatch size;
    std::regex_search(info, size, std::regex("size: +([0-9.]+ x [0-9.]+)"));
    return size.size() > 1 ? size[1].str() : "";
}

} // namespace

// A first-used program, a cupsd of its own with the cups-pdf queue
// "Bench", and the demo dataset under a name of this test's own: cups-pdf
// names its files after the job, the dataset's name.
class CliQueues : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_cups.Started()) {
            GTEST_SKIP() << m_cups.WhyNot();
        }
        ASSERT_EQ(m_cli.Run({"printers"}).exitCode, 0);
        std::string error;
        ASSERT_TRUE(m_cups.AddPdfQueue("Bench", "-D 'Bench laser'", error)) << error;
        qr::test::WriteFile(m_cli.WorkFile(m_dataset), qr::test::ReadFile(CliProgram::Demo()));
    }
    void TearDown() override { PrivateCups::RemovePdfOutputs(m_name); }

    // The one PDF the queue wrote for this test's jobs, once they are done.
    std::string queueOutput() {
        EXPECT_TRUE(m_cups.WaitForJobs(120));
        const std::vector<std::string> written = PrivateCups::PdfOutputs(m_name);
        EXPECT_EQ(written.size(), 1u);
        return written.empty() ? "" : written.back();
    }
    // A report format with the Calibration section in landscape.
    std::string landscapeFormat() {
        const std::string format = m_cli.WorkFile("landscape.ini");
        EXPECT_EQ(m_cli.Run({"format", "new", format}).exitCode, 0);
        std::string text = qr::test::ReadFile(format);
        const std::string key = "ReportCalibrationOrient=TRUE";
        const size_t at = text.find(key);
        EXPECT_NE(at, std::string::npos);
        qr::test::WriteFile(format, text.replace(at, key.size(), "ReportCalibrationOrient=FALSE"));
        return format;
    }

    PrivateCups m_cups;
    const CliProgram m_cli;
    // cups-pdf cuts long titles short: a short name, of this process and case.
    static inline int s_cases = 0;
    const std::string m_name = "qrcli" + std::to_string(getpid()) + "n" + std::to_string(++s_cases);
    const std::string m_dataset = m_name + ".json";
};

TEST_F(CliQueues, PrintersListsTheQueuesAndWhereEachPrinterComesFrom) {
    std::string error;
    ASSERT_TRUE(m_cups.AddPdfQueue("Lab", "", error)) << error;
    m_cups.Admin("lpadmin -d Bench");
    qr::test::WriteFile(m_cli.ConfigFile("printers.ini"), "[Lab]\nKind=png\nFolder=/srv/png\n");
    const RunResult r = m_cli.Run({"printers"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line :
         {R"(\n\* Bench +queue +[0-9]+ dpi +CUPS +cups-pdf:/, A4  \(default\)\n)",
          R"(\n  Lab +png +150 dpi +printers file +/srv/png\n)",
          R"(\n  Adobe PDF +pdf +600 dpi +built-in +\(current folder\)\n)"}) {
        EXPECT_TRUE(std::regex_search(r.out, std::regex(line))) << line << "\n" << r.out;
    }
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "Lab once: the file's wins\n"
                                                               << r.out;
}

TEST_F(CliQueues, TheDemoPrintsToTheQueueAsItsSoftCopyLandscapePagesIncluded) {
    const std::string format = landscapeFormat();
    const RunResult soft = m_cli.Run({"print", m_dataset, "-f", format, "--pdf", "-o", "soft"});
    ASSERT_EQ(soft.exitCode, 0) << soft.err;
    const RunResult r = m_cli.Run({"print", m_dataset, "-f", format, "-p", "bench"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.Lines().size(), 1u) << r.out;
    EXPECT_TRUE(std::regex_match(r.Lines()[0], std::regex("Bench-[0-9]+"))) << r.out;

    const std::string copy = m_cli.WorkFile("soft/" + m_name + ".pdf");
    const std::string printed = queueOutput();
    const int pages = qr::test::PdfPageCount(copy);
    ASSERT_GT(pages, 2);
    EXPECT_EQ(qr::test::PdfPageCount(printed), pages);
    EXPECT_EQ(words(printed), words(copy));
    int landscape = 0;
    for (int page = 1; page <= pages; ++page) {
        if (pageSize(copy, page) == "841.92 x 595.32") {
            ++landscape;
            EXPECT_EQ(words(printed, page), words(copy, page)) << "page " << page;
        }
    }
    EXPECT_GT(landscape, 0) << "the format prints its Calibration pages in landscape";
}

TEST_F(CliQueues, CopiesChosenInTheDialogReachTheQueue) {
    const RunResult soft = m_cli.Run({"print", m_dataset, "-s", "1", "--pdf", "-o", "soft"});
    ASSERT_EQ(soft.exitCode, 0) << soft.err;
    const int pages = qr::test::PdfPageCount(m_cli.WorkFile("soft/" + m_name + ".pdf"));
    const RunResult r =
        m_cli.Run({"print", m_dataset, "-s", "1", "-p", "Bench", "--dialog"}, "copies 3\nok\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    queueOutput();
    EXPECT_NE(m_cups.PageLog().find("total " + std::to_string(3 * pages) + " - localhost " +
                                    m_dataset + " iso_a4_210x297mm one-sided"),
              std::string::npos)
        << pages << " pages, three copies:\n"
        << m_cups.PageLog();
}

TEST_F(CliQueues, AStoppedOrRefusingQueueIsOneLineAndNothingPrinted) {
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"cupsdisable -r 'Paper jam' Bench",
         "quanreport: the print queue \"Bench\" is stopped: Paper jam\n"},
        {"cupsenable Bench && cupsreject -r 'Out of toner' Bench",
         "quanreport: the print queue \"Bench\" does not accept jobs: Out of toner\n"},
    };
    // Named, or the default printer (the file's default gone, the system's).
    qr::test::WriteFile(m_cli.ConfigFile("printers.ini"), "[Adobe PDF]\nKind=pdf\n");
    m_cups.Admin("lpadmin -d Bench");
    for (const auto& c : cases) {
        ASSERT_EQ(m_cups.Admin(c.command), "");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"print", m_dataset, "-p", "Bench"},
              std::vector<std::string>{"print", m_dataset}}) {
            const RunResult r = m_cli.Run(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.error);
        }
    }
    EXPECT_EQ(m_cups.PageLog(), "");
}

// The test main points CUPS_SERVER at a socket nobody listens on.
TEST(CliNoPrintSystem, ListingStillWorksAndAQueueNamedSaysThePrintSystemIsDown) {
    const CliProgram cli;
    const RunResult list = cli.Run({"printers"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(std::regex_search(list.out, std::regex(R"(\n\* Adobe PDF .*\(default\)\n$)")))
        << list.out;
    const RunResult r = cli.Run({"print", CliProgram::Demo(), "-p", "Bench"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quanreport: unknown printer \"Bench\": the print system is not running\n");
}
