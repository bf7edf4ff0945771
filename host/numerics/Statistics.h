// Statistics of replicate measurements (QC replicates, matrix lots): count,
// mean, sample standard deviation, %RSD, bias and range. A value that cannot
// be computed (SD of fewer than two values, %RSD of a zero mean) is absent
// rather than NaN; docs/quantitation.md gives the formulas.
#pragma once

#include <cmath>
#include <cstddef>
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

// Count, mean and sample SD of the finite values value(i), i < size, that
// taken(i) picks, summed in index order as ComputeReplicateStatistics sums
// them (so both give the same bits), without copying them out: a trace's
// noise stretch is read where it lies.
struct Spread {
    int n = 0;
    std::optional<double> mean; // absent when n = 0
    std::optional<double> sd;   // absent when n < 2
};
template <class Value, class Taken>
Spread SpreadOf(size_t size, Value value, Taken taken) {
    Spread spread;
    double sum = 0;
    for (size_t i = 0; i < size; ++i) {
        if (taken(i) && std::isfinite(value(i))) {
            ++spread.n;
            sum += value(i);
        }
    }
    if (spread.n == 0) {
        return spread;
    }
    const double mean = sum / spread.n;
    spread.mean = mean;
    if (spread.n < 2) {
        return spread;
    }
    // Two passes: the squares of deviations from the mean, not the
    // difference of large sums, so replicates of a big response keep their SD.
    double squares = 0;
    for (size_t i = 0; i < size; ++i) {
        if (taken(i) && std::isfinite(value(i))) {
            squares += (value(i) - mean) * (value(i) - mean);
        }
    }
    spread.sd = std::sqrt(squares / (spread.n - 1));
    return spread;
}

} // namespace qr::numerics
