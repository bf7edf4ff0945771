/*
 * Runs the mzTab import over four sample files and small made-up ones, and compares the outcome
 * with what the files themselves say. One table of files with expected counts is shared by the
 * tests, and a second, much simpler parser here supplies the abundances to compare with. Datasets
 * are obtained both straight from ImportMzTab and by way of ReadMzTab, a written JSON file and
 * LoadDataset. The last test damages copies of the same files and expects the error to name the
 * damaged line.
 */
#include "host/dataset/DatasetLoader.h"
#include "host/dataset/DatasetWriter.h"
#include "host/import/MzTabDataset.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

using namespace qr::import;

namespace {

std::string dataFile(const std::string& name) {
    return std::string(QR_MZTAB_TEST_DATA) + "/" + name;
}

// The assays are counted as samples over all groups, and the abundances are the cells that are
// neither empty nor "null".
struct FileCase {
    const char* file;
    size_t assays;
    size_t compounds;
    size_t abundances;
    std::vector<std::string> groups; // the study variables that partition the assays
};

// The order matters, as MapsTheMsDialFilesRecords takes entry 3 by its index. In that entry 319
// compounds times 7 assays give 2233, so no abundance is absent. A group list of {""} means one
// group without a name.
const FileCase kFiles[] = {
    {"manual_null_null_minimal_example.mztab", 2, 0, 0, {""}},
    {"manual_null_null_lipidomics.mztab", 1, 1, 1, {"Sphingolipid SRM Quantitation"}},
    // Two factors: the study variables overlap, so one group.
    {"example_study_variable_group.mztab", 6, 1, 6, {""}},
    {"msdial_5.5.251021GUI_Area_zenodo14263441.mztab", 7, 319, 2233, {"blank", "feces", "plasma"}},
};

// An empty field after the last separator is lost, and an empty line gives no fields: "a\tb\t"
// split at tabs gives two. Callers therefore have to check the size before they index.
std::vector<std::string> split(const std::string& line, char at) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, at)) {
        fields.push_back(field);
    }
    return fields;
}

// The file's own abundances, read here without the import: (SML row from
// 0, assay n) -> value text.
std::map<std::pair<size_t, int>, std::string> fileAbundances(const std::string& text) {
    std::map<std::pair<size_t, int>, std::string> values;
    // Filled from the SMH line and used for the SML lines after it, so the header has to come
    // first in the text.
    std::map<size_t, int> assayOfColumn;
    size_t row = 0;
    for (const std::string& line : split(text, '\n')) {
        const std::vector<std::string> f = split(line, '\t');
        if (f.empty()) {
            continue;
        }
        if (f[0] == "SMH") {
            for (size_t i = 0; i < f.size(); ++i) {
                // rfind with position 0 tests for a prefix. That prefix is 16 characters long, and
                // atoi stops at the closing bracket, so "abundance_assay[12]" gives 12.
                if (f[i].rfind("abundance_assay[", 0) == 0) {
                    assayOfColumn[i] = std::atoi(f[i].c_str() + 16);
                }
            }
        } else if (f[0] == "SML") {
            for (const auto& [column, assay] : assayOfColumn) {
                if (column < f.size() && f[column] != "null" && !f[column].empty()) {
                    values[{row, assay}] = f[column];
                }
            }
            // Rows without any abundance count too; otherwise later rows would no longer match the
            // compound numbers, which are the row plus 1.
            ++row;
        }
    }
    return values;
}

