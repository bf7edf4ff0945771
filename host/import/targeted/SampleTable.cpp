/*
 * Reads the list of samples and finds the row that belongs to a run file. ReadSamples loads the
 * text and ReadSamplesText parses it, with rowOf filling in defaults and checking each row before
 * it is added. Runs are compared by file name without their folders, both when duplicates are
 * refused and when RowOf looks one up. Reading stops at the first bad row, and the rows before it
 * stay in the table.
 */
#include "host/import/targeted/SampleTable.h"

#include "host/dataset/DatasetModel.h"
#include "host/import/mzml/TransitionFile.h"
#include "host/import/targeted/CsvTable.h"

#include <filesystem>
#include <map>

namespace qr::targeted {

namespace {

// The words of the sample type column, as the project's table and
// SmartPeak's sequence list write them.
const std::map<std::string, int> kTypes = {
    {"unknown", dataset::kSampleAnalyte},
    {"standard", dataset::kSampleStandard},
    {"qc", dataset::kSampleQC},
    {"blank", dataset::kSampleBlank},
    {"double blank", dataset::kSampleBlank},
    {"solvent", dataset::kSampleSolvent},
};

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string stem(const std::string& path) {
    // Only the last extension goes: "run1.raw.mzML" gives "run1.raw".
    return std::filesystem::path(path).stem().string();
}

bool rowOf(const CsvTable& t, const CsvRow& row, SampleRow& s, std::string& error) {
    s.line = row.line;
    s.file = t.Field(row, t.Column({"file", "original_filename"}));
    s.name = t.Field(row, t.Column({"name", "sample_name"}));
    // File and name stand in for each other, and the file must be settled first. A name "S1" alone
    // also becomes the file, which RowOf can match to "S1.mzML"; a file "runs/S1.mzML" alone gives
    // the name "S1".
    if (s.file.empty()) {
        s.file = s.name;
    }
    if (s.file.empty()) {
        error = t.At(row.line, "the sample names no run file");
        return false;
    }
    if (s.name.empty()) {
        s.name = stem(s.file);
    }
    const std::string type = Folded(t.Field(row, t.Column({"type", "sample_type"})));
    // A blank or absent type counts as unknown. The keys of kTypes must stay in lower case, since
    // the text was folded before the search.
    const auto found = kTypes.find(type.empty() ? "unknown" : type);
    if (found == kTypes.end()) {
        error = t.At(row.line, "type \"" + t.Field(row, t.Column({"type", "sample_type"})) +
                                   "\" is not blank, standard, QC, unknown, double blank or "
                                   "solvent");
        return false;
    }
    s.type = found->second;
    s.level = t.Field(row, t.Column({"level"}));
    s.group = t.Field(row, t.Column({"group", "sample_group_name"}));
    const std::string& conc = t.Field(row, t.Column({"concentration"}));
    // A blank concentration stays unset, which is not the same as 0.
    if (!Folded(conc).empty()) {
        s.concentration = ParseNumber(conc);
        if (!s.concentration || *s.concentration < 0) {
            error = t.At(row.line, "concentration \"" + conc + "\" is not a number of 0 or more");
            return false;
        }
    }
    // A standard given as 0 passes; only an unset concentration is refused.
    if (s.type == dataset::kSampleStandard && !s.concentration) {
        error = t.At(row.line, "the standard has no concentration");
        return false;
    }
    return true;
}

} // namespace

const SampleRow* SampleTable::RowOf(const std::string& runPath) const {
    for (const SampleRow& r : rows) {
        const std::string file = fileName(r.file);
        // A row may give the run with or without its extension: "S1.mzML" and "S1" both match
        // "data/S1.mzML", but "S1.raw" does not. The first matching row wins, and the pointer
        // leads into rows, so it lasts only while they are unchanged.
        if (file == fileName(runPath) || file == stem(runPath)) {
            return &r;
        }
    }
    return nullptr;
}

bool ReadSamplesText(const std::string& text, const std::string& name, SampleTable& table,
                     std::string& error) {
    table = SampleTable{};
    table.path = name;
    CsvTable t;
    if (!t.ReadText(text, name, error)) {
        return false;
    }
    // Any one of the four will do, as rowOf can derive the file from the name.
    if (!t.Column({"file", "original_filename", "name", "sample_name"})) {
        error = name + ":1: the header needs a file column (or a name column naming the runs)";
        return false;
    }
    std::map<std::string, std::size_t> seen;
    for (const CsvRow& row : t.Rows()) {
        SampleRow s;
        if (!rowOf(t, row, s, error)) {
            return false;
        }
        // Keyed without the folder because RowOf ignores it: "a/S1.mzML" and "b/S1.mzML" could not
        // be told apart later. A failed emplace leaves the first entry in place, so the message
        // can give its line.
        if (const auto [at, added] = seen.emplace(fileName(s.file), s.line); !added) {
            error = t.At(s.line, "run \"" + s.file + "\" is named twice (line " +
                                     std::to_string(at->second) + ")");
            return false;
        }
        table.rows.push_back(std::move(s));
    }
    // A header without rows parses as a table, so it has to be refused here.
    if (table.rows.empty()) {
        error = name + ": the table names no sample";
        return false;
    }
    return true;
}

bool ReadSamples(const std::string& path, SampleTable& table, std::string& error) {
    std::string text;
    // The text is parsed only if the file could be read; the path doubles as the name shown in
    // messages.
    return mzml::ReadTransitionFile(path, text, error) && ReadSamplesText(text, path, table, error);
}

} // namespace qr::targeted
