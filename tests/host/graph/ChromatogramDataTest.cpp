/*
 * Tests peak measurement, axis labels and trace reduction on synthetic traces whose right answers
 * are known in advance. Trace builds Gaussian peaks with repeatable noise, and its measure method
 * takes a time window through PeakOnTrace to Measure. The mapping tests need no expected pixels:
 * they hold the fast path for ascending times against the general one, point by point. One further
 * test replaces the trace beneath a chromatogram graph and checks that nothing read from the old
 * trace survives.
 */
#include "host/graph/CChromatogramData.h"
#include "host/graph/CChromatogramGraph.h"
#include "host/graph/CGraph.h"
#include "host/graph/GraphScale.h"
#include "host/graph/TraceReduction.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using qr::graph::ChromatogramPeak;
using qr::graph::PeakMeasures;

namespace {

// A Gaussian with a separate width on each side of its apex, so a peak can be given a known amount
// of tailing or fronting.
struct Peak {
    double apex;
    double front; // σ before the apex
    double back;  // σ after it
    double height;
};

// Peaks on a flat baseline of 100 with uniform noise of `noise` RMS,
// sampled every millisecond of a minute from 0 to 4.
struct Trace {
    std::vector<double> x;
    std::vector<double> y;

    Trace(const std::vector<Peak>& peaks, double noise = 0) {
        // A fixed start value makes the noise the same on each run, so the tolerances below meet
        // the same data every time.
        std::uint32_t state = 99;
        for (int i = 0; i <= 4000; ++i) {
            // Divided from the index and not summed in steps, so the sample at index 2000 is
            // exactly 2.0, as the apex check needs.
            const double t = i / 1000.0;
            state = state * 1664525U + 1013904223U;
            // The generator's state becomes a number from -1 up to 1. Uniform noise of half-width
            // a has an RMS of a/√3, hence the factor √3: for 25 RMS the values reach about 43.3
            // either way. With noise 0 the baseline is flat.
            double v = 100 + (2 * (state / 4294967296.0) - 1) * noise * std::sqrt(3.0);
            for (const auto& p : peaks) {
                // The width changes at the apex, where the exponential is 1 for either width, so
                // the two halves meet without a step.
                const double sigma = t < p.apex ? p.front : p.back;
                v += p.height * std::exp(-0.5 * std::pow((t - p.apex) / sigma, 2));
            }
            x.push_back(t);
            y.push_back(v);
        }
    }

