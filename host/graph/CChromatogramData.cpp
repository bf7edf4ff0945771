/*
 * Builds integrated peaks on a trace and measures their shape. PeakOnTrace checks the order of the
 * times and passes on to PeakOnAscendingTrace, which clamps the window and reads the baseline's
 * ends off the trace; Measure then walks the points in that window for apex, area, symmetry and
 * end flags. SignalToNoise can run apart from Measure, given the height it found. The lookups are
 * binary searches, so times must ascend and intensities must be at least as many as times.
 */
#include "host/graph/CChromatogramData.h"

#include <algorithm>
#include <cmath>

using qr::graph::ChromatogramPeak;
using qr::graph::PeakMeasures;

// The line is not clamped, so a time outside the window extends it. From 100 at minute 1 to 200 at
// minute 3, minute 2 gives 150. An empty or reversed window answers the start value instead of
// dividing by zero.
double ChromatogramPeak::BaselineAt(double time) const {
    if (end <= start) {
        return baselineStart;
    }
    return baselineStart + (baselineEnd - baselineStart) * (time - start) / (end - start);
}

void CChromatogramData::Clear() {
    m_strCompound.Empty();
    m_strTrace.Empty();
    m_strSample.Empty();
    m_strSampleDescription.Empty();
    m_peaks.clear();
}

namespace {

// The trace at a time inside its extent, interpolated between its points.
double interpolate(const std::vector<double>& x, const std::vector<double>& y, double time) {
    // The first point not before `time`; the one ahead of it is the left neighbour. Between (1,
    // 10) and (2, 30), time 1.5 gives 20.
    const auto it = std::lower_bound(x.begin(), x.end(), time);
    if (it == x.begin()) {
        return y.front();
    }
    if (it == x.end()) {
        return y.back();
    }
    const size_t i = static_cast<size_t>(it - x.begin());
    const double span = x[i] - x[i - 1];
    return span > 0 ? y[i - 1] + (y[i] - y[i - 1]) * (time - x[i - 1]) / span : y[i];
}

// Where the excess over the baseline falls to `level`, walking from the
// apex by `step`; nothing when it stays above it to the window's end.
std::optional<double> crossing(const std::vector<double>& x, const std::vector<double>& y,
                               const ChromatogramPeak& peak, size_t apex, size_t first, size_t last,
                               int step, double level) {
    const auto excess = [&](size_t i) { return y[i] - peak.BaselineAt(x[i]); };
    size_t i = apex;
    while (true) {
        // Tested before stepping, so neither a point outside [first, last] nor an index below zero
        // is read.
        if ((step < 0 && i == first) || (step > 0 && i == last)) {
            return std::nullopt;
        }
        const size_t next = step < 0 ? i - 1 : i + 1;
        if (excess(next) <= level) {
            const double e0 = excess(i);
            const double e1 = excess(next);
            // The fraction of the step at which the level is met: an excess falling from 80 to 20
            // meets 50 halfway.
            const double f = e0 != e1 ? (e0 - level) / (e0 - e1) : 0;
            return x[i] + (x[next] - x[i]) * f;
        }
        i = next;
    }
}

// Looks at the trace points between the two times, both included. With a height of 200 and a
// baseline end of 50, a point above 70 makes the end a valley; a stretch without points counts as
// on the baseline.
char endFlag(const std::vector<double>& x, const std::vector<double>& y, double from, double to,
             double baseline, double height) {
    const auto lo = std::lower_bound(x.begin(), x.end(), std::min(from, to));
    const auto hi = std::upper_bound(x.begin(), x.end(), std::max(from, to));
    for (auto it = lo; it != hi; ++it) {
        if (y[static_cast<size_t>(it - x.begin())] - baseline > 0.1 * height) {
            return 'V';
        }
    }
    return 'B';
}

// The noise beside the peak: within ten window widths before and after it.
double noiseOutside(const std::vector<double>& x, const std::vector<double>& y,
                    const ChromatogramPeak& peak, size_t& count) {
    const double reach = 10 * (peak.end - peak.start);
    double sum = 0;
    count = 0;
    const auto add = [&](double from, double to) {
        const auto lo = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), from) - x.begin());
        const auto hi = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), to) - x.begin());
        // Starts at the second point of the stretch, so both points of a difference lie on the
        // same side of the peak.
        for (size_t i = lo + 1; i < hi; ++i) {
            const double d = y[i] - y[i - 1];
            if (std::isfinite(d)) {
                sum += d * d;
                ++count;
            }
        }
    };
    // The neighbouring double keeps a point exactly on the window's edge out of the noise.
    add(peak.start - reach, std::nextafter(peak.start, -INFINITY));
    add(std::nextafter(peak.end, INFINITY), peak.end + reach);
    // The difference of two independent readings has twice the variance of one, hence the halving:
    // a mean square of 8 gives a noise of 2.
    return count > 0 ? std::sqrt(sum / static_cast<double>(count) / 2) : 0;
}

} // namespace

