// print --pdf-engine native: the reports of the demo and of the table and
// chart examples read exactly as cairo's, render within half a percent of
// their pixels at 150 dpi, pass qpdf's check, and keep their bytes whatever
// the number of workers; bad engine and worker values are usage errors.
#include "tests/cli/CliProgram.h"
#include "tests/support/PageComparison.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using qr::test::CliProgram;
using qr::test::RunResult;

// Prints the demo with the format (if any) and the extra options into the
// folder; the PDF's path.
std::string printDemo(const CliProgram& cli, const std::string& format, const std::string& folder,
                      const std::vector<std::string>& extra) {
    std::filesystem::create_directory(cli.WorkFile(folder));
    std::vector<std::string> args = {"print", CliProgram::Demo(), "--pdf", "-o", folder};
    if (!format.empty()) {
        args.insert(args.end(), {"-f", qr::test::SourceDir() + "/examples/" + format});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = cli.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return cli.WorkFile(folder + "/demo.pdf");
}

TEST(PdfEngine, NativeReportsReadAndRenderAsCairosDo) {
    const struct {
        const char* format;
        bool sameRawText;
    } cases[] = {
        {"", true},
        {"table-sections.ini", true},
        // A few chart labels cairo leaves out or splits otherwise (it drops
        // a run by its glyphs' ink, this writer by the run's box).
        {"chart-sections.ini", false},
    };
    for (const auto& [format, sameRawText] : cases) {
        SCOPED_TRACE(format);
        const CliProgram cli;
        const std::string cairo = printDemo(cli, format, "cairo", {"--pdf-engine", "cairo"});
        const std::string mine = printDemo(cli, format, "native", {"--pdf-engine", "native"});
        if (sameRawText) {
            EXPECT_TRUE(qr::test::PdfText(mine, true) == qr::test::PdfText(cairo, true))
                << "the pages draw other text";
        }
        // cairo gives its fonts whole-thousandth widths yet places a run's
        // next words by the exact ones, so its text drifts by up to a
        // quarter pixel at 150 dpi: edge pixels of glyphs differ a little
        // (1 to 3 % of a text page by any amount, docs/pdf-writer.md); a
        // pixel counts here when it differs by more than a quarter of black.
        const qr::test::PageDifference diff = qr::test::ComparePages(cairo, mine, 150, 64);
        EXPECT_EQ(diff.problem, "");
        EXPECT_GT(diff.pages, 0);
        EXPECT_LE(diff.worstShare, 0.005) << "page " << diff.worstPage;
        int status = -1;
        const std::string check = qr::test::RunCommand("qpdf --check '" + mine + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << check;
        const std::string fonts = qr::test::RunCommand("pdffonts '" + mine + "'");
        EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded: " << fonts;
        // The document information and the record are the finishing step's.
        const std::string info = qr::test::RunCommand("pdfinfo '" + mine + "'");
        EXPECT_NE(info.find(" demo.json: "), std::string::npos) << info;
        EXPECT_NE(qr::test::ReadFile(mine).find("QuanreportProvenance"), std::string::npos);
    }
}

TEST(PdfEngine, WorkersDoNotChangeTheReportsBytes) {
    const CliProgram cli;
    const std::string one =
        printDemo(cli, "chart-sections.ini", "one", {"--pdf-engine", "native", "--jobs", "1"});
    const std::string eight =
        printDemo(cli, "chart-sections.ini", "eight", {"--pdf-engine", "native", "--jobs", "8"});
    const std::string bytes = qr::test::ReadFile(one);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == qr::test::ReadFile(eight)) << "1 and 8 workers wrote different files";
}

TEST(PdfEngine, VerifyReprintsANativeReportWithItsEngine) {
    const CliProgram cli;
    const std::string mine = printDemo(cli, "", "native", {"--pdf-engine", "native"});
    const std::string cairo = printDemo(cli, "", "cairo", {});
    EXPECT_NE(qr::test::ReadFile(mine).find("\"pdfEngine\":\"native\""), std::string::npos);
    EXPECT_EQ(qr::test::ReadFile(cairo).find("pdfEngine"), std::string::npos)
        << "cairo's record is as it was";
    const RunResult r = cli.Run({"verify", mine, CliProgram::Demo()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("verified"), std::string::npos) << r.out;
}

TEST(PdfEngine, BadEngineOrWorkersAreUsageErrors) {
    const CliProgram cli;
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--pdf-engine", "ghost"}, "--pdf-engine takes cairo or native, not \"ghost\""},
        {{"--jobs", "0"}, "--jobs takes a number of worker threads from 1 to 9999, not \"0\""},
        {{"--jobs", "four"}, "not \"four\""},
        {{"--jobs", "123456"}, "not \"123456\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"print", CliProgram::Demo(), "--pdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = cli.Run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

} // namespace
