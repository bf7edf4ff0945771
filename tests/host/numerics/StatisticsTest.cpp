/*
 * Checks the mean, SD, relative SD, bias and extremes of replicate values against hand-worked
 * numbers. It also fixes which results are absent when a divisor would be zero or too few finite
 * values remain, and that large values do not swamp a small spread.
 */
#include "host/numerics/Statistics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qr::numerics {
namespace {

TEST(ReplicateStatistics, FourReplicatesAgainstHandValues) {
    // Deviations from the mean 10: −0.2, 0.1, 0.4, −0.3; squares sum to 0.30.
    const auto s = ComputeReplicateStatistics({9.8, 10.1, 10.4, 9.7}, 9.5);
    EXPECT_EQ(s.n, 4);
    EXPECT_NEAR(*s.mean, 10.0, 1e-12);
    EXPECT_NEAR(*s.sd, std::sqrt(0.1), 1e-12);
    EXPECT_NEAR(*s.rsdPercent, std::sqrt(0.1) * 10, 1e-10);
    EXPECT_NEAR(*s.biasPercent, 0.5 / 9.5 * 100, 1e-10);
    // Exact comparison is fine, as the extremes are input values and not computed.
    EXPECT_EQ(*s.min, 9.7);
    EXPECT_EQ(*s.max, 10.4);
}

TEST(ReplicateStatistics, UndefinedValuesAreAbsent) {
    struct Case {
        const char* name;
        std::vector<double> values;
        std::optional<double> expected;
        int n;
        // Whether each result is expected to be present.
        bool mean, sd, rsd, bias;
    };
    // One value has no SD because n − 1 is zero, but its bias exists: (4 − 5)/5 = −20 %. A zero
    // mean rules out the relative SD, and a zero or absent expected value the bias.
    const Case cases[] = {
        {"empty", {}, 1.0, 0, false, false, false, false},
        {"one value", {4.0}, 5.0, 1, true, false, false, true},
        {"zero mean", {-1.0, 1.0}, std::nullopt, 2, true, true, false, false},
        {"expected zero", {1.0, 2.0}, 0.0, 2, true, true, true, false},
        {"NaN left out", {1.0, NAN, 3.0, INFINITY}, 2.0, 2, true, true, true, true},
    };
    for (const auto& c : cases) {
        const auto s = ComputeReplicateStatistics(c.values, c.expected);
        EXPECT_EQ(s.n, c.n) << c.name;
        EXPECT_EQ(s.mean.has_value(), c.mean) << c.name;
        EXPECT_EQ(s.sd.has_value(), c.sd) << c.name;
        EXPECT_EQ(s.rsdPercent.has_value(), c.rsd) << c.name;
        EXPECT_EQ(s.biasPercent.has_value(), c.bias) << c.name;
        EXPECT_EQ(s.min.has_value(), c.n > 0) << c.name;
    }
    const auto s = ComputeReplicateStatistics({1.0, NAN, 3.0});
    EXPECT_NEAR(*s.sd, std::sqrt(2.0), 1e-12);
}

TEST(ReplicateStatistics, LargeResponsesKeepTheirSpread) {
    // A one-pass sum of squares loses these differences entirely.
    const auto s = ComputeReplicateStatistics({1e9 + 1, 1e9 + 2, 1e9 + 3});
    // Squares near 1e18 are 128 apart in double, while the squared deviations sum to only 2.
    EXPECT_NEAR(*s.sd, 1.0, 1e-9);
}

} // namespace
} // namespace qr::numerics
