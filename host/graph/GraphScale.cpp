/*
 * Turns raw values into an axis: the finite extent of the data becomes a padded display range, the
 * range gets a step and tick values, and each tick is printed as text against one power of ten.
 * Results feed forward through Range and Ticks, and no state is kept between calls. The exponent
 * passed to TickLabel has to come from the same Ticks, because the step sets the number of
 * decimals.
 */
#include "host/graph/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qr::graph {

bool Range::IsValid() const {
    return std::isfinite(low) && std::isfinite(high) && low < high;
}

bool DataRange(const double* values, size_t count, Range& range, bool extend) {
    // When extending, `range` counts as already seeded, so it must hold real limits on entry, and
    // the result is true even if no value is finite.
    bool found = extend;
    for (size_t i = 0; i < count; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) {
            continue;
        }
        if (!found) {
            range = {v, v};
            found = true;
        } else {
            range.low = std::min(range.low, v);
            range.high = std::max(range.high, v);
        }
    }
    return found;
}

Range PaddedRange(Range data, const RangeRule& rule) {
    if (!std::isfinite(data.low) || !std::isfinite(data.high)) {
        return {0, 1};
    }
    if (data.low > data.high) {
        std::swap(data.low, data.high);
    }
    const bool allAtOrAboveZero = data.low >= 0;
    const bool allAtOrBelowZero = data.high <= 0;
    Range r = data;
    if (rule.includeZero) {
        r.low = std::min(r.low, 0.0);
        r.high = std::max(r.high, 0.0);
    }
    if (r.Span() == 0) {
        // A lone value of 50 without zero inclusion becomes 45 to 55, and a padding of 0.05 then
        // makes it 44.5 to 55.5.
        const double half = r.low == 0 ? 1.0 : std::fabs(r.low) * 0.1;
        // A single value at 0 of data that may not go negative opens upwards.
        if (r.low == 0 && rule.includeZero) {
            return {0, 1};
        }
        r = {r.low - half, r.high + half};
    }
    // Data from 2 to 10 with zero included spans 10, so the pad is 0.5: the low end stays at 0 and
    // the high end goes to 10.5. Negative padding counts as 0 and cannot cut into the data.
    const double pad = r.Span() * std::max(0.0, rule.padding);
    const bool keepLow = r.low == 0 && allAtOrAboveZero;
    const bool keepHigh = r.high == 0 && allAtOrBelowZero;
    if (!keepLow) {
        r.low -= pad;
    }
    if (!keepHigh) {
        r.high += pad;
    }
    return r;
}

namespace {

// 1, 2 or 5 × 10^k, the smallest of them not below raw.
double niceStepAtLeast(double raw) {
    // Needs raw above 0 for the logarithm. For 0.3 the power is 0.1, and 0.1 and 0.2 are too
    // small, so 0.5 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw * (1 - 1e-12)) {
            return m * power;
        }
    }
    return 10 * power;
}

size_t tickCount(const Range& range, double step) {
    // Whole multiples of step inside the range; the slack keeps an end tick that division put just
    // outside. From 0 to 10.5 with step 2 they run from 0 to 5, which is six ticks.
    const double first = std::ceil(range.low / step - 1e-9);
    const double last = std::floor(range.high / step + 1e-9);
    return last >= first ? static_cast<size_t>(last - first) + 1 : 0;
}

} // namespace

Ticks NiceTicks(const Range& range, int maxTicks) {
    Ticks ticks;
    if (!range.IsValid()) {
        return ticks;
    }
    maxTicks = std::max(maxTicks, 2);
    // From a step slightly too small upwards: the first that fits gives the most ticks.
    double step = niceStepAtLeast(range.Span() / (maxTicks + 1));
    while (tickCount(range, step) > static_cast<size_t>(maxTicks)) {
        // The factor lifts the request past the tolerance in niceStepAtLeast; without it the same
        // step would come back and the loop would not end.
        step = niceStepAtLeast(step * 1.0001);
    }
    ticks.step = step;
    const double first = std::ceil(range.low / step - 1e-9);
    const size_t n = tickCount(range, step);
    ticks.values.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Multiplying a whole number by the step keeps rounding errors from adding up along the
        // axis.
        double v = (first + static_cast<double>(i)) * step;
        if (std::fabs(v) < step * 1e-9) {
            v = 0; // no "-0"
        }
        ticks.values.push_back(v);
    }
    return ticks;
}

namespace {

// The power of ten of the largest tick, or 0 when labels from 10^-3 up to
// `plainBelow` are written plainly.
int largestExponent(const Ticks& ticks, double plainBelow) {
    double largest = 0;
    for (const double v : ticks.values) {
        largest = std::max(largest, std::fabs(v));
    }
    // The test for 0 also covers an empty tick list and keeps log10 away from 0.
    if (largest == 0 || (largest < plainBelow && largest >= 1e-3)) {
        return 0;
    }
    return static_cast<int>(std::floor(std::log10(largest)));
}

} // namespace

int TickExponent(const Ticks& ticks) {
    return largestExponent(ticks, 1e5);
}

int EngineeringExponent(const Ticks& ticks) {
    const int exponent = largestExponent(ticks, 1e3);
    // Rounds down to a multiple of three. Integer division truncates towards zero, so negative
    // exponents need their own form: 5 gives 3, while -4 gives -6.
    return exponent >= 0 ? exponent / 3 * 3 : -((2 - exponent) / 3 * 3);
}

std::string TickLabel(double value, const Ticks& ticks, int exponent) {
    const double scale = std::pow(10.0, exponent);
    const double step = ticks.step > 0 ? ticks.step / scale : 1;
    // Decimals follow the step, not the value, so that all labels of an axis match: a step of 0.5
    // gives one, a step of 20 none.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    double scaled = value / scale;
    if (std::fabs(scaled) < step * 1e-9) {
        scaled = 0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, scaled);
    return buffer;
}

} // namespace qr::graph
