#include "host/numerics/PeakIntegration.h"

#include "host/numerics/Statistics.h"

#include <algorithm>
#include <cmath>

namespace qr::numerics {

namespace {

// Whether the first n times rise (or stay) from each to the next; false
// with a NaN among them, which bisection could not place. Four running
// answers let the compares of a long trace overlap.
bool risingTimes(const std::vector<double>& times, size_t n) {
    const double* t = times.data();
    bool r0 = n == 0 || t[0] == t[0], r1 = true, r2 = true, r3 = true;
    size_t i = 1;
    for (; i + 3 < n; i += 4) {
        r0 &= t[i - 1] <= t[i];
        r1 &= t[i] <= t[i + 1];
        r2 &= t[i + 1] <= t[i + 2];
        r3 &= t[i + 2] <= t[i + 3];
    }
    for (; i < n; ++i) {
        r0 &= t[i - 1] <= t[i];
    }
    return r0 && r1 && r2 && r3;
}

} // namespace

double InterpolateIntensity(const std::vector<double>& times,
                            const std::vector<double>& intensities, double time) {
    const size_t n = std::min(times.size(), intensities.size());
    if (n == 0) {
        return 0;
    }
    if (time <= times[0]) {
        return intensities[0];
    }
    if (time >= times[n - 1]) {
        return intensities[n - 1];
    }
    const auto upper = std::upper_bound(times.begin(), times.begin() + n, time) - times.begin();
    const size_t i = static_cast<size_t>(upper) - 1;
    const double span = times[i + 1] - times[i];
    const double f = span > 0 ? (time - times[i]) / span : 0.0;
    return intensities[i] + f * (intensities[i + 1] - intensities[i]);
}

std::optional<PeakIntegration> IntegratePeak(const std::vector<double>& times,
                                             const std::vector<double>& intensities,
                                             double startTime, double endTime) {
    if (times.size() != intensities.size() || times.size() < 2) {
        return std::nullopt;
    }
    const double start = std::max(startTime, times.front());
    const double end = std::min(endTime, times.back());
    if (!(start < end)) {
        return std::nullopt;
    }
    // The trace inside the range, with its ends interpolated at the range's
    // edges so that the area does not depend on where the samples fall.
    std::vector<double> t{start};
    std::vector<double> y{InterpolateIntensity(times, intensities, start)};
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] > start && times[i] < end) {
            t.push_back(times[i]);
            y.push_back(intensities[i]);
        }
    }
    t.push_back(end);
    y.push_back(InterpolateIntensity(times, intensities, end));

    PeakIntegration peak;
    peak.baselineStart = y.front();
    peak.baselineEnd = y.back();
    const double slope = (peak.baselineEnd - peak.baselineStart) / (end - start);
    auto above = [&](size_t i) { return y[i] - (peak.baselineStart + slope * (t[i] - start)); };
    peak.apexTime = t[0];
    peak.height = above(0);
    for (size_t i = 1; i < t.size(); ++i) {
        peak.area += 0.5 * (above(i - 1) + above(i)) * (t[i] - t[i - 1]);
        if (above(i) > peak.height) {
            peak.height = above(i);
            peak.apexTime = t[i];
        }
    }
    return peak;
}

std::optional<double> SignalToNoise(double height, const std::vector<double>& times,
                                    const std::vector<double>& intensities, double noiseStart,
                                    double noiseEnd) {
    const size_t n = std::min(times.size(), intensities.size());
    const auto first = times.begin();
    // Rising times (a trace's) hold the stretch in one run of points, found
    // by bisection; times in any other order are read one by one. Both read
    // the same points in the same order, so the SD has the same bits.
    const bool rising = risingTimes(times, n);
    const auto from = static_cast<size_t>(
        rising ? std::lower_bound(first, first + static_cast<long>(n), noiseStart) - first : 0);
    const auto to = static_cast<size_t>(
        rising ? std::upper_bound(first, first + static_cast<long>(n), noiseEnd) - first
               : static_cast<long>(n));
    const size_t count = !(noiseStart <= noiseEnd) || to <= from ? 0 : to - from;
    const auto value = [&](size_t i) { return intensities[from + i]; };
    const Spread noise = rising ? SpreadOf(count, value, [](size_t) { return true; })
                                : SpreadOf(count, value, [&](size_t i) {
                                      return times[i] >= noiseStart && times[i] <= noiseEnd;
                                  });
    if (!noise.sd || *noise.sd == 0) {
        return std::nullopt;
    }
    return height / *noise.sd;
}

} // namespace qr::numerics
