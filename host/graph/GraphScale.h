// Axis arithmetic shared by every chart: value ranges worked out from data
// (padding, zero inclusion, degenerate spans), "nice" tick steps of 1, 2 or
// 5 times a power of ten, and the text of tick labels. Pure functions, so
// the choices are tested as tables (tests/host/graph/GraphScaleTest.cpp).
#pragma once

#include <string>
#include <vector>

namespace qr::graph {

struct Range {
    double low = 0;
    double high = 0;

    double Span() const { return high - low; }
    // Finite, with low < high.
    bool IsValid() const;
    friend bool operator==(const Range&, const Range&) = default;
};

// Smallest and largest finite value of the data; false when there is none.
// Extending: the result is widened to cover `range` when `extend` is true.
bool DataRange(const double* values, size_t count, Range& range, bool extend = false);

struct RangeRule {
    double padding = 0.05;    // fraction of the span added at each end
    bool includeZero = false; // the range reaches 0
};

// The range an axis shows for data from low to high. Zero inclusion comes
// first; an end that lies at zero while every value is on one side of it is
// not padded (a response axis starts at 0, not below it). A span of zero is
// widened by 10 % of the value (or to one unit around 0) before padding.
Range PaddedRange(Range data, const RangeRule& rule);

struct Ticks {
    double step = 0;
    std::vector<double> values; // multiples of step within the range, ascending
};

// Step of 1, 2 or 5 × 10^k giving at most maxTicks ticks over the range
// (at least 2 are asked for); an invalid range gives no ticks.
Ticks NiceTicks(const Range& range, int maxTicks);

// Label text of the ticks: the common power of ten that the labels are
// written against (0 when written plainly, e.g. 6 for "1.5" meaning
// 1.5 × 10^6), chosen once per axis so its labels line up.
int TickExponent(const Ticks& ticks);
// The same in engineering notation: a multiple of three, and labels written
// against it from 10^3 up (intensities read as "120" × 10^3).
int EngineeringExponent(const Ticks& ticks);
std::string TickLabel(double value, const Ticks& ticks, int exponent);

} // namespace qr::graph
