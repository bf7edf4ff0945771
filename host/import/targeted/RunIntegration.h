// The integration step of a targeted import: one run's chromatograms are
// read (streamed, keeping only those with a precursor and a product), each
// target ion is matched to its chromatogram by m/z, and each target's
// quantifier peak is found and integrated; the qualifier ions are
// integrated over the quantifier's range, so their ratios compare like
// with like.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "host/import/targeted/TargetTable.h"

#include <string>
#include <vector>

namespace qr::targeted {

struct RunResult {
    // Compound IDs are the targets' positions from 1; trace k is ion k.
    std::vector<dataset::Chromatogram> chromatograms;
    std::vector<dataset::Peak> peaks; // area, height and rt; no concentration yet
    std::size_t chromatogramsRead = 0;
    std::vector<std::string> warnings;
};

// False with error set: the run cannot be read (its file and position), or
// an ion matches no chromatogram (the targets file and line).
bool IntegrateRun(const std::string& run, const TargetTable& targets, double tolerance,
                  RunResult& result, std::string& error);

} // namespace qr::targeted
