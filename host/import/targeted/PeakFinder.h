// Finds a target's peak in its quantifier trace and integrates it with the
// dataset library's peak integration: the apex is the highest point inside
// the retention-time window (the whole trace without one), and the peak
// runs down both sides to where the trace falls to a thousandth of the
// apex or, below half the apex, turns up again (a valley to the next
// peak). docs/open-formats.md says why.
#pragma once

#include "host/numerics/PeakIntegration.h"

#include <optional>
#include <vector>

namespace qr::targeted {

// Half-width of the apex search when a target gives its retention time
// without a window, minutes.
inline constexpr double kDefaultRtWindow = 0.5;

struct FoundPeak {
    double start = 0; // integration range, minutes
    double end = 0;
    numerics::PeakIntegration integration;
};

// Absent when the window holds no point above 0 or the peak has no area
// or height above its baseline (a trace of zeros, a single point).
std::optional<FoundPeak> FindPeak(const std::vector<double>& times,
                                  const std::vector<double>& intensities, std::optional<double> rt,
                                  std::optional<double> window);

} // namespace qr::targeted
