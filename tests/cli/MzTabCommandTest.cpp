// mzTab-M files through the program: import -o writes a dataset that
// prints, and print and text take the file directly; the Overview and the
// Sample Summary show each abundance of the file once, with its value.
#include "host/import/MzTabDataset.h"
#include "tests/cli/CliProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using qr::test::CliProgram;
using qr::test::RunResult;

namespace {

// Tests below take kFiles[3] by position, so keep that file fourth.
const char* const kFiles[] = {
    "manual_null_null_minimal_example.mztab",
    "manual_null_null_lipidomics.mztab",
    "example_study_variable_group.mztab",
    "msdial_5.5.251021GUI_Area_zenodo14263441.mztab",
};

std::string dataFile(const std::string& name) {
    return qr::test::SourceDir() + "/tests/host/import/data/" + name;
}

// The rows of the soft copy's table that starts with `heading` in its first
// cell, header row first.
std::vector<std::vector<std::string>> table(const std::string& text, const std::string& heading) {
    // Collects from the first line that has the heading and at least two cells. The result is
    // empty if there is no such line.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : qr::test::SplitText(text, "\r\n")) {
        std::vector<std::string> cells = qr::test::SplitText(line, "\t");
        // A line of one cell neither starts nor continues a table, so a title with the same words
        // as the heading is passed over.
        if (cells.size() > 1 && (cells[0] == heading || !rows.empty())) {
            rows.push_back(std::move(cells));
        } else if (!rows.empty()) {
            // The first line without a second cell ends the table; later tables with the same
            // heading are not read.
            break;
        }
    }
    return rows;
}

// The printed value of an abundance: two decimals, as the tables print.
bool shows(const std::string& cell, double abundance) {
    char* end = nullptr;
    const double shown = std::strtod(cell.c_str(), &end);
    // An empty cell or one without a number leaves end at its start, and text after the number
    // leaves *end non-zero; both fail. 0.005 is half of the last printed decimal: 12.3456 printed
    // as 12.35 is off by 0.0044 and passes.
    return end != cell.c_str() && *end == '\0' && std::fabs(shown - abundance) <= 0.005;
}

// Counts the abundances that are not NaN. NaN stands for a missing value, which the tables are not
// asked to show.
size_t abundancesOf(const qr::import::MzTabResults& r) {
    size_t n = 0;
    for (double a : r.abundances) {
        n += std::isnan(a) ? 0 : 1;
    }
    return n;
}

TEST(MzTabCommand, ImportWritesADatasetThatPrints) {
    // One work folder serves all files, so each round's import writes over the out.json of the
    // round before.
    CliProgram cli;
    for (const char* file : kFiles) {
        const RunResult imported = cli.Run({"import", dataFile(file), "-o", "out.json"});
        ASSERT_EQ(imported.exitCode, 0) << file << imported.err;
        EXPECT_NE(imported.out.find("out.json: "), std::string::npos) << imported.out;
        // Prints both the imported dataset and the mzTab file itself, so a fault in either way in
        // shows up with its input's name.
        for (const std::string& input : {cli.WorkFile("out.json"), dataFile(file)}) {
            const RunResult printed = cli.Run({"print", input, "--pdf", "-o", "pdf"});
            EXPECT_EQ(printed.exitCode, 0) << input << printed.err;
        }
    }
}

