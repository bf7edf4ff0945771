// quanreport text: the tables' soft copies as a user gets them, checked
// line by line against the demo dataset read through the data manager.
#include "host/dataset/CQuanDataManager.h"
#include "tests/cli/CliProgram.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

using qr::test::CliProgram;
using qr::test::ReadFile;
using qr::test::RunResult;
using qr::test::WriteFile;

namespace {

// Formats as the soft copies do. With two decimals -0.004 becomes "-0.00", which holds nothing but
// the characters "-0." and so loses its sign; -0.12 holds other digits and keeps it.
std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    const std::string text = buffer;
    // A value that rounds to zero shows no sign.
    return text.find_first_not_of("-0.") == std::string::npos && text[0] == '-' ? text.substr(1)
                                                                                : text;
}

// The ctime text of the pinned clock, as the soft copy's "Printed" line has it.
std::string pinnedCtime() {
    // The clock is read from the environment of the test itself, so SOURCE_DATE_EPOCH must be set
    // there before the tests run and must be the one the program gets.
    const std::time_t now = std::strtoll(std::getenv("SOURCE_DATE_EPOCH"), nullptr, 10);
    char buffer[32] = {};
    // ctime_r gives local time, so test and program have to share a time zone as well. Its text
    // ends in a line feed, which pop_back takes off.
    ctime_r(&now, buffer);
    std::string text(buffer);
    text.pop_back();
    return text;
}

// The demo is loaded once, on the first call, and the one manager serves the tests of this file.
// They read from it and must not change it, or the expected values of later tests would shift. A
// failed load is reported at each call.
CQuanDataManager& demo() {
    static CQuanDataManager manager;
    static const bool loaded = [] {
        std::string error;
        return manager.Load(CliProgram::Demo(), error);
    }();
    EXPECT_TRUE(loaded);
    return manager;
}

// Turns the data manager's array of unsigned ids into a vector of int, in the same order; an empty
// array gives an empty vector.
std::vector<int> listOf(const CUIntArray& ids) {
    return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
}

// One table of the soft copy: its heading line, then the column headings and
// a row per item, in the dataset's order.
struct Block {
    std::string heading;
    // Just one of the two ids is set in a block, and expectSoftCopy tells the kind of table by
    // which one is not 0. An id of 0 would therefore be taken for the other kind.
    int sample = 0;        // by sample: the sample; by compound: 0
    int compound = 0;      // by compound: the compound; by sample: 0
    std::vector<int> rows; // compounds (by sample) or samples (by compound)
};

// Checks a row's cells against the peak the dataset holds for it.
void expectPeakCells(const std::vector<std::string>& headings,
                     const std::vector<std::string>& cells, int sample, int compound, int group) {
    // Looks a cell up by its column heading, so the check does not depend on the order of the
    // columns. A row that is too short gives "(missing)", which cannot pass for an empty cell, and
    // an unknown heading fails the test at once.
    auto cell = [&](const std::string& heading) {
        for (size_t i = 0; i < headings.size(); ++i) {
            if (headings[i] == heading) {
                return i < cells.size() ? cells[i] : std::string("(missing)");
            }
        }
        ADD_FAILURE() << "no column " << heading;
        return std::string();
    };
    CPeakData peak;
    // Without a peak in the dataset the row is still there, with an empty area and ND among its
    // flags. The function stops here because the peak holds nothing to compare.
    if (!demo().GetSampleCompoundPeak(sample, compound, group, CQuanDataManager::PeakOwn, peak)) {
        EXPECT_EQ(cell("Area"), "") << "sample " << sample << " compound " << compound;
        EXPECT_NE(cell("Flags").find("ND"), std::string::npos);
        return;
    }
    // The number of decimals is part of what is tested: two for the time and the concentration,
    // none for the area.
    EXPECT_EQ(cell("RT (min)"), fixed(peak.GetFoundRT(), 2)) << sample << "/" << compound;
    EXPECT_EQ(cell("Area"), fixed(peak.GetArea(), 0)) << sample << "/" << compound;
    EXPECT_EQ(cell("Conc."), fixed(peak.GetAnalConc(), 2)) << sample << "/" << compound;
}

