// print --pdf-engine native: the reports of the demo, of the table and chart
// examples and of a format with every section on read exactly as cairo's (as
// pdftotext arranges them, in layout and in drawing order), differ from
// cairo's in at most half a percent of any page's pixels at 150 dpi, pass
// qpdf's check, and keep their bytes whatever the number of workers; bad
// engine and worker values are usage errors.
#include "tests/cli/CliProgram.h"
#include "tests/support/PageComparison.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using qr::test::CliProgram;
using qr::test::RunResult;

// Prints the demo with the format (if any: a path, or an example's name)
// and the extra options into the folder; the PDF's path.
std::string printDemo(const CliProgram& cli, const std::string& format, const std::string& folder,
                      const std::vector<std::string>& extra) {
    std::filesystem::create_directory(cli.WorkFile(folder));
    std::vector<std::string> args = {"print", CliProgram::Demo(), "--pdf", "-o", folder};
    if (!format.empty()) {
        args.insert(args.end(), {"-f", format.starts_with('/')
                                           ? format
                                           : qr::test::SourceDir() + "/examples/" + format});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = cli.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return cli.WorkFile(folder + "/demo.pdf");
}

// A new format with every section switched on; its path.
std::string everySection(const CliProgram& cli) {
    const std::string path = cli.WorkFile("all.ini");
    const RunResult r = cli.Run({"format", "new", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string text = qr::test::ReadFile(path);
    int switched = 0;
    for (size_t at = text.find("\nReport"); at != std::string::npos;
         at = text.find("\nReport", at + 1)) {
        const size_t end = text.find('\n', at + 1);
        if (text.compare(end - 2, 2, "=0") == 0) {
            text[end - 1] = '1';
            ++switched;
        }
    }
    EXPECT_GT(switched, 10) << text;
    qr::test::WriteFile(path, text);
    return path;
}

std::string pdfText(const std::string& pdf, const char* mode) {
    return qr::test::RunCommand(std::string("pdftotext ") + mode + " '" + pdf + "' -");
}

TEST(PdfEngine, NativeReportsReadAndRenderAsCairosDo) {
    const CliProgram formats;
    for (const std::string& format : {std::string(), std::string("table-sections.ini"),
                                      std::string("chart-sections.ini"), everySection(formats)}) {
        SCOPED_TRACE(format);
        const CliProgram cli;
        const std::string cairo = printDemo(cli, format, "cairo", {"--pdf-engine", "cairo"});
        const std::string mine = printDemo(cli, format, "native", {"--pdf-engine", "native"});
        for (const char* mode : {"", "-layout", "-raw"}) {
            EXPECT_TRUE(pdfText(mine, mode) == pdfText(cairo, mode))
                << "pdftotext " << mode << " reads other text";
        }
        // A pixel counts when any channel differs at all.
        const qr::test::PageDifference diff = qr::test::ComparePages(cairo, mine, 150);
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

TEST(PdfEngine, NativeIsTheDefaultAndVerifyReprintsWithTheRecordedEngine) {
    const CliProgram cli;
    const std::string mine = printDemo(cli, "", "native", {"--pdf-engine", "native"});
    const std::string cairo = printDemo(cli, "", "cairo", {"--pdf-engine", "cairo"});
    EXPECT_NE(qr::test::ReadFile(mine).find("\"pdfEngine\":\"native\""), std::string::npos);
    EXPECT_EQ(qr::test::ReadFile(cairo).find("pdfEngine"), std::string::npos)
        << "cairo's record is as it was";
    // The native engine is the default; a record without an engine is
    // cairo's and is printed again by cairo.
    EXPECT_TRUE(qr::test::ReadFile(printDemo(cli, "", "default", {})) == qr::test::ReadFile(mine));
    for (const std::string& report : {mine, cairo}) {
        const RunResult r = cli.Run({"verify", report, CliProgram::Demo()});
        EXPECT_EQ(r.exitCode, 0) << report << ": " << r.out << r.err;
        EXPECT_NE(r.out.find("verified"), std::string::npos) << r.out;
    }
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
