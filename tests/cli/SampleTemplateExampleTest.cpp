// The example sample template format printed from the demo dataset as a
// user would, from a folder that is not the format's: its layout is found
// beside the format, and every sample's two pages carry their windows'
// charts.
#include "tests/cli/CliProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using qr::test::CliProgram;
using qr::test::PdfPageCount;
using qr::test::PdfPageText;
using qr::test::RunResult;

namespace {

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(SampleTemplateExample, EverySamplesPagesAreLaidOutByTheirWindows) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("out"));
    const RunResult r =
        cli.Run({"print", CliProgram::Demo(), "-f",
                 qr::test::SourceDir() + "/examples/sample-template.ini", "--pdf", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("could not be read"), std::string::npos) << r.err;
    const std::string pdf = cli.WorkFile("out/demo.pdf");
    // The demo's 30 samples, two pages each: the first with six windows,
    // the second with two, each window a chart with its time axis.
    struct Page {
        int charts;
        const char* names[2];
    } const pages[] = {{6, {"Atrazine (quantifier)", "Caffeine-d4 (internal standard)"}},
                       {2, {"Diazepam", "Ibuprofen"}}};
    int templatePages = 0;
    std::string sample;
    for (int page = 1, count = PdfPageCount(pdf); page <= count; ++page) {
        const std::string text = PdfPageText(pdf, page);
        if (text.find("Sample Template Report") == std::string::npos) {
            continue;
        }
        SCOPED_TRACE("page " + std::to_string(page));
        const Page& expected = pages[templatePages % 2];
        EXPECT_EQ(occurrences(text, "Time (min)"), expected.charts) << text;
        for (const char* name : expected.names) {
            EXPECT_NE(text.find(name), std::string::npos) << name;
        }
        // Both pages of a sample carry its heading.
        const size_t at = text.find("Name: QR");
        ASSERT_NE(at, std::string::npos);
        const std::string heading = text.substr(at, text.find(',', at) - at);
        if (templatePages % 2 == 1) {
            EXPECT_EQ(heading, sample);
        }
        sample = heading;
        ++templatePages;
    }
    EXPECT_EQ(templatePages, 60);
}
