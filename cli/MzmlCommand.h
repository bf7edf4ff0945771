// quanreport mzml: lists the chromatograms of an mzML file and, given a
// transition list, how its transitions match them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qr::cli {

struct MzmlRequest {
    std::string file;
    std::optional<std::string> traml;
    std::optional<std::string> transitionsCsv;
    std::optional<double> tolerance; // none: qr::mzml::kDefaultMzTolerance
};

// Standard output: one line per chromatogram, then one per transition with
// the chromatograms it matches. Standard error: the file's warnings, the
// tolerance used and the ambiguous and unmatched transitions. Exit codes as
// the other commands (CommandLine.h).
int RunMzml(const MzmlRequest& request);

// The check of a --tolerance value: "" when it is an m/z difference of 0
// or more, otherwise what is wrong.
std::string CheckTolerance(const std::string& value);

// Parses the arguments after "mzml" and runs the command.
int ParseMzmlCommand(const std::vector<std::string>& args);

} // namespace qr::cli