    // Lays the peak's baseline between the trace's values at the window's ends, then measures
    // above it. When no peak can be made, the failure is recorded and empty measures are returned.
    PeakMeasures measure(double start, double end) const {
        const auto peak = CChromatogramData::PeakOnTrace(x, y, start, end);
        EXPECT_TRUE(peak.has_value());
        return peak ? CChromatogramData::Measure(x, y, *peak) : PeakMeasures{};
    }
};

TEST(ChromatogramData, MeasuresAGaussianAboveItsBaseline) {
    const Trace trace({{2.0, 0.05, 0.05, 1000}});
    const PeakMeasures m = trace.measure(1.7, 2.3);
    ASSERT_TRUE(m.valid);
    EXPECT_DOUBLE_EQ(m.apexTime, 2.0);
    EXPECT_NEAR(m.height, 1000, 0.5);
    // The area of a Gaussian is height · σ · √(2π), here about 125.3.
    EXPECT_NEAR(m.area, 1000 * 0.05 * std::sqrt(2 * M_PI), 0.2);
    EXPECT_NEAR(*m.symmetry, 1.0, 0.01);
    // The window ends lie 6σ from the apex, where the signal is back on the baseline to within a
    // few hundred-thousandths; both ends are therefore flagged B.
    EXPECT_EQ(m.flags, "BB");
    ASSERT_TRUE(m.signalToNoise);
    EXPECT_GT(*m.signalToNoise, 1e4) << "only the peak's far tails beside it";
}

struct ShapeCase {
    double front;
    double back;
    double symmetry; // (a + b) / 2a at 5 % height: (σf + σb) / 2σf
};

TEST(ChromatogramData, SymmetryIsTheTailingFactorAtFivePercentHeight) {
    // For 0.04 before the apex and 0.08 after it, (0.04 + 0.08) / (2 · 0.04) = 1.5; the same
    // widths exchanged give 0.75.
    for (const auto& tc : std::vector<ShapeCase>{
             {0.04, 0.08, 1.5}, {0.08, 0.04, 0.75}, {0.05, 0.05, 1.0}, {0.03, 0.09, 2.0}}) {
        const Trace trace({{2.0, tc.front, tc.back, 5000}});
        const PeakMeasures m = trace.measure(1.5, 2.6);
        ASSERT_TRUE(m.symmetry) << tc.front << "/" << tc.back;
        EXPECT_NEAR(*m.symmetry, tc.symmetry, 0.02) << tc.front << "/" << tc.back;
    }
}

TEST(ChromatogramData, SignalToNoiseIsTheHeightOverTheNoiseBesideThePeak) {
    const Trace trace({{2.0, 0.05, 0.05, 5000}}, 25);
    const PeakMeasures m = trace.measure(1.7, 2.3);
    ASSERT_TRUE(m.signalToNoise);
    // 5000 over an RMS noise of 25 is 200. The margin of 20 allows for noise that is estimated
    // from a limited number of points.
    EXPECT_NEAR(*m.signalToNoise, 200, 20);
}

TEST(ChromatogramData, EndsInAValleyBetweenPeaksAreFlagged) {
    // The apexes are 0.25 apart, so 2.125 is 2.5σ from both. The overlapping flanks leave the
    // signal there about 308 above the baseline, which makes that end a valley (V) while the outer
    // end stays B.
    const Trace trace({{2.0, 0.05, 0.05, 4000}, {2.25, 0.05, 0.05, 3000}});
    EXPECT_EQ(trace.measure(1.8, 2.125).flags, "BV");
    EXPECT_EQ(trace.measure(2.125, 2.45).flags, "VB");
}

TEST(ChromatogramData, APeakOnTheTraceJoinsItAtTheWindowsEnds) {
    const std::vector<double> x = {1, 2, 3, 4};
    const std::vector<double> y = {10, 20, 40, 30};
    const auto peak = CChromatogramData::PeakOnTrace(x, y, 1.5, 9);
    ASSERT_TRUE(peak);
    // 1.5 falls between two samples, so the baseline starts halfway between their values 10 and
    // 20.
    EXPECT_DOUBLE_EQ(peak->baselineStart, 15);
    EXPECT_DOUBLE_EQ(peak->end, 4) << "clamped to the trace";
    EXPECT_DOUBLE_EQ(peak->baselineEnd, 30);
    // The baseline runs from 15 at 1.5 to 30 at 4, and 2.75 is the middle of that stretch.
    EXPECT_DOUBLE_EQ(peak->BaselineAt(2.75), 22.5);
    EXPECT_FALSE(CChromatogramData::PeakOnTrace(x, y, 3, 2)) << "reversed";
    EXPECT_FALSE(CChromatogramData::PeakOnTrace(x, y, 5, 6)) << "beyond the trace";
    EXPECT_FALSE(CChromatogramData::PeakOnTrace({1}, {1}, 0, 2)) << "one point";
    EXPECT_FALSE(CChromatogramData::PeakOnTrace({1, 3, 2}, {1, 1, 1}, 1, 3))
        << "times out of order";
    // Built by hand to get a window that lies between the samples at 3 and 4; without a point
    // inside there is nothing to measure.
    ChromatogramPeak between;
    between.start = 3.1;
    between.end = 3.2;
    EXPECT_FALSE(CChromatogramData::Measure(x, y, between).valid) << "no point inside";
}

struct EngineeringCase {
    std::vector<double> ticks;
    int exponent;
    std::string top; // the label of the last tick
};

// The exponent brings the top tick to at least 1 and below 1000: 0.0004 becomes 400 at -6, since
// -3 would leave 0.4. Decimals follow the step: 500 at exponent 3 is a step of 0.5, so the top
// reads \"1.0\", while a step of 5000 gives plain \"10\".
TEST(GraphScale, EngineeringExponentIsAMultipleOfThree) {
    const std::vector<EngineeringCase> cases = {
        {{0, 500, 1000}, 3, "1.0"},       {{0, 200, 400}, 0, "400"}, {{0, 5000, 10000}, 3, "10"},
        {{0, 50000, 100000}, 3, "100"},   {{0, 1e6, 2e6}, 6, "2"},   {{0, 2.5e7, 5e7}, 6, "50"},
        {{0, 0.0002, 0.0004}, -6, "400"}, {{0, 0.5, 1}, 0, "1.0"},
    };
    for (const auto& tc : cases) {
        qr::graph::Ticks ticks;
        ticks.values = tc.ticks;
        ticks.step = tc.ticks[1] - tc.ticks[0];
        const int exponent = qr::graph::EngineeringExponent(ticks);
        EXPECT_EQ(exponent, tc.exponent) << tc.ticks.back();
        EXPECT_EQ(qr::graph::TickLabel(tc.ticks.back(), ticks, exponent), tc.top)
            << tc.ticks.back();
    }
}

struct DropCase {
    const char* what;
    std::vector<POINT> line;
    double tolerance;
    std::vector<POINT> kept;
};

// Distance is measured square to the line and to the piece between its ends. The spike's flank
// (1,10) is 5 above the line from (0,10) to (2,0) but only 0.98 away from it, so it goes at
// tolerance 1. The column's top (0,0) lies on the extended line yet 5 beyond the end (0,5), so it
// stays.
TEST(TraceReduction, DropsOnlyPointsTheLinePassesWithinTheToleranceOf) {
    const std::vector<DropCase> cases = {
        {"a straight run keeps its ends", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.5, {{0, 0}, {3, 3}}},
        {"a wiggle under the tolerance goes",
         {{0, 10}, {1, 11}, {2, 10}, {3, 11}, {4, 10}},
         1.2,
         {{0, 10}, {4, 10}}},
        {"a spike beyond it stays, its flanks within it go",
         {{0, 10}, {1, 10}, {2, 0}, {3, 10}, {4, 10}},
         1.0,
         {{0, 10}, {2, 0}, {4, 10}}},
        {"a column's top above where the line stops stays",
         {{0, 10}, {0, 0}, {0, 5}},
         1.0,
         {{0, 10}, {0, 0}, {0, 5}}},
        {"two points are left as they are", {{0, 0}, {5, 5}}, 3.0, {{0, 0}, {5, 5}}},
    };
    for (const auto& tc : cases) {
        const auto out = qr::graph::DropPointsWithin(tc.line, tc.tolerance);
        ASSERT_EQ(out.size(), tc.kept.size()) << tc.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].x, tc.kept[i].x) << tc.what;
            EXPECT_EQ(out[i].y, tc.kept[i].y) << tc.what;
        }
    }
}

