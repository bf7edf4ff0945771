// The dataset of a targeted run (docs/open-formats.md): the targets are the
// compounds of one method, each run a sample (grouped as the samples table
// says), each quantifier and qualifier ion a trace with its integrated
// peak. The response is the ratio to the internal standard where the
// compound has one; each group's curve is fitted from its standards with
// the library's fits, or, where a group holds no standards, taken as the
// user's calibration table gives it; the concentrations are read off it.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "host/import/mzml/TransitionMatcher.h"

#include <optional>
#include <string>
#include <vector>

namespace qr::targeted {

struct TargetedRequest {
    std::string targets;                    // targets table or transition list
    std::optional<std::string> samples;     // samples table
    std::optional<std::string> calibration; // calibrations given by the user
    std::vector<std::string> runs;          // mzML files
    double tolerance = mzml::kDefaultMzTolerance;
    std::string datasetPath; // the dataset's path as the page headers print it
};

struct TargetedImport {
    dataset::Dataset dataset;
    std::vector<std::string> warnings; // what was chosen or left out, with file and line
    std::size_t fittedCurves = 0;      // compound curves fitted from standards, over groups
    std::size_t givenCurves = 0;       // compound curves taken from the calibration table
};

// False with error set, naming the file and line (or position) of the
// fault: an unreadable table or run, a run missing or without a row, an
// ion without a chromatogram, a calibration of a compound the targets lack.
bool ImportTargeted(const TargetedRequest& request, TargetedImport& result, std::string& error);

} // namespace qr::targeted
