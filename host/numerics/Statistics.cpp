#include "host/numerics/Statistics.h"

#include <algorithm>
#include <cmath>

namespace qr::numerics {

ReplicateStatistics ComputeReplicateStatistics(const std::vector<double>& values,
                                               std::optional<double> expected) {
    ReplicateStatistics stats;
    double sum = 0;
    for (double v : values) {
        if (!std::isfinite(v)) {
            continue;
        }
        ++stats.n;
        sum += v;
        stats.min = stats.min ? std::min(*stats.min, v) : v;
        stats.max = stats.max ? std::max(*stats.max, v) : v;
    }
    if (stats.n == 0) {
        return stats;
    }
    const double mean = sum / stats.n;
    stats.mean = mean;
    if (expected && *expected != 0 && std::isfinite(*expected)) {
        stats.biasPercent = (mean - *expected) / *expected * 100.0;
    }
    if (stats.n < 2) {
        return stats;
    }
    // Two passes: the squares of deviations from the mean, not the
    // difference of large sums, so replicates of a big response keep their SD.
    double squares = 0;
    for (double v : values) {
        if (std::isfinite(v)) {
            squares += (v - mean) * (v - mean);
        }
    }
    stats.sd = std::sqrt(squares / (stats.n - 1));
    if (mean != 0) {
        stats.rsdPercent = *stats.sd / std::fabs(mean) * 100.0;
    }
    return stats;
}

} // namespace qr::numerics