// Republishes the two mapping functions as public names so the tests can call them without a graph
// object.
struct Mapping : CGraph {
    using CGraph::MapAscendingTrace;
    using CGraph::MapTrace;
};

// Ascending traces map to exactly what the general mapping and reduction
// give: long and short, with repeated values, steps, breaks and points off
// the plot, on plots narrower and wider than the trace.
TEST(TraceReduction, AscendingTracesMapAsTheGeneralMappingDoes) {
    std::uint32_t state = 7;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return state / 4294967296.0;
    };
    for (const size_t n : {size_t{1}, size_t{2}, size_t{50}, size_t{3000}, size_t{40000}}) {
        std::vector<double> x(n);
        std::vector<double> y(n);
        for (size_t i = 0; i < n; ++i) {
            // Times run from 0 to 10 whatever the length; the lower bound of 1 on the divisor
            // keeps a single point from dividing 0 by 0.
            x[i] = 10.0 * static_cast<double>(i) / static_cast<double>(std::max<size_t>(n - 1, 1));
            const double u = next();
            // About 2 % of the points are breaks and 28 % repeat the value 100; the others are
            // steps of 0.1 from 150 to 499.9. The 4000 added to each 97th point that is not a
            // break lifts it far above the plot's range of 50 to 900.
            y[i] = u < 0.02
                       ? NAN
                       : (u < 0.3 ? 100.0 : std::floor(u * 5000) / 10) + (i % 97 == 0 ? 4000 : 0);
        }
        for (const int width : {7, 300, 5000}) {
            qr::graph::PlotFrame frame;
            frame.plot = CRect(40, 20, 40 + width, 620);
            // Narrower than the trace's 0 to 10, so there are points off the plot on both sides
            // once the trace is long enough.
            frame.horizontal = {1.0, 9.5};
            frame.vertical = {50, 900};
            const auto general = Mapping::MapTrace(frame, x.data(), y.data(), n);
            const auto ascending = Mapping::MapAscendingTrace(frame, x.data(), y.data(), n);
            // The sizes are checked fatally before the loops, which index both results with the
            // same numbers.
            ASSERT_EQ(general.size(), ascending.size()) << n << " points, " << width;
            for (size_t r = 0; r < general.size(); ++r) {
                ASSERT_EQ(general[r].size(), ascending[r].size()) << n << " points, " << width;
                for (size_t k = 0; k < general[r].size(); ++k) {
                    EXPECT_EQ(general[r][k].x, ascending[r][k].x);
                    EXPECT_EQ(general[r][k].y, ascending[r][k].y);
                }
            }
        }
    }
}

struct ExtentOf : CChromatogramGraph {
    qr::graph::Range Vertical(qr::graph::Range window) const {
        qr::graph::Range extent;
        EXPECT_TRUE(GetVerticalExtent(window, extent));
        return extent;
    }
};