TEST(MzTabImport, EveryFileLoadsWithEveryAbundanceOnce) {
    for (const FileCase& c : kFiles) {
        const std::string path = dataFile(c.file);
        ASSERT_TRUE(LooksLikeMzTab(path)) << c.file;
        std::string error;
        const auto d = ImportMzTab(path, error);
        ASSERT_TRUE(d) << error;
        // Has to stop the test on failure, because methods[0] is read next.
        ASSERT_EQ(d->methods.size(), 1u) << c.file;
        EXPECT_EQ(d->methods[0].compounds.size(), c.compounds) << c.file;
        std::vector<std::string> groups;
        size_t samples = 0, peaks = 0;
        for (const auto& g : d->groups) {
            groups.push_back(g.name);
            EXPECT_EQ(g.calibration, 0) << c.file;
            samples += g.samples.size();
            for (const auto& s : g.samples) {
                peaks += s.peaks.size();
            }
        }
        // Compares names and order together, so the groups have to come in the order the table
        // lists them.
        EXPECT_EQ(groups, c.groups) << c.file;
        EXPECT_EQ(samples, c.assays) << c.file;
        const auto values = fileAbundances(qr::test::ReadFile(path));
        EXPECT_EQ(values.size(), c.abundances) << c.file;
        // The equal totals complete the lookups below: each value is found as a peak, and no peak
        // is left over that the file does not have.
        EXPECT_EQ(peaks, values.size()) << c.file;
        for (const auto& [at, text] : values) {
            const auto* sample = d->FindSample(at.second);
            ASSERT_NE(sample, nullptr) << c.file;
            // Rows count from 0 here and compounds from 1, so row 0 is looked up as compound 1.
            // The sample is found by the assay's own number.
            const auto* peak = sample->FindPeak(static_cast<int>(at.first) + 1, 0);
            ASSERT_NE(peak, nullptr) << c.file << " row " << at.first;
            // Exact equality is intended: the expected number is converted from the file's own
            // text, so any rounding or scaling on the way would show.
            EXPECT_EQ(peak->conc, std::strtod(text.c_str(), nullptr)) << c.file;
        }
    }
}

// The loader is chosen by the name, else by the first line that is not a
// comment.
TEST(MzTabImport, TellsMzTabFilesByNameOrFirstLine) {
    qr::test::TempDir dir;
    // The first case has no mzTab content and passes by its extension, in capitals. In b.txt a
    // comment and a blank line come before the version line and are skipped, while in d.tsv
    // another MTD line comes first, which is enough to say no. The last case is one line of 200000
    // characters without a line break.
    const struct {
        const char* name;
        std::string text;
        bool mzTab;
    } cases[] = {
        {"a.MZTAB", "{}", true},
        {"b.txt", "COM\tmade by hand\n\nMTD\tmzTab-version\t2.0.0-M\n", true},
        {"c.json", "{\"format\":\"quanreport-dataset\"}", false},
        {"d.tsv", "MTD\ttitle\tX\nMTD\tmzTab-version\t2.0.0-M\n", false},
        {"e", std::string(200000, 'x'), false},
    };
    for (const auto& c : cases) {
        qr::test::WriteFile(dir.file(c.name), c.text);
        EXPECT_EQ(LooksLikeMzTab(dir.file(c.name)), c.mzTab) << c.name;
    }
}

// What the MS-DIAL file says of its first small molecule, its feature and
// its runs, field by field (the file's lines 3, 77, 398).
TEST(MzTabImport, MapsTheMsDialFilesRecords) {
    std::string error;
    const auto d = ImportMzTab(dataFile(kFiles[3].file), error);
    ASSERT_TRUE(d) << error;
    // Taken by position: index 7 is the eighth compound, so a change in the order of compounds
    // breaks this test.
    const auto& c = d->methods[0].compounds[7];
    EXPECT_EQ(c.name, "FA 14:0");
    EXPECT_EQ(c.units, "precursor intensity (peak height)");
    EXPECT_EQ(c.fields.at(300), "7");
    EXPECT_EQ(c.fields.at(301), "C14H28O2");
    EXPECT_EQ(c.trace.rfind("m/z 227.", 0), 0u) << c.trace;
    const auto& blank = d->groups[0].samples[0];
    EXPECT_EQ(blank.rawFile, "20230406_blank_NEG_1.wiff");
    EXPECT_EQ(blank.sampleId, "20230406_blank_NEG_1");
    EXPECT_NE(blank.experiment.find("Software: MS-DIAL 5.5.251021\n"), std::string::npos);
    const auto* peak = blank.FindPeak(c.id, 0);
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->rah, 1); // heights: the file's unit says so
    // The abundance is stored as the height as well, and the area stays 0, so a height is never
    // reported as an area.
    EXPECT_EQ(peak->height, peak->conc);
    EXPECT_EQ(peak->area, 0);
    EXPECT_GT(peak->rt, 0);
}

