#include "host/numerics/PeakIntegration.h"

#include "host/numerics/Statistics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qr::numerics {
namespace {

const std::vector<double> kTimes = {0, 1, 2, 3, 4};

TEST(PeakIntegration, TriangleAboveBaseline) {
    struct Case {
        const char* name;
        std::vector<double> intensities;
        double start, end;
        double area, height, apex;
    };
    const Case cases[] = {
        // Baseline 10 from 1 to 3, triangle of height 10 and base 2.
        {"flat baseline", {10, 10, 20, 10, 10}, 1, 3, 10, 10, 2},
        // Range edges between samples are interpolated onto the trace.
        {"edges between samples", {10, 10, 20, 10, 10}, 0.5, 3.5, 10, 10, 2},
        // Baseline rises from 0 to 4 under the peak.
        {"sloped baseline", {0, 1, 12, 3, 4}, 0, 4, 10, 10, 2},
        // A range past the trace is clipped to it.
        {"clipped range", {10, 10, 20, 10, 10}, -5, 9, 10, 10, 2},
    };
    for (const auto& c : cases) {
        const auto peak = IntegratePeak(kTimes, c.intensities, c.start, c.end);
        ASSERT_TRUE(peak) << c.name;
        EXPECT_NEAR(peak->area, c.area, 1e-12) << c.name;
        EXPECT_NEAR(peak->height, c.height, 1e-12) << c.name;
        EXPECT_EQ(peak->apexTime, c.apex) << c.name;
    }
}

TEST(PeakIntegration, GaussianAreaMatchesTheIntegral) {
    // A Gaussian of height h and width σ has area h·σ·√(2π).
    std::vector<double> t, y;
    for (int i = 0; i <= 600; ++i) {
        t.push_back(i * 0.01);
        y.push_back(5 + 1000 * std::exp(-0.5 * std::pow((t.back() - 3) / 0.1, 2)));
    }
    const auto peak = IntegratePeak(t, y, 2.0, 4.0);
    ASSERT_TRUE(peak);
    EXPECT_NEAR(peak->area, 1000 * 0.1 * std::sqrt(2 * M_PI), 1e-3);
    EXPECT_NEAR(peak->height, 1000, 1e-6);
    EXPECT_NEAR(peak->apexTime, 3.0, 1e-12);
}

TEST(PeakIntegration, NothingToIntegrate) {
    const std::vector<double> y = {1, 2, 3, 4, 5};
    EXPECT_FALSE(IntegratePeak(kTimes, y, 5, 6));
    EXPECT_FALSE(IntegratePeak(kTimes, y, 3, 3));
    EXPECT_FALSE(IntegratePeak(kTimes, {1, 2}, 0, 4));
    EXPECT_FALSE(IntegratePeak({}, {}, 0, 4));
}

TEST(PeakIntegration, SignalToNoiseUsesTheNoiseSD) {
    // Noise 1, −1, 1, −1 has a sample SD of √(4/3).
    const std::vector<double> t = {0, 1, 2, 3, 4, 5};
    const std::vector<double> y = {1, -1, 1, -1, 50, 0};
    EXPECT_NEAR(*SignalToNoise(10, t, y, 0, 3), 10 / std::sqrt(4.0 / 3.0), 1e-12);
    EXPECT_FALSE(SignalToNoise(10, t, {2, 2, 2, 2, 2, 2}, 0, 3));
    EXPECT_FALSE(SignalToNoise(10, t, y, 4.5, 4.9));
}

// The sample SD of the finite values in two passes, summed in order: the
// formula of docs/quantitation.md written out.
std::optional<double> twoPassSD(const std::vector<double>& values) {
    double sum = 0;
    int n = 0;
    for (double v : values) {
        if (std::isfinite(v)) {
            sum += v;
            ++n;
        }
    }
    if (n < 2) {
        return std::nullopt;
    }
    const double mean = sum / n;
    double squares = 0;
    for (double v : values) {
        if (std::isfinite(v)) {
            squares += (v - mean) * (v - mean);
        }
    }
    return std::sqrt(squares / (n - 1));
}

TEST(PeakIntegration, SignalToNoiseReadsTheStretchInPlaceToTheSameBits) {
    // The noise SD is taken where the stretch lies, not from a copy; it must
    // be the two-pass SD to the last bit, or printed S/N values would move.
    // Large offsets and uneven noise make the summing order show.
    std::vector<double> rising, y;
    for (int i = 0; i < 400; ++i) {
        rising.push_back(0.013 * i);
        y.push_back(1e7 + 1e-3 * ((i * 7919) % 101) + (i % 3 == 0 ? 0.1 : -0.07));
    }
    y[17] = NAN;      // dropped points of a trace are left out,
    y[23] = INFINITY; // as the statistics leave them out
    // Times out of order anywhere (the bisection's premise fails): read
    // point by point. A NaN time lies in no stretch.
    std::vector<std::pair<const char*, std::vector<double>>> traces = {
        {"rising", rising},
        {"NaN inside", rising},
        {"NaN first", rising},
        {"swapped inside", rising},
        {"swapped at the end", rising}};
    traces[1].second[40] = NAN;
    traces[2].second[0] = NAN;
    std::swap(traces[3].second[90], traces[3].second[91]);
    std::swap(traces[4].second[398], traces[4].second[399]);
    struct Case {
        double start, end;
        size_t points; // of the intensities, when fewer than the times
    };
    const Case cases[] = {{0, 1.0, 400},
                          {0.5, 4.9, 400},
                          {-1, 9, 400},
                          {1.3, 1.3, 400},
                          {2.0, 2.02, 400},
                          {0, 9, 60},
                          {3, 1, 400},
                          {NAN, 2, 400},
                          // Ends on sample times: both points are in the stretch.
                          {rising[20], rising[100], 400}};
    for (const auto& [name, t] : traces) {
        for (const Case& c : cases) {
            const std::vector<double> intensities(y.begin(), y.begin() + c.points);
            std::vector<double> noise;
            for (size_t i = 0; i < intensities.size(); ++i) {
                if (t[i] >= c.start && t[i] <= c.end) {
                    noise.push_back(intensities[i]);
                }
            }
            const std::optional<double> sd = twoPassSD(noise);
            const std::string place =
                std::to_string(c.start) + " to " + std::to_string(c.end) + ", " + name;
            EXPECT_EQ(ComputeReplicateStatistics(noise).sd, sd) << place;
            const auto ratio = SignalToNoise(500, t, intensities, c.start, c.end);
            ASSERT_EQ(ratio.has_value(), sd.has_value() && *sd != 0) << place;
            if (ratio) {
                EXPECT_EQ(*ratio, 500 / *sd) << place;
            }
        }
    }
    // Two times swapped across the stretch's end, wherever they lie: the
    // stretch holds the later point, not the earlier.
    for (size_t j = 2; j < rising.size(); ++j) {
        std::vector<double> t = rising;
        std::swap(t[j - 1], t[j]);
        const double end = (rising[j - 1] + rising[j]) / 2;
        std::vector<double> noise(y.begin(), y.begin() + static_cast<long>(j - 1));
        noise.push_back(y[j]);
        EXPECT_EQ(SignalToNoise(500, t, y, 0, end), 500 / *twoPassSD(noise)) << "swap at " << j;
    }
}

} // namespace
} // namespace qr::numerics