// The whole text: title, printed line, then each block and its table.
void expectSoftCopy(const std::string& text, const std::string& title,
                    const std::vector<Block>& blocks, int group) {
    // The two splits give equally many parts only if each line feed has a carriage return before
    // it. "a\r\nb\n" would give three parts against two. A failing ASSERT ends this helper, not
    // the test that called it.
    ASSERT_EQ(qr::test::SplitText(text, "\n").size(), qr::test::SplitText(text, "\r\n").size())
        << "a bare line feed";
    const std::vector<std::string> lines = qr::test::SplitText(text, "\r\n");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], title + " ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Printed " + pinnedCtime());
    EXPECT_EQ(lines[3], "");
    size_t at = 4;
    for (const Block& block : blocks) {
        // A block needs its heading, a blank line and the column headings, then its rows. Checking
        // this first keeps the reads below within the text, the one in the row loop included.
        ASSERT_LT(at + 3 + block.rows.size(), lines.size()) << block.heading;
        EXPECT_EQ(lines[at], block.heading);
        EXPECT_EQ(lines[at + 1], "");
        const std::vector<std::string> headings = qr::test::SplitText(lines[at + 2], "\t");
        EXPECT_GT(headings.size(), 3u) << lines[at + 2];
        at += 3;
        for (int row : block.rows) {
            const std::vector<std::string> cells = qr::test::SplitText(lines[at++], "\t");
            EXPECT_EQ(cells.size(), headings.size());
            // The block gives the id that stays the same throughout the table, and the row gives
            // the other. In a table of sample 5 the row 103 means the peak of compound 103 in
            // sample 5.
            const int sample = block.sample ? block.sample : row;
            const int compound = block.compound ? block.compound : row;
            // A table by sample names the compound in its first cell; a table by compound has the
            // raw file and the sample ID in its first two. Compound names are taken from the
            // method of the group being checked.
            if (block.sample) {
                CMethodData record;
                ASSERT_TRUE(demo().GetMethodCompound(demo().GetGroupMethodID(group), row, record));
                EXPECT_EQ(cells[0], record.GetName().GetString());
            } else {
                CQuanSampleData record;
                ASSERT_TRUE(demo().GetSample(row, record));
                EXPECT_EQ(cells[0], record.GetRawDataFileName().GetString());
                EXPECT_EQ(cells[1], record.GetSampleID().GetString());
            }
            expectPeakCells(headings, cells, sample, compound, group);
        }
        // The table's own line end, then the block's closing blank line.
        ASSERT_LT(at + 1, lines.size());
        EXPECT_EQ(lines[at], "");
        EXPECT_EQ(lines[at + 1], "");
        // A block of 8 rows thus takes 3 + 8 + 2 = 13 lines, and at now points to the next
        // heading.
        at += 2;
    }
    // The text ends in CR LF, so the split leaves one empty part at the end. Exactly that one must
    // remain after the last block; more would mean text that no block expects.
    EXPECT_EQ(at + 1, lines.size()) << "text after the last table";
    EXPECT_EQ(lines.back(), "");
}

// Builds the expected tables by sample. An empty list stands for the whole group in the dataset's
// order; a given list keeps its own order, since the program must follow the user's. The rows are
// the compounds of the group's method in either case.
std::vector<Block> sampleBlocks(int group, std::vector<int> samples) {
    CUIntArray compounds;
    demo().GetMethodCompoundIDList(demo().GetGroupMethodID(group), compounds);
    if (samples.empty()) {
        CUIntArray all;
        demo().GetSampleIDList(group, all);
        samples = listOf(all);
    }
    std::vector<Block> blocks;
    for (int id : samples) {
        CQuanSampleData sample;
        EXPECT_TRUE(demo().GetSample(id, sample));
        // The 0 for the compound marks this as a table by sample.
        blocks.push_back({"Sample Name: " + std::string(sample.GetRawDataFileName().GetString()) +
                              "   Sample ID:  " + sample.GetSampleID().GetString(),
                          id, 0, listOf(compounds)});
    }
    return blocks;
}

