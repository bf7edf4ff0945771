/*
 * Summarises a list of measurements: SpreadOf supplies the count, mean and SD, and the range, bias
 * and relative SD are added here.
 */
#include "host/numerics/Statistics.h"

#include <algorithm>
#include <cmath>

namespace qr::numerics {

ReplicateStatistics ComputeReplicateStatistics(const std::vector<double>& values,
                                               std::optional<double> expected) {
    ReplicateStatistics stats;
    const Spread spread = SpreadOf(
        values.size(), [&](size_t i) { return values[i]; }, [](size_t) { return true; });
    stats.n = spread.n;
    stats.mean = spread.mean;
    stats.sd = spread.sd;
    if (stats.n == 0) {
        return stats;
    }
    for (double v : values) {
        if (std::isfinite(v)) {
            stats.min = stats.min ? std::min(*stats.min, v) : v;
            stats.max = stats.max ? std::max(*stats.max, v) : v;
        }
    }
    // The mean is present because n = 0 has already returned. Values 9 and 11 with an expected 8
    // give a bias of (10 - 8) / 8 * 100 = 25.
    const double mean = *stats.mean;
    if (expected && *expected != 0 && std::isfinite(*expected)) {
        stats.biasPercent = (mean - *expected) / *expected * 100.0;
    }
    if (stats.sd && mean != 0) {
        stats.rsdPercent = *stats.sd / std::fabs(mean) * 100.0;
    }
    return stats;
}

} // namespace qr::numerics
