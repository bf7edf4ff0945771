#include "host/graph/BlockExtremes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using qr::graph::BlockExtremes;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Over every stretch of a trace that holds what a dataset may hold (breaks,
// infinities, both zeros, runs of equal values, stretches longer and
// shorter than a block, ends inside and on block edges), the blocks give
// what a scan of the points in order gives: the extremes (the first of +0
// and -0 met), the first break and the first point that reaches a level.
TEST(BlockExtremes, StretchesReadAsAScanOfTheirPoints) {
    std::vector<double> y;
    for (int i = 0; i < 75; ++i) {
        y.push_back(std::fmod(i * 37.0, 23.0) - 11);
    }
    y[3] = NAN;
    y[20] = kInf;
    y[21] = -kInf;
    y[33] = -0.0;
    y[34] = 0.0;
    y[47] = 0.0;
    y[48] = -0.0;
    for (int i = 50; i < 70; ++i) {
        y[static_cast<size_t>(i)] = i < 60 ? -0.0 : 40;
    }
    const std::vector<double> x(y.size(), 1.0);
    BlockExtremes blocks;
    blocks.Build(x.data(), y.data(), y.size());

    for (size_t first = 0; first <= y.size(); ++first) {
        for (size_t last = first; last <= y.size(); ++last) {
            double low = kInf;
            double high = -kInf;
            size_t firstBreak = last;
            for (size_t i = first; i < last; ++i) {
                if (!std::isfinite(y[i])) {
                    firstBreak = std::min(firstBreak, i);
                    continue;
                }
                low = y[i] < low ? y[i] : low;
                high = high < y[i] ? y[i] : high;
            }
            double gotLow = 7;
            double gotHigh = 7;
            const bool found = blocks.Extent(first, last, gotLow, gotHigh);
            ASSERT_EQ(found, low <= high) << first << " to " << last;
            if (found) {
                ASSERT_EQ(gotLow, low) << first << " to " << last;
                ASSERT_EQ(gotHigh, high) << first << " to " << last;
                ASSERT_EQ(std::signbit(gotLow), std::signbit(low)) << first << " to " << last;
                ASSERT_EQ(std::signbit(gotHigh), std::signbit(high)) << first << " to " << last;
            }
            ASSERT_EQ(blocks.FirstNonFinite(first, last), firstBreak) << first << " to " << last;

            // Levels at or above a value: found where a scan finds them.
            const size_t end = firstBreak;
            for (const double level : {-11.0, 0.0, 5.0, 11.0, 40.0, 41.0}) {
                size_t atOrAbove = end;
                size_t atOrBelow = end;
                for (size_t i = end; i-- > first;) {
                    atOrAbove = y[i] >= level ? i : atOrAbove;
                    atOrBelow = y[i] <= level ? i : atOrBelow;
                }
                EXPECT_EQ(
                    blocks.FirstReaching(first, end, true, [&](double v) { return v >= level; }),
                    atOrAbove);
                EXPECT_EQ(
                    blocks.FirstReaching(first, end, false, [&](double v) { return v <= level; }),
                    atOrBelow);
            }
        }
    }
}

struct AscendingCase {
    const char* what;
    std::vector<double> x;
    bool ascending;
};

TEST(BlockExtremes, TellsWhetherTheTimesAscend) {
    std::vector<double> longDip(100);
    for (size_t i = 0; i < longDip.size(); ++i) {
        longDip[i] = static_cast<double>(i);
    }
    std::vector<double> longRise = longDip;
    longDip[50] = 48.5;
    const std::vector<AscendingCase> cases = {
        {"no point", {}, true},
        {"one point", {1}, true},
        {"equal times", {1, 1, 2}, true},
        {"a fall", {2, 1}, false},
        {"a break between rising times", {0, NAN, 2}, false},
        {"a break first", {NAN, 1, 2}, false},
        {"a break last", {0, 1, NAN}, false},
        {"from minus infinity", {-kInf, 0, 1}, false},
        {"to infinity", {0, 1, kInf}, false},
        {"a long rise", longRise, true},
        {"a long rise with one dip", longDip, false},
    };
    for (const auto& tc : cases) {
        const std::vector<double> y(tc.x.size(), 1.0);
        BlockExtremes blocks;
        blocks.Build(tc.x.data(), y.data(), tc.x.size());
        EXPECT_EQ(blocks.Ascending(), tc.ascending) << tc.what;
    }
}

} // namespace