// The counterpart of sampleBlocks: an empty list stands for the compounds of the group's method,
// and the rows are the samples of the group. The same compound may thus be expected with other
// samples in another group.
std::vector<Block> compoundBlocks(int group, std::vector<int> compounds) {
    const int method = demo().GetGroupMethodID(group);
    if (compounds.empty()) {
        CUIntArray all;
        demo().GetMethodCompoundIDList(method, all);
        compounds = listOf(all);
    }
    CUIntArray samples;
    demo().GetSampleIDList(group, samples);
    std::vector<Block> blocks;
    for (int id : compounds) {
        CMethodData compound;
        EXPECT_TRUE(demo().GetMethodCompound(method, id, compound));
        blocks.push_back({"Compound " + std::to_string(id) + ":  " + compound.GetName().GetString(),
                          0, id, listOf(samples)});
    }
    return blocks;
}

} // namespace

TEST(CliText, SoftCopiesListEveryTableWithTheDatasetsValues) {
    // The demo dataset: groups 1 (samples 1-15) and 2 (16-30) of one method
    // with compounds 101-108.
    const CliProgram cli;
    const std::string sampleTitle = "Tallisor Sample Summary Report";
    const std::string compoundTitle = "Tallisor Compound Summary Report";
    // The cases pair the options with the tables built from the dataset. Without -g group 1 is
    // meant. The selection "5-3,9" counts down and gives 5, 4, 3, 9, and "105,103" is not sorted
    // either.
    const struct {
        std::vector<std::string> options;
        std::string title;
        std::vector<Block> blocks;
        int group;
    } cases[] = {
        {{"--table", "sample-summary"}, sampleTitle, sampleBlocks(1, {}), 1},
        {{"--table", "sample-summary", "-g", "2"}, sampleTitle, sampleBlocks(2, {}), 2},
        {{"--table", "sample-summary", "-s", "5-3,9"},
         sampleTitle,
         sampleBlocks(1, {5, 4, 3, 9}),
         1},
        {{"--table", "compound-summary"}, compoundTitle, compoundBlocks(1, {}), 1},
        {{"--table", "compound-summary", "-g", "2", "-c", "105,103"},
         compoundTitle,
         compoundBlocks(2, {105, 103}),
         2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"text", CliProgram::Demo()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = cli.Run(args);
        SCOPED_TRACE(testing::PrintToString(c.options));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        expectSoftCopy(r.out, c.title, c.blocks, c.group);
    }
}

// The rows of each table, as the first cell of every line after its heading
// line, up to the blank line that ends the table.
std::vector<std::string> firstCells(const std::string& text) {
    const std::vector<std::string> lines = qr::test::SplitText(text, "\r\n");
    std::vector<std::string> cells;
    for (size_t i = 5; i < lines.size() && !lines[i].empty(); ++i) {
        cells.push_back(lines[i].substr(0, lines[i].find('\t')));
    }
    return cells;
}

TEST(CliText, TheSectionTablesListEveryRowOnce) {
    const CliProgram cli;
    const CQuanDataset& dataset = *demo().GetDataset();
    // The audit rows are known by their time, written here in UTC, unlike the "Printed" line,
    // which is in local time. Two items of the same second give two equal entries, so the number
    // of rows is still checked.
    std::vector<std::string> times;
    for (int i = 0; i < dataset.GetAuditCount(); ++i) {
        char text[32];
        const std::time_t time = dataset.GetAuditItem(i).GetTime();
        std::tm utc{};
        gmtime_r(&time, &utc);
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        times.push_back(text);
    }
    std::vector<std::string> sampleFiles;
    CUIntArray samples;
    // The group after the first is the one that -g 2 selects, so its raw files are the rows of the
    // overview table.
    const int first = demo().GetGroupID(CQuanDataManager::RelFirst, 0);
    demo().GetSampleIDList(demo().GetGroupID(CQuanDataManager::RelNext, first), samples);
    for (UINT id : samples) {
        CQuanSampleData sample;
        demo().GetSample(static_cast<int>(id), sample);
        sampleFiles.push_back(sample.GetRawDataFileName().GetString());
    }
    // Turns compound ids of method 1 into names and keeps their order, so a case can state the
    // order it expects from its -c option.
    const auto names = [](std::vector<int> ids) {
        std::vector<std::string> out;
        for (int id : ids) {
            CMethodData compound;
            EXPECT_TRUE(demo().GetMethodCompound(1, id, compound));
            out.push_back(compound.GetName().GetString());
        }
        return out;
    };
    const struct {
        std::vector<std::string> options;
        const char* title;
        std::vector<std::string> rows;
    } cases[] = {
        {{"--table", "audit"}, "Tallisor Audit Report ", times},
        {{"--table", "overview", "-g", "2"}, "Tallisor Overview Report ", sampleFiles},
        {{"--table", "method"},
         "Tallisor Method Report ",
         names({101, 102, 103, 104, 105, 106, 107, 108})},
        {{"--table", "method", "-g", "2", "-c", "105,103"},
         "Tallisor Method Report ",
         names({105, 103})},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"text", CliProgram::Demo()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = cli.Run(args);
        SCOPED_TRACE(testing::PrintToString(c.options));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The start of the output is compared as one text, which also fixes the space after the
        // title and the CR LF line ends.
        EXPECT_EQ(
            r.out.rfind(std::string(c.title) + "\r\n\r\nPrinted " + pinnedCtime() + "\r\n\r\n", 0),
            0u)
            << r.out;
        // Comparing the whole list finds a missing, a repeated and a misplaced row alike.
        EXPECT_EQ(firstCells(r.out), c.rows);
    }
}

TEST(CliText, TheStatisticsListEveryReplicateSetWithItsSamples) {
    const CliProgram cli;
    // The replicate sets of group 2: its levels in the order they first
    // appear in the run, each with the raw files of its samples.
    const int first = demo().GetGroupID(CQuanDataManager::RelFirst, 0);
    const qr::dataset::Group* group =
        demo().GetModel()->FindGroup(demo().GetGroupID(CQuanDataManager::RelNext, first));
    ASSERT_NE(group, nullptr);
    // A vector of pairs keeps the levels in the order of their first sample, which a map sorted by
    // name would lose.
    std::vector<std::pair<std::string, std::vector<std::string>>> sets;
    for (const qr::dataset::Sample& sample : group->samples) {
        // A sample without a level belongs to no replicate set.
        if (sample.level.empty()) {
            continue;
        }
        auto set = std::find_if(sets.begin(), sets.end(),
                                [&](const auto& known) { return known.first == sample.level; });
        if (set == sets.end()) {
            // insert returns the place of the new entry, so set stays usable even when the vector
            // had to move its contents.
            set = sets.insert(sets.end(), {sample.level, {}});
        }
        set->second.push_back(sample.rawFile);
    }
    // A level of one sample is no replicate set.
    std::erase_if(sets, [](const auto& set) { return set.second.size() < 2; });
    // At least two sets are needed for the loop below to test the order of the sets and the step
    // from one to the next.
    ASSERT_GT(sets.size(), 1u);

    const RunResult r = cli.Run({"text", CliProgram::Demo(), "--table", "stats", "-g", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = qr::test::SplitText(r.out, "\r\n");
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Tallisor Statistics Report ");
    EXPECT_EQ(lines[2], "Printed " + pinnedCtime());
    // Each set: its description, the compound table, the sample table.
    size_t at = 4;
    // Walks the text with at as the position. A set consists of its description, a blank line, the
    // compound table, two line ends, the sample table and two line ends again, and the steps of 2
    // go over those gaps.
    for (const auto& [level, files] : sets) {
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at],
                  "Replicates: " + level + " (" + std::to_string(files.size()) + " samples)");
        at += 2;
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at].rfind("Compound\tn\tMean\tSD\t%RSD\tBias %", 0), 0u) << lines[at];
        // The compound rows are passed over without a check here; the sorted print at the end
        // looks at their contents.
        while (at < lines.size() && !lines[at].empty()) {
            ++at;
        }
        at += 2;
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at].rfind("Sample Name\tSample ID\t", 0), 0u) << lines[at];
        std::vector<std::string> printed;
        // The loop starts one line further on to leave out the column headings, then collects the
        // first cell of each row up to the blank line.
        for (++at; at < lines.size() && !lines[at].empty(); ++at) {
            printed.push_back(lines[at].substr(0, lines[at].find('\t')));
        }
        EXPECT_EQ(printed, files) << level;
        at += 2;
    }
    EXPECT_EQ(at + 1, lines.size()) << "nothing after the last set and its CR LF";

    // The format's compound columns and sort, by its key spelt as the file
    // spells it: QC Low of group 1 by bias, largest first.
    WriteFile(cli.WorkFile("stats.ini"), "[(Statistics)]\n"
                                         "ReportStatsCompoundColumnSortColumn=6\n"
                                         "ReporStatsCompoundColumnSortAscending=FALSE\n"
                                         "[(Statistics)(CompoundColumns)]\n"
                                         "Version=0\n"
                                         "Column1=\"Compound\",1,1,\"Analyte\"\n"
                                         "Column2=\"Bias\",6,1,\"Bias\"\n");
    // No -g is given, so group 1 is printed. The sort column 6 is the number that Column2 gives
    // for Bias, not its place among the two columns shown.
    const RunResult sorted =
        cli.Run({"text", CliProgram::Demo(), "--table", "stats", "-f", "stats.ini"});
    ASSERT_EQ(sorted.exitCode, 0) << sorted.err;
    const std::vector<std::string> bias = qr::test::SplitText(sorted.out, "\r\n");
    ASSERT_GT(bias.size(), 15u);
    EXPECT_EQ(bias[4], "Replicates: QC Low (2 samples)");
    EXPECT_EQ(bias[6], "Analyte\tBias");
    EXPECT_EQ(bias[7], "Diazepam\t+0.4");
    EXPECT_EQ(bias[14], "Atrazine\t-1.3");
}

