// Statistics of replicate measurements (QC replicates, matrix lots): count,
// mean, sample standard deviation, %RSD, bias and range. A value that cannot
// be computed (SD of fewer than two values, %RSD of a zero mean) is absent
// rather than NaN; docs/quantitation.md gives the formulas.
#pragma once

#include <optional>
#include <vector>

namespace qr::numerics {

struct ReplicateStatistics {
    int n = 0;                         // finite values used
    std::optional<double> mean;        // absent when n = 0
    std::optional<double> sd;          // sample SD (n − 1); absent when n < 2
    std::optional<double> rsdPercent;  // SD / |mean| × 100; absent without SD or with mean 0
    std::optional<double> biasPercent; // (mean − expected) / expected × 100
    std::optional<double> min;
    std::optional<double> max;
};

// Non-finite values are left out (n counts the values used). Bias needs an
// expected value other than 0.
ReplicateStatistics ComputeReplicateStatistics(const std::vector<double>& values,
                                               std::optional<double> expected = std::nullopt);

} // namespace qr::numerics
