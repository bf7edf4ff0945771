/*
 * Finds the highest positive point, walks from it to an edge on each side, and integrates between
 * the two edge times. A step that finds nothing usable ends the search without a peak.
 */
#include "host/import/targeted/PeakFinder.h"

#include <cstddef>

namespace qr::targeted {

namespace {

// Where the edge of the peak lies from the apex, stepping by step (±1).
std::size_t edgeOf(const std::vector<double>& y, std::size_t apex, int step) {
    // For an apex of 2000 the walk ends at a value of 2 or less; a rise from 1200 is walked
    // through, one from 900 ends it.
    const double floor = y[apex] * 1e-3;
    std::size_t at = apex;
    while (true) {
        // The ends of the trace are tested first, so next stays inside it.
        if ((step < 0 && at == 0) || (step > 0 && at + 1 == y.size()) || y[at] <= floor) {
            return at;
        }
        const std::size_t next = at + step;
        // Above half height a rise is noise on the flank; below it, a valley.
        if (y[next] > y[at] && y[at] < y[apex] / 2) {
            return at;
        }
        at = next;
    }
}

} // namespace

std::optional<FoundPeak> FindPeak(const std::vector<double>& times,
                                  const std::vector<double>& intensities, std::optional<double> rt,
                                  std::optional<double> window) {
    if (times.size() != intensities.size() || times.size() < 2) {
        return std::nullopt;
    }
    const double half = window.value_or(kDefaultRtWindow);
    std::optional<std::size_t> apex;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const bool inside = !rt || (times[i] >= *rt - half && times[i] <= *rt + half);
        // Of equal highest points the earliest is kept.
        if (inside && intensities[i] > 0 && (!apex || intensities[i] > intensities[*apex])) {
            apex = i;
        }
    }
    if (!apex) {
        return std::nullopt;
    }
    // The window limits only the apex; the edges may lie outside it.
    const double start = times[edgeOf(intensities, *apex, -1)];
    const double end = times[edgeOf(intensities, *apex, 1)];
    const auto integration = numerics::IntegratePeak(times, intensities, start, end);
    if (!integration || integration->area <= 0 || integration->height <= 0) {
        return std::nullopt;
    }
    return FoundPeak{start, end, *integration};
}

} // namespace qr::targeted