// The demo's record of a sample as the text command gives it: its lines
// without the "-- ... --" section markers, or with headerOnly, only those of
// the header section.
std::vector<std::string> recordLines(int sample, bool headerOnly) {
    // Takes the record from the data manager, so the test compares the text command with the
    // dataset and not with a fixed text. Blank lines are dropped, as in the command's output.
    CDatafileSampleInfo info;
    EXPECT_TRUE(demo().GetSampleInfo(sample, info));
    std::vector<std::string> lines;
    bool inHeader = false;
    for (const std::string& line : qr::test::SplitText(info.GetExperimentInfo().str(), "\n")) {
        // Each marker line opens a new section, so the flag is set by the header's marker and
        // cleared by the next one. The marker itself is not kept.
        if (line.rfind("-- ", 0) == 0) {
            inHeader = line == "-- HEADER --";
        } else if (!line.empty() && (!headerOnly || inHeader)) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(CliText, TheExperimentRecordsOfTheChosenSamplesFollowTheFormatsSelection) {
    const CliProgram cli;
    // This format switches on the header section and nothing else, so the records printed with it
    // must be cut down to their header lines.
    WriteFile(cli.WorkFile("header.ini"), "[(Experiment)]\n"
                                          "ReportExperimentPrintSelectionForAllSamples=TRUE\n"
                                          "ReportExperimentHeaderEnable=TRUE\n");
    // The cases cover a selection in the user's order, a format that narrows the record, and a
    // group with no selection, which means its samples 16 to 30.
    const struct {
        std::vector<std::string> options;
        std::vector<int> samples;
        bool headerOnly;
    } cases[] = {
        {{"-s", "3,2"}, {3, 2}, false},
        {{"-g", "2", "-s", "17", "-f", "header.ini"}, {17}, true},
        {{"-g", "2"}, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"text", CliProgram::Demo(), "--table", "experiment"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = cli.Run(args);
        SCOPED_TRACE(testing::PrintToString(c.options));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> expected = {"Tallisor Experiment Report ", "",
                                             "Printed " + pinnedCtime(), ""};
        for (int sample : c.samples) {
            CQuanSampleData record;
            ASSERT_TRUE(demo().GetSample(sample, record));
            expected.push_back("Sample " + std::to_string(sample) + ":  " +
                               record.GetRawDataFileName().str());
            for (const std::string& line : recordLines(sample, c.headerOnly)) {
                expected.push_back(line);
            }
            // One blank line closes each sample's record. Together with the empty string added
            // after the loop, which is what the split leaves behind the last CR LF, this makes the
            // expected list match the output to its end.
            expected.push_back("");
        }
        expected.push_back("");
        EXPECT_EQ(qr::test::SplitText(r.out, "\r\n"), expected);
    }
}

// Per sample its name line, then a table per totals compound of the demo
// method (Carbamazepine for "Panel A", Caffeine for "Panel B"): each
// member's amount as the dataset holds it ("Not Found" without a peak) and
// the sum of those found.
TEST(CliText, TotalsListEachSamplesGroupsWithTheirSums) {
    const CliProgram cli;
    const int group = demo().GetGroupID(CQuanDataManager::RelFirst, 0);
    CUIntArray samples;
    demo().GetSampleIDList(group, samples);
    // The test uses the first two samples of the group, so both must be there before they are read
    // from the array.
    ASSERT_GE(samples.GetSize(), 2);
    const RunResult r = cli.Run({"text", CliProgram::Demo(), "--table", "totals", "-s",
                                 std::to_string(samples[0]) + "," + std::to_string(samples[1])});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected = {"Tallisor Totals Report ", "", "Printed " + pinnedCtime(),
                                         ""};
    for (int s = 0; s < 2; ++s) {
        const int sample = static_cast<int>(samples[s]);
        CQuanSampleData data;
        ASSERT_TRUE(demo().GetSample(sample, data));
        expected.push_back(std::string("Sample Name: ") + data.GetRawDataFileName().GetString() +
                           "   Sample ID:  " + data.GetSampleID().GetString());
        expected.push_back("");
        // The first list holds the members of Carbamazepine's "Panel A", the second those of
        // Caffeine's "Panel B", in the order of their rows.
        for (const std::vector<int>& members : {std::vector<int>{103, 105, 107}, {104, 106, 108}}) {
            expected.push_back("Compound\tRT (min)\tResponse\tAmount\tUnits");
            double total = 0;
            for (int compound : members) {
                CMethodData method;
                ASSERT_TRUE(demo().GetMethodCompound(1, compound, method));
                CPeakData peak;
                std::string row = std::string(method.GetName().GetString()) + "\t";
                // Found members show time, response and amount and count towards the sum. For one
                // without a peak the tabs leave time and response empty, so that "Not Found"
                // stands in the amount column, and the sum is left as it is.
                if (demo().GetSampleCompoundPeak(sample, compound, group, 0, peak, 0)) {
                    double response = 0;
                    demo().GetSampleCompoundResponse(sample, compound, group, response);
                    row += fixed(peak.GetFoundRT(), 2) + "\t" + fixed(response, 4) + "\t" +
                           fixed(peak.GetAnalConc(), 2);
                    total += peak.GetAnalConc();
                } else {
                    row += "\t\tNot Found";
                }
                expected.push_back(row + "\tng/mL");
            }
            // The sum is formed from the unrounded amounts and rounded once. Two amounts of 1.004
            // print as 1.00 each but add up to 2.01. The three tabs put it under the amounts.
            expected.push_back("Total\t\t\t" + fixed(total, 2) + "\tng/mL");
            // The first of these is the table's own line end, the second the blank line that
            // separates the tables.
            expected.insert(expected.end(), {"", ""});
        }
    }
    expected.push_back("");
    EXPECT_EQ(qr::test::SplitText(r.out, "\r\n"), expected);
}

TEST(CliText, TheMatrixTableHoldsEveryAnalytesFactors) {
    const CliProgram cli;
    const RunResult r = cli.Run({"text", CliProgram::Demo(), "--table", "matrix"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(
                  "Tallisor Matrix Factor Report \r\n\r\nPrinted " + pinnedCtime() + "\r\n\r\n", 0),
              0u);
    const std::vector<std::string> lines = qr::test::SplitText(r.out, "\r\n");
    std::vector<std::string> titles;
    // A title is recognised as a line after the heading part that is not blank and has no tab,
    // since the table rows are tabbed. The titles are gathered over the whole output, so the list
    // also fixes their order and number.
    for (size_t i = 4; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].find('\t') == std::string::npos) {
            titles.push_back(lines[i]);
        }
    }
    // The analytes of the method, its two internal standards left out.
    EXPECT_EQ(titles, (std::vector<std::string>{"Carbamazepine", "Caffeine", "Diazepam", "Atrazine",
                                                "Bisphenol A", "Ibuprofen"}));
    // Carbamazepine in group 1: solvent means 7669.64 (analyte) and 5245.205
    // (its standard); lot 1 gives 4572.07 / 7669.64 = 0.596, 3130.79 /
    // 5245.205 = 0.597, normalised 0.59613 / 0.59689 = 0.999.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Matrix lot 1\t4572.07\t3130.79\t0.596\t0.597\t0.999"),
              lines.end())
        << r.out;
    // The matrix table does not go by single samples, so -s is refused as a usage error instead of
    // being ignored.
    const RunResult selected =
        cli.Run({"text", CliProgram::Demo(), "--table", "matrix", "-s", "1"});
    EXPECT_EQ(selected.exitCode, 2);
    EXPECT_NE(selected.err.find("-s: the matrix table takes no sample selection"),
              std::string::npos)
        << selected.err;
}

TEST(CliText, TheFormatFilesColumnsAndSortShowAndOutputGoesToTheFile) {
    const CliProgram cli;
    // Sort column 11 is the number given for Concentration in Column2, and FALSE asks for the
    // largest first. The headings "Analyte" and "Amount" replace the table's own.
    WriteFile(cli.WorkFile("columns.ini"), "[(SampleSummary)]\n"
                                           "ReportSampleColumnSortColumn=11\n"
                                           "ReportSampleColumnSortAscending=FALSE\n"
                                           "[(SampleSummary)(Columns)]\n"
                                           "Version=0\n"
                                           "Column1=\"Name\",1,1,\"Analyte\"\n"
                                           "Column2=\"Concentration\",11,1,\"Amount\"\n");
    const RunResult r = cli.Run({"text", CliProgram::Demo(), "--table", "sample-summary", "-s", "2",
                                 "-f", "columns.ini", "-o", "summary.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "") << "the text goes to the file only";
    const std::vector<std::string> lines =
        qr::test::SplitText(ReadFile(cli.WorkFile("summary.txt")), "\r\n");
    ASSERT_GT(lines.size(), 7u + 8u);
    EXPECT_EQ(lines[4], "Sample Name: QR1_002   Sample ID:  G1-S002");
    EXPECT_EQ(lines[6], "Analyte\tAmount");
    // The start value is larger than any amount here, so the first row passes and sets the mark
    // for the next. Equal amounts are allowed, as two may round to the same text.
    double previous = 1e300;
    for (size_t i = 7; i < 15; ++i) {
        const std::vector<std::string> cells = qr::test::SplitText(lines[i], "\t");
        ASSERT_EQ(cells.size(), 2u) << lines[i];
        // stod throws on text that is not a number, so this relies on sample 2 having an amount
        // for each of the eight compounds.
        const double amount = std::stod(cells[1]);
        EXPECT_LE(amount, previous) << "sorted by amount, largest first: " << lines[i];
        previous = amount;
    }
    EXPECT_EQ(lines[15], "");

    // Without -f the table's own columns are back.
    const RunResult plain =
        cli.Run({"text", CliProgram::Demo(), "--table", "sample-summary", "-s", "2"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(qr::test::SplitText(plain.out, "\r\n")[6].rfind("Compound\tType\tRT (min)\tArea", 0),
              0u)
        << plain.out;
}

TEST(CliText, ProblemsGiveOneLineAndTheExitCodeAndLeaveTheFileAlone) {
    const CliProgram cli;
    // This string hides the function demo() of the file within the test; the name here is the path
    // of the dataset, not the loaded manager.
    const std::string demo = CliProgram::Demo();
    WriteFile(cli.WorkFile("kept.txt"), "earlier text");
    WriteFile(cli.WorkFile("broken.json"), "{\"format\": ");
    std::string withoutAudit = ReadFile(demo);
    // Cuts the text from the audit member to the end, which needs that member to be the last one
    // of the dataset. The closing brace is put back below, so no-audit.json is valid and lacks
    // only its audit trail, unlike broken.json.
    withoutAudit.erase(withoutAudit.find(",\n  \"audit\""), std::string::npos);
    WriteFile(cli.WorkFile("no-audit.json"), withoutAudit + "\n}\n");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{}, 2, "no dataset file given"},
        {{demo}, 2, "--table is needed"},
        {{demo, "--table", "bogus"}, 2, "unknown table \"bogus\": say one of sample-summary,"},
        {{demo, "--table", "sample-summary", "-g", "3"}, 2, "-g 3: the dataset has groups 1 to 2"},
        {{demo, "--table", "sample-summary", "-g", "0"}, 2, "-g 0: the dataset has groups 1 to 2"},
        {{demo, "--table", "sample-summary", "-g", "one"}, 2, "-g \"one\": the group is a number"},
        {{demo, "--table", "sample-summary", "-s", "16"},
         2,
         "-s \"16\": sample 16 is not in group 1"},
        {{demo, "--table", "sample-summary", "-g", "2", "-s", "15-17"},
         2,
         "-s \"15-17\": sample 15 is not in group 2"},
        {{demo, "--table", "sample-summary", "-s", "x"},
         2,
         "-s \"x\": unexpected 'x' at character 1"},
        {{demo, "--table", "compound-summary", "-c", "101;103"},
         2,
         "-c \"101;103\": unexpected ';' at character 4"},
        {{demo, "--table", "compound-summary", "-c", "100"},
         2,
         "-c \"100\": compound 100 is not in the method of group 1"},
        {{demo, "--table", "compound-summary", "-s", "1"},
         2,
         "-s: the compound-summary table takes no sample selection"},
        {{demo, "--table", "audit", "-c", "101"},
         2,
         "-c: the audit table takes no compound selection"},
        {{demo, "--table", "experiment", "-c", "101"},
         2,
         "-c: the experiment table takes no compound selection"},
        {{demo, "--table", "method", "-c", "100"},
         2,
         "-c \"100\": compound 100 is not in the method of group 1"},
        {{"no-audit.json", "--table", "audit"},
         1,
         "the audit table of group 1 of no-audit.json cannot be formed: the dataset has no "
         "audit "
         "trail"},
        {{demo, "--table", "sample-summary", "-o", ""}, 2, "-o needs a file"},
        {{demo, "--table", "sample-summary", "--bogus"}, 2, "unknown option \"--bogus\""},
        {{"missing.json", "--table", "sample-summary"}, 1, "missing.json"},
        {{"broken.json", "--table", "sample-summary"}, 1, "broken.json"},
        {{demo, "--table", "sample-summary", "-f", "missing.ini"}, 1, "missing.ini"},
        {{demo, "--table", "sample-summary", "-o", "no-folder/x.txt"}, 1, "no-folder/x.txt"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"text"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Each case is pointed at a file that already has text, to show that a failing command
        // does not touch it.
        args.insert(args.end(), {"-o", "kept.txt"});
        // A case with its own -o must not get a second one, so the two arguments just added are
        // taken off again. For "-o no-folder/x.txt" this leaves the path that cannot be written.
        if (std::find(c.args.begin(), c.args.end(), "-o") != c.args.end()) {
            args.resize(args.size() - 2); // the case names its own output
        }
        const RunResult r = cli.Run(args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one line feed means a one-line message with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(cli.WorkFile("kept.txt")), "earlier text");
    }
}

TEST(CliText, HelpDescribesTheCommand) {
    const CliProgram cli;
    const RunResult r = cli.Run({"text", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The usage line must be the first thing printed, and on stdout, since help that was asked for
    // is not an error.
    EXPECT_EQ(r.out.rfind("Usage: quanreport text DATASET --table TABLE", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("compound-summary"), std::string::npos);
    // The general help has to list the command too, or a user could not find it from there.
    EXPECT_NE(cli.Run({"--help"}).out.find("text DATASET"), std::string::npos);
}
