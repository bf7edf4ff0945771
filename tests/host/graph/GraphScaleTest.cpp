/*
 * Checks the arithmetic behind chart axes with tables of inputs and expected results: tick
 * positions, padded ranges, data extremes and tick labels, and also the encoding of symbols joined
 * to chart text. Ticks from NiceTicks feed TickExponent, and both feed TickLabel, so the label
 * table exercises that chain in the order an axis needs it.
 */
#include "host/graph/GraphScale.h"

#include "host/graph/ChartText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace qr::graph;

namespace {

// One row of the tick table; maxTicks is the upper limit asked for, and a step of 0 with no values
// marks a range that yields no ticks.
struct TickCase {
    Range range;
    int maxTicks;
    double step;
    std::vector<double> values;
};

class NiceTicksTable : public testing::TestWithParam<TickCase> {};

TEST_P(NiceTicksTable, StepsAreOneTwoOrFiveTimesAPowerOfTenWithinTheLimit) {
    const auto& c = GetParam();
    const Ticks ticks = NiceTicks(c.range, c.maxTicks);
    EXPECT_DOUBLE_EQ(ticks.step, c.step);
    // This must stop the test on a mismatch, because the loop below indexes both lists by the
    // expected size.
    ASSERT_EQ(ticks.values.size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i) {
        // The tolerance scales with the step, so it is equally strict for ticks of 2e5 and of
        // 1e-5.
        EXPECT_NEAR(ticks.values[i], c.values[i], c.step * 1e-9) << "tick " << i;
    }
    // The limit never counts as less than two: the row asking for 0 ticks gets 0 and 1.
    EXPECT_LE(static_cast<int>(ticks.values.size()), std::max(c.maxTicks, 2));
}

// Ticks are multiples of the step inside the range, not its ends. For 0.13 to 0.87 with at most 5,
// a step of 0.1 would give seven ticks, so 0.2 is taken and gives 0.2, 0.4, 0.6 and 0.8.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceTicksTable,
    testing::Values(TickCase{{0, 10}, 6, 2, {0, 2, 4, 6, 8, 10}},
                    TickCase{{0, 10}, 11, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                    TickCase{{0, 10}, 3, 5, {0, 5, 10}},
                    TickCase{{0.13, 0.87}, 5, 0.2, {0.2, 0.4, 0.6, 0.8}},
                    TickCase{{-7.3, 4.1}, 3, 5, {-5, 0}},
                    TickCase{{-7.3, 4.1}, 6, 2, {-6, -4, -2, 0, 2, 4}},
                    TickCase{{0, 1.2e6}, 7, 2e5, {0, 2e5, 4e5, 6e5, 8e5, 1e6, 1.2e6}},
                    TickCase{{998, 1003}, 6, 1, {998, 999, 1000, 1001, 1002, 1003}},
                    TickCase{{1e-5, 5e-5}, 5, 1e-5, {1e-5, 2e-5, 3e-5, 4e-5, 5e-5}},
                    // Asking for fewer than two ticks still gives two.
                    TickCase{{0, 1}, 0, 1, {0, 1}},
                    // Invalid ranges give nothing.
                    TickCase{{5, 5}, 6, 0, {}}, TickCase{{5, 1}, 6, 0, {}}));

// One row of the padding table; the rule holds the padding as a fraction of the span, then whether
// zero must be included.
struct RangeCase {
    const char* what;
    Range data;
    RangeRule rule;
    Range expected;
};

class PaddedRangeTable : public testing::TestWithParam<RangeCase> {};

TEST_P(PaddedRangeTable, PadsIncludesZeroAndWidensDegenerateSpans) {
    const auto& c = GetParam();
    const Range r = PaddedRange(c.data, c.rule);
    EXPECT_NEAR(r.low, c.expected.low, 1e-12) << c.what;
    EXPECT_NEAR(r.high, c.expected.high, 1e-12) << c.what;
}

// Zero is brought in before the padding is worked out: 10 to 20 alone pads by 1 to 9 and 21, but
// with zero the span is 20, so the top gains 2 and becomes 22. For -8 to 4 a quarter of 12 adds 3
// at both ends.
INSTANTIATE_TEST_SUITE_P(
    Data, PaddedRangeTable,
    testing::Values(
        RangeCase{"plain padding", {10, 20}, {0.1, false}, {9, 21}},
        RangeCase{"zero included: the low end stays at 0", {10, 20}, {0.1, true}, {0, 22}},
        RangeCase{"negative data reach up to 0 and stop there", {-20, -10}, {0.1, true}, {-22, 0}},
        RangeCase{"data across zero pad both ends", {-8, 4}, {0.25, true}, {-11, 7}},
        RangeCase{"data starting at 0 are not padded below it", {0, 50}, {0.1, false}, {0, 55}},
        RangeCase{"a single value opens by 10 %", {100, 100}, {0, false}, {90, 110}},
        RangeCase{"a single zero opens one unit", {0, 0}, {0, false}, {-1, 1}},
        RangeCase{"a single zero with zero included opens upwards", {0, 0}, {0.1, true}, {0, 1}},
        RangeCase{"reversed data are put in order", {20, 10}, {0, false}, {10, 20}},
        RangeCase{"no finite data give the unit range",
                  {std::numeric_limits<double>::quiet_NaN(), 1},
                  {0.1, false},
                  {0, 1}}));

TEST(DataRange, SkipsNonFiniteValuesAndReportsEmptyData) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN comes first on purpose: it must not become the starting minimum, since comparisons with
    // NaN are false.
    const std::vector<double> values = {nan, 3, -2, inf, 7};
    Range r;
    ASSERT_TRUE(DataRange(values.data(), values.size(), r));
    EXPECT_EQ(r, (Range{-2, 7}));
    const std::vector<double> none = {nan, inf};
    // The failed call must leave r alone, because the extension below still relies on the -2 found
    // earlier.
    EXPECT_FALSE(DataRange(none.data(), none.size(), r));
    const std::vector<double> more = {12};
    // The last argument widens r instead of replacing it, so 12 alone turns -2 to 7 into -2 to 12.
    ASSERT_TRUE(DataRange(more.data(), more.size(), r, true));
    EXPECT_EQ(r, (Range{-2, 12})) << "extending keeps what was there";
}