// Reads each file in-process to learn what to expect, then compares the program's two text tables
// with it cell by cell. The counts at the end catch what the cell checks cannot: values left out
// or shown in two groups.
TEST(MzTabCommand, OverviewAndSampleSummaryShowEveryAbundanceOnce) {
    CliProgram cli;
    for (const char* file : kFiles) {
        std::string error;
        qr::import::MzTabResults results;
        ASSERT_TRUE(qr::import::ReadMzTab(dataFile(file), file, results, error)) << error;
        const auto dataset = qr::import::MzTabToDataset(results, 0);
        // Turns the assay index used in the file into the position that Abundance takes: if the
        // first two assays have indexes 3 and 5, entry 3 is 0 and entry 5 is 1. Indexes must stay
        // below 1000.
        std::vector<size_t> positionOfAssay(1000, 0);
        for (size_t i = 0; i < results.assays.size(); ++i) {
            positionOfAssay[static_cast<size_t>(results.assays[i].index)] = i;
        }
        size_t overviewValues = 0, summaryValues = 0;
        for (size_t g = 0; g < dataset->groups.size(); ++g) {
            // The -g option counts groups from 1.
            const std::string group = std::to_string(g + 1);
            const RunResult overview =
                cli.Run({"text", dataFile(file), "--table", "overview", "-g", group});
            ASSERT_EQ(overview.exitCode, 0) << overview.err;
            const auto rows = table(overview.out, "Sample");
            const auto& samples = dataset->groups[g].samples;
            // Without compounds there are no value columns to check, so the number of rows is left
            // open.
            if (!results.compounds.empty()) {
                ASSERT_EQ(rows.size(), samples.size() + 1) << file;
            }
            // Written as s + 1 < size because rows may be empty, and size() - 1 would then wrap
            // around to a huge number.
            for (size_t s = 0; s + 1 < rows.size(); ++s) {
                // A sample's id is the index of its assay, so it leads back to the abundances read
                // from the file.
                const size_t assay = positionOfAssay[static_cast<size_t>(samples[s].id)];
                EXPECT_EQ(rows[s + 1][0], samples[s].rawFile);
                for (size_t c = 0; c < results.compounds.size(); ++c) {
                    const double a = results.Abundance(c, assay);
                    if (!std::isnan(a)) {
                        // Cell 0 holds the raw file, so compound c is in column c + 1; row 0 is
                        // the header, so sample s is in row s + 1.
                        EXPECT_TRUE(shows(rows[s + 1][c + 1], a))
                            << file << " " << rows[s + 1][c + 1] << " " << a;
                        ++overviewValues;
                    }
                }
            }
            for (const auto& sample : samples) {
                const RunResult summary =
                    cli.Run({"text", dataFile(file), "--table", "sample-summary", "-g", group, "-s",
                             std::to_string(sample.id)});
                ASSERT_EQ(summary.exitCode, 0) << summary.err;
                const auto lines = table(summary.out, "Compound");
                // The command must still succeed for a file without compounds, so this comes after
                // the check of the exit code.
                if (results.compounds.empty()) {
                    continue;
                }
                ASSERT_EQ(lines.size(), results.compounds.size() + 1) << file;
                const auto& header = lines[0];
                // Looks the column up by its title. If it is missing, conc equals header.size()
                // and the next line stops the test before any cell is read.
                const size_t conc =
                    std::find(header.begin(), header.end(), "Conc.") - header.begin();
                ASSERT_LT(conc, header.size());
                const size_t assay = positionOfAssay[static_cast<size_t>(sample.id)];
                for (size_t c = 0; c < results.compounds.size(); ++c) {
                    const double a = results.Abundance(c, assay);
                    if (!std::isnan(a)) {
                        EXPECT_TRUE(shows(lines[c + 1][conc], a)) << file << " " << c;
                        ++summaryValues;
                    }
                }
            }
        }
        // A sample missing from every group makes the sum too small, one listed in two groups
        // makes it too large, even when each value shown is right.
        EXPECT_EQ(overviewValues, abundancesOf(results)) << file;
        EXPECT_EQ(summaryValues, abundancesOf(results)) << file;
    }
}

// Untargeted results have no calibration: the Calibration section draws no
// curve for them, so its pages hold the page header and nothing of a fit.
TEST(MzTabCommand, DrawsNoCalibrationCurve) {
    CliProgram cli;
    ASSERT_EQ(cli.Run({"print", dataFile(kFiles[3]), "--pdf", "-o", "pdf"}).exitCode, 0);
    std::string pdf = kFiles[3];
    // Cuts at the last dot, since the name has others: 5.5.251021GUI must stay whole.
    pdf.replace(pdf.rfind('.'), std::string::npos, ".pdf");
    // Needs pdftotext on the machine; the final - sends the text to standard output.
    const std::string text =
        qr::test::RunCommand("pdftotext -layout '" + cli.WorkFile("pdf/" + pdf) + "' -");
    const size_t calibration = text.find("Calibration Report");
    // Without this the loop below could pass on a report that has no calibration pages at all.
    ASSERT_NE(calibration, std::string::npos);
    // The Overview must come after the Calibration in the report. If its title is not found, npos
    // - calibration is still large enough for substr to run to the end of the text.
    const std::string pages = text.substr(calibration, text.find("Overview Report") - calibration);
    for (const char* word : {"residuals", "y =", "r²", "Response"}) {
        EXPECT_EQ(pages.find(word), std::string::npos) << word;
    }
}

// A cut copy is refused by line, the dataset's file untouched.
TEST(MzTabCommand, RefusesACutCopyByLine) {
    CliProgram cli;
    const std::string text = qr::test::ReadFile(dataFile(kFiles[3]));
    const std::string cut = cli.WorkFile("cut.mztab");
    // Cuts at half the bytes, wherever in a line that falls.
    qr::test::WriteFile(cut, text.substr(0, text.size() / 2));
    // A known content, so the check below can tell whether the failed import wrote to the file.
    qr::test::WriteFile(cli.WorkFile("out.json"), "kept");
    const RunResult r = cli.Run({"import", cut, "-o", "out.json"});
    EXPECT_EQ(r.exitCode, 1);
    const size_t line = std::count(text.begin(), text.begin() + text.size() / 2, '\n') + 1;
    EXPECT_NE(r.err.find("cut.mztab:" + std::to_string(line) + ": "), std::string::npos) << r.err;
    EXPECT_EQ(qr::test::ReadFile(cli.WorkFile("out.json")), "kept");
    EXPECT_EQ(cli.Run({"print", cut, "--pdf", "-o", "pdf"}).exitCode, 1);
}

} // namespace