// A trace set through the peak graph it derives from replaces what the
// chromatogram graph read off the old one: its blocks, whether its times
// ascend and the measures of its peaks.
TEST(TraceReduction, ATraceSetThroughTheBaseGraphIsReadAnew) {
    std::vector<double> x(100);
    std::vector<double> y(100);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i) / 10;
        // A single point at time 5.0 stands out, inside the peak window from 4.5 to 5.5, so the
        // extent and the apex both depend on it.
        y[i] = i == 50 ? 900 : 100;
    }
    CChromatogramData data;
    data.AddPeak(*CChromatogramData::PeakOnTrace(x, y, 4.5, 5.5));
    ExtentOf graph;
    graph.SetChromatogramData(x, y, data);
    ASSERT_TRUE(graph.GetMeasures().front().valid);
    EXPECT_EQ(graph.Vertical({0, 9.9}), (qr::graph::Range{100, 900}));

    // The trace is replaced through the base type, whose interface knows nothing of chromatogram
    // peaks, while the results are read from the derived graph.
    CPeakGraph& base = graph;
    std::vector<double> lower = y;
    lower[50] = 300;
    base.SetTrace(x, lower);
    // An extent kept from the old trace would still reach 900.
    EXPECT_EQ(graph.Vertical({0, 9.9}), (qr::graph::Range{100, 300}));
    EXPECT_EQ(graph.GetMeasures().front().apexIntensity, 300);

    // Swaps the times 1.0 and 1.1, well away from the peak; one fall in the times is enough to
    // withhold its measures.
    std::swap(x[10], x[11]);
    base.SetTrace(x, lower);
    EXPECT_FALSE(graph.IsAscending());
    EXPECT_FALSE(graph.GetMeasures().front().valid) << "not measured on times that do not ascend";
}

// Returns nothing so that ASSERT can be used in it. A size mismatch ends this call before an index
// runs past the shorter list, and the calling test goes on with its next case.
void expectSameRuns(const std::vector<std::vector<POINT>>& general,
                    const std::vector<std::vector<POINT>>& ascending, const char* what) {
    ASSERT_EQ(general.size(), ascending.size()) << what;
    for (size_t r = 0; r < general.size(); ++r) {
        ASSERT_EQ(general[r].size(), ascending[r].size()) << what << ", run " << r;
        for (size_t k = 0; k < general[r].size(); ++k) {
            EXPECT_EQ(general[r][k].x, ascending[r][k].x) << what;
            EXPECT_EQ(general[r][k].y, ascending[r][k].y) << what;
        }
    }
}

struct ScaleCase {
    const char* what;
    qr::graph::Range vertical;
};

// The same at the edges of the scale: columns many blocks wide, plateaus,
// both zeros, values on the range's ends (the plot's top row) and far
// beyond them, and vertical ranges too wide to measure or so far from zero
// that rows are decided by the last bits of a value.
TEST(TraceReduction, AscendingTracesMapAsTheGeneralMappingDoesAtTheScalesEdges) {
    const size_t n = 20000;
    std::vector<double> x(n);
    std::vector<double> y(n);
    std::uint32_t state = 11;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return state / 4294967296.0;
    };
    // Holds values near the limit of a double, both zeros, the ends 50 and 900 of one tested
    // range, and two values 0.5 apart at 1e15, where neighbouring doubles are 0.125 apart.
    const double extremes[] = {1e308, -1e308, 0.0, -0.0, 1e15, 1e15 + 0.5, 900, 50, -3e-4};
    for (size_t i = 0; i < n; ++i) {
        // Integer division gives three neighbouring points the same time, so the times ascend
        // without rising at each step.
        x[i] = static_cast<double>(i / 3) / 100; // three points a time
        const double u = next();
        // About 5 % are extremes and 10 % are zeros whose sign changes every 200 points. The rest
        // are whole numbers from 150 to 1000, raised by 1e15 in one of every three stretches of
        // 500 points.
        y[i] = u < 0.05   ? extremes[i % std::size(extremes)]
               : u < 0.15 ? (i / 200 % 2 == 0 ? 0.0 : -0.0)
                          : std::round(u * 1000) + (i / 500 % 3 == 0 ? 1e15 : 0);
    }
    // The last range spans 2e308, which overflows a double to infinity, so a scale cannot be
    // worked out from its plain difference.
    const std::vector<ScaleCase> cases = {
        {"the values' own range", {-5, 1005}},
        {"values on its ends", {50, 900}},
        {"far from zero", {1e15, 1e15 + 1000}},
        {"too wide to measure", {-1e308, 1e308}},
    };
    for (const auto& tc : cases) {
        // At width 3 several thousand points share a column; at 9000 there are more columns than
        // the 6667 different times.
        for (const int width : {3, 40, 700, 9000}) {
            qr::graph::PlotFrame frame;
            frame.plot = CRect(40, 20, 40 + width, 1220);
            frame.horizontal = {0, x.back()};
            frame.vertical = tc.vertical;
            expectSameRuns(Mapping::MapTrace(frame, x.data(), y.data(), n),
                           Mapping::MapAscendingTrace(frame, x.data(), y.data(), n), tc.what);
        }
    }
}

} // namespace
