// The example format that enables every table section, printed from the
// demo dataset as a user would: every section prints its content, none of
// them only its header page or its "nothing to report" line.
#include "tests/cli/CliProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using qr::test::CliProgram;
using qr::test::PdfPageCount;
using qr::test::PdfPageText;
using qr::test::RunResult;

namespace {

// Pages of text under the page header lines, grouped by the section title
// the header names.
std::map<std::string, std::vector<std::string>> pagesBySection(const std::string& pdf) {
    std::map<std::string, std::vector<std::string>> sections;
    for (int page = 1, count = PdfPageCount(pdf); page <= count; ++page) {
        const std::string text = PdfPageText(pdf, page);
        const size_t start = text.find("Tallisor ");
        const size_t end = text.find(" Report", start);
        EXPECT_NE(end, std::string::npos) << "page " << page << ":\n" << text;
        if (end != std::string::npos) {
            sections[text.substr(start + 9, end - start - 9)].push_back(text);
        }
    }
    return sections;
}

// Lines below the header's "Printed" line that are not blank.
int bodyLines(const std::string& page) {
    int lines = 0;
    size_t at = page.find("Printed:");
    for (at = page.find('\n', at); at != std::string::npos; at = page.find('\n', at + 1)) {
        const size_t next = page.find('\n', at + 1);
        const std::string line = page.substr(at + 1, next - at - 1);
        lines += line.find_first_not_of(" \f") != std::string::npos;
    }
    return lines;
}

} // namespace

TEST(ExampleFormat, EveryTableSectionPrintsTheDemoDatasetsContent) {
    const CliProgram cli;
    std::filesystem::create_directory(cli.WorkFile("out"));
    const RunResult r =
        cli.Run({"print", CliProgram::Demo(), "-f",
                 qr::test::SourceDir() + "/examples/table-sections.ini", "--pdf", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto sections = pagesBySection(cli.WorkFile("out/demo.pdf"));
    for (const char* name :
         {"Totals", "Audit", "Statistics", "Overview", "Method", "Experiment", "Matrix Factor"}) {
        SCOPED_TRACE(name);
        const auto found = sections.find(name);
        ASSERT_NE(found, sections.end());
        for (const std::string& page : found->second) {
            EXPECT_GT(bodyLines(page), 3) << page;
            for (const char* nothing :
                 {"No totals to report", "No Overview To Report", "No Experiment To Report"}) {
                EXPECT_EQ(page.find(nothing), std::string::npos) << page;
            }
        }
    }
}
