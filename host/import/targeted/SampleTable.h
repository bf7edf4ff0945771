// The samples of a targeted run: which run file each is, its name, type
// (blank, standard, QC, unknown), standard level and expected
// concentration, and group. Read from the project's own samples table or a
// SmartPeak sequence list; docs/open-formats.md gives the columns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qr::targeted {

struct SampleRow {
    std::string file; // the run file, with or without its folder and extension
    std::string name;
    int type = 0; // the dataset's sample type (0 unknown, 1 standard, 2 QC, 4 blank, 7 solvent)
    std::string level;
    std::optional<double> concentration; // expected, of every analyte (standards, QCs)
    std::string group;
    std::size_t line = 0;
};

struct SampleTable {
    std::string path;
    std::vector<SampleRow> rows;

    // The row of a run file: its file names the run's file name, or that
    // name without its extension. Null when none does.
    const SampleRow* RowOf(const std::string& runPath) const;
};

// False with error set ("FILE:LINE: what is wrong"): a missing file column,
// an unknown type, a standard without a concentration, a run named twice.
bool ReadSamples(const std::string& path, SampleTable& table, std::string& error);
bool ReadSamplesText(const std::string& text, const std::string& name, SampleTable& table,
                     std::string& error);

} // namespace qr::targeted