std::optional<ChromatogramPeak> CChromatogramData::PeakOnTrace(const std::vector<double>& x,
                                                               const std::vector<double>& y,
                                                               double start, double end) {
    if (!std::is_sorted(x.begin(), x.end())) {
        return std::nullopt;
    }
    return PeakOnAscendingTrace(x, y, start, end);
}

std::optional<ChromatogramPeak>
CChromatogramData::PeakOnAscendingTrace(const std::vector<double>& x, const std::vector<double>& y,
                                        double start, double end) {
    // Written as a negation so that a NaN limit is refused as well.
    if (x.size() < 2 || y.size() < x.size() || !(start < end)) {
        return std::nullopt;
    }
    start = std::max(start, x.front());
    end = std::min(end, x.back());
    // Clamping can empty the window: 12 to 15 on a trace ending at 10 becomes 12 to 10.
    if (!(start < end)) {
        return std::nullopt;
    }
    ChromatogramPeak peak;
    peak.start = start;
    peak.end = end;
    peak.baselineStart = interpolate(x, y, start);
    peak.baselineEnd = interpolate(x, y, end);
    return peak;
}

PeakMeasures CChromatogramData::Measure(const std::vector<double>& x, const std::vector<double>& y,
                                        const ChromatogramPeak& peak, bool noise) {
    PeakMeasures m;
    const auto lo = std::lower_bound(x.begin(), x.end(), peak.start);
    const auto hi = std::upper_bound(x.begin(), x.end(), peak.end);
    if (y.size() < x.size() || hi - lo < 2) {
        return m;
    }
    const size_t first = static_cast<size_t>(lo - x.begin());
    const size_t last = static_cast<size_t>(hi - x.begin()) - 1;
    size_t apex = first;
    // The excess is taken as zero at both window ends, where the baseline meets the trace, so the
    // area includes the slivers between those ends and the nearest points. In a window 0 to 3,
    // excesses of 10 at 1 and 20 at 2 give 5 + 15 + 10 = 30.
    double previousTime = peak.start;
    double previousExcess = 0;
    for (size_t i = first; i <= last; ++i) {
        const double excess = y[i] - peak.BaselineAt(x[i]);
        // A strict comparison, so the earliest of equally high points is the apex. It is the
        // highest above the baseline, which on a sloping baseline need not be the highest
        // intensity.
        if (excess > y[apex] - peak.BaselineAt(x[apex])) {
            apex = i;
        }
        m.area += (x[i] - previousTime) * (excess + previousExcess) / 2;
        previousTime = x[i];
        previousExcess = excess;
    }
    m.area += (peak.end - previousTime) * previousExcess / 2;
    m.valid = true;
    m.apexTime = x[apex];
    m.apexIntensity = y[apex];
    m.height = y[apex] - peak.BaselineAt(x[apex]);

    if (noise) {
        m.signalToNoise = SignalToNoise(x, y, peak, m.height);
    }
    if (m.height > 0) {
        const double level = 0.05 * m.height;
        const auto front = crossing(x, y, peak, apex, first, last, -1, level);
        const auto back = crossing(x, y, peak, apex, first, last, +1, level);
        // The front half width divides below, so it must be above zero. Halves of 0.02 and 0.03
        // minutes give 0.05 / 0.04 = 1.25.
        if (front && back && m.apexTime > *front) {
            const double a = m.apexTime - *front;
            const double b = *back - m.apexTime;
            m.symmetry = (a + b) / (2 * a);
        }
    }
    const double half = (peak.end - peak.start) / 2;
    // The start's letter goes first, so "BV" means a start on the baseline and an end in a valley.
    m.flags += endFlag(x, y, peak.start - half, peak.start, peak.baselineStart, m.height);
    m.flags += endFlag(x, y, peak.end, peak.end + half, peak.baselineEnd, m.height);
    return m;
}

std::optional<double> CChromatogramData::SignalToNoise(const std::vector<double>& x,
                                                       const std::vector<double>& y,
                                                       const ChromatogramPeak& peak,
                                                       double height) {
    size_t differences = 0;
    const double noise = noiseOutside(x, y, peak, differences);
    // Fewer than three differences or a perfectly flat surrounding give no ratio, which also keeps
    // the division from zero.
    if (differences >= 3 && noise > 0) {
        return height / noise;
    }
    return std::nullopt;
}