// import -o writes, sample by sample, the dataset the direct load makes.
TEST(MzTabImport, WrittenDatasetLoadsAsTheDirectOne) {
    qr::test::TempDir dir;
    for (const FileCase& c : kFiles) {
        MzTabResults results;
        std::string error;
        ASSERT_TRUE(ReadMzTab(dataFile(c.file), c.file, results, error)) << error;
        const std::string out = dir.file("out.json");
        // The same number goes to the writer here and to MzTabToDataset below, so it cannot itself
        // cause a difference. The output file is reused for each case, so it has to be loaded
        // before the next pass.
        ASSERT_TRUE(WriteMzTabDataset(results, 1767225600, out, error)) << error;
        const qr::dataset::LoadResult loaded = qr::dataset::LoadDataset(out);
        ASSERT_TRUE(loaded) << loaded.error;
        // Comparing the JSON text covers everything DatasetToJson writes, without naming single
        // fields.
        EXPECT_EQ(qr::dataset::DatasetToJson(*loaded.dataset),
                  qr::dataset::DatasetToJson(*MzTabToDataset(results, 1767225600)))
            << c.file;
    }
}

// A copy cut inside a line, or with a line garbled, is refused with the
// line at fault, from a file as from text.
TEST(MzTabImport, RefusesCutAndGarbledCopiesWithTheLine) {
    qr::test::TempDir dir;
    for (const FileCase& c : kFiles) {
        const std::string text = qr::test::ReadFile(dataFile(c.file));
        std::vector<std::pair<std::string, size_t>> broken; // text, line at fault
        for (double fraction : {0.05, 0.3, 0.5, 0.77, 0.999}) {
            size_t cut = static_cast<size_t>(text.size() * fraction);
            // Moves the cut forward until there is a character of the same line on both sides of
            // it, so the copy really ends inside a line. Reading text[cut - 1] needs a cut of at
            // least 1, which a text of 20 bytes or more gives at the smallest fraction.
            while (cut < text.size() && (text[cut - 1] == '\n' || text[cut] == '\n')) {
                ++cut;
            }
            // The line at fault is the number of line breaks before the cut, plus 1.
            broken.emplace_back(text.substr(0, cut),
                                std::count(text.begin(), text.begin() + cut, '\n') + 1);
        }
        // The first table line loses its prefix; the second tab of the last
        // line becomes a blank.
        const size_t table = text.find("\nSMH") + 1;
        // The line break in the search ties the match to the start of a line, and the + 1 steps
        // over it. The new prefix is as long as the old one, so the rest of the line is unchanged.
        broken.emplace_back(text.substr(0, table) + "XMH" + text.substr(table + 3),
                            std::count(text.begin(), text.begin() + table, '\n') + 1);
        // The search starts before the final character, so the line break that ends the file is
        // not taken for the one before the last line.
        const size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
        const size_t last = text.find('\t', text.find('\t', lastStart) + 1);
        std::string blanked = text;
        // Without this tab two fields run together, which leaves the row one field short of its
        // header.
        blanked[last] = ' ';
        const size_t lastLine = std::count(text.begin(), text.begin() + last, '\n') + 1;
        broken.emplace_back(blanked, lastLine);
        for (const auto& [copy, line] : broken) {
            const std::string prefix = std::string(c.file) + ":" + std::to_string(line) + ": ";
            MzTabResults results;
            std::string error;
            EXPECT_FALSE(ReadMzTabText(copy, c.file, results, error)) << c.file << " " << line;
            EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
            const std::string path = dir.file("copy.mztab");
            qr::test::WriteFile(path, copy);
            // The name passed is c.file and not the copy's path, so the same prefix is expected
            // from both ways of reading.
            EXPECT_FALSE(ReadMzTab(path, c.file, results, error));
            EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        }
    }
}

} // namespace