struct LabelCase {
    Range range;
    int maxTicks;
    int exponent;
    std::vector<std::string> labels;
};

class TickLabelTable : public testing::TestWithParam<LabelCase> {};

TEST_P(TickLabelTable, LabelsShareDecimalsAndOnePowerOfTen) {
    const auto& c = GetParam();
    const Ticks ticks = NiceTicks(c.range, c.maxTicks);
    // The exponent comes from the whole tick set and is passed to each label, which keeps one axis
    // on a single power of ten.
    const int exponent = TickExponent(ticks);
    EXPECT_EQ(exponent, c.exponent);
    std::vector<std::string> labels;
    for (const double v : ticks.values) {
        labels.push_back(TickLabel(v, ticks, exponent));
    }
    EXPECT_EQ(labels, c.labels);
}

// For 0 to 1.2e6 with at most 4 ticks the step is 5e5; divided by 10^6 the ticks read 0.0, 0.5 and
// 1.0, the whole numbers keeping the decimal that 0.5 needs.
INSTANTIATE_TEST_SUITE_P(
    Axes, TickLabelTable,
    testing::Values(LabelCase{{0, 10}, 6, 0, {"0", "2", "4", "6", "8", "10"}},
                    LabelCase{{0.13, 0.87}, 5, 0, {"0.2", "0.4", "0.6", "0.8"}},
                    LabelCase{{-0.5, 0.5}, 5, 0, {"-0.4", "-0.2", "0.0", "0.2", "0.4"}},
                    LabelCase{{0, 1.2e6}, 4, 6, {"0.0", "0.5", "1.0"}},
                    LabelCase{{0, 3e5}, 4, 5, {"0", "1", "2", "3"}},
                    LabelCase{{0, 5e-4}, 6, -4, {"0", "1", "2", "3", "4", "5"}}));

TEST(ChartText, SymbolsFollowTheEncodingOfTheTextTheyJoin) {
    EXPECT_EQ(LatinSymbol("Response", 0xB2), "\xB2");
    // Plain or empty text reads the same in both encodings, and the symbol is then a single byte.
    EXPECT_EQ(LatinSymbol("", 0xD7), "\xD7");
    EXPECT_EQ(LatinSymbol("\xC2\xB5g/mL", 0xD7), "\xC3\x97") << "UTF-8 text gets UTF-8";
    EXPECT_EQ(LatinSymbol("\xB5g/mL", 0xD7), "\xD7") << "Windows-1252 text gets one byte";
    EXPECT_FALSE(IsMultiByteUtf8("plain"));
    // A lead byte without its continuation byte is not valid UTF-8, so it does not count as
    // multi-byte text.
    EXPECT_FALSE(IsMultiByteUtf8("\xC3"));
    EXPECT_TRUE(IsMultiByteUtf8("\xE2\x80\x93"));
}

} // namespace
