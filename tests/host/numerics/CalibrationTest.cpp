/*
 * Checks the fitting of calibration curves, their inversion from response to concentration and the
 * per-point residuals against values obtained by another route. Small data sets come with
 * fractions worked by hand, and two helpers recompute weighted lines and quadratics with different
 * algorithms, so that a solver error is not copied into the expected values. Further tests sample
 * a known polynomial and expect its coefficients or concentrations back. Degenerate input is
 * expected to yield a status, a message and absent optionals rather than NaN.
 */
#include "host/numerics/Calibration.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace qr::numerics {
namespace {

// Concentration and response pairs behind the fractions used below: the mean response is 12.2/3,
// the slope 4.1/2 = 2.05 and the intercept 12.2/3 − 4.1 = −1/30. Changing a point invalidates
// those literals.
const std::vector<CalibrationPoint> kThree = {{1, 2.1}, {2, 3.9}, {3, 6.2}};

// Weighted linear regression from its closed form (weighted means and
// sums of products), independent of the fitting code's QR solver.
struct Line {
    double a;
    double b;
    double r2;
};
// Each entry is x, y and weight. The first pass finds the weighted means and the second the
// products about them, so the x values must differ and the weights must not sum to zero, or the
// divisions fail.
Line closedFormLine(const std::vector<std::array<double, 3>>& xyw) {
    double sw = 0, sx = 0, sy = 0;
    for (auto [x, y, w] : xyw) {
        sw += w;
        sx += w * x;
        sy += w * y;
    }
    const double mx = sx / sw, my = sy / sw;
    double sxy = 0, sxx = 0, syy = 0;
    for (auto [x, y, w] : xyw) {
        sxy += w * (x - mx) * (y - my);
        sxx += w * (x - mx) * (x - mx);
        syy += w * (y - my) * (y - my);
    }
    const double b = sxy / sxx;
    // The line passes through the weighted means, which gives the intercept. With a free intercept
    // the squared correlation equals 1 − SSres/SStot, so it can be compared with the fit's r²;
    // this would not hold for a line forced through the origin.
    return {my - b * mx, b, sxy * sxy / (sxx * syy)};
}

TEST(CalibrationFit, UnweightedLinearMatchesHandComputation) {
    const auto fit = FitCalibration(kThree, {FitType::Linear, OriginMode::Free, Weighting::None});
    // ASSERT stops the test here, so a failed fit shows its message instead of running on to the
    // dereference of an empty rSquared.
    ASSERT_TRUE(fit.IsValid()) << fit.message;
    EXPECT_NEAR(fit.b, 2.05, 1e-12);
    EXPECT_NEAR(fit.a, -1.0 / 30.0, 1e-12);
    EXPECT_EQ(fit.c, 0.0);
    // SSres = 1/24, SStot = 7602/900, so r² = 1 − 25/5068.
    ASSERT_TRUE(fit.rSquared);
    EXPECT_NEAR(*fit.rSquared, 1.0 - 25.0 / 5068.0, 1e-12);
    EXPECT_EQ(fit.pointsUsed, 3);
    // Three points less two fitted coefficients.
    EXPECT_EQ(fit.degreesOfFreedom, 1);
}

TEST(CalibrationFit, ThroughOriginSlopeIsSumXYOverSumXX) {
    const auto fit = FitCalibration(kThree, {FitType::Linear, OriginMode::Force, Weighting::None});
    ASSERT_TRUE(fit.IsValid());
    // Compared exactly, because a forced origin fixes the intercept at zero instead of estimating
    // it.
    EXPECT_EQ(fit.a, 0.0);
    EXPECT_NEAR(fit.b, 28.5 / 14.0, 1e-12);
    // Only the slope is estimated, so three points leave two degrees of freedom.
    EXPECT_EQ(fit.degreesOfFreedom, 2);
}

TEST(CalibrationFit, IncludeOriginAddsThePointZeroZero) {
    const auto included =
        FitCalibration(kThree, {FitType::Linear, OriginMode::Include, Weighting::None});
    // The added origin enters as an ordinary point of weight 1. Unlike a forced origin it only
    // pulls the line, so the intercept need not be zero.
    const Line expected = closedFormLine({{0, 0, 1}, {1, 2.1, 1}, {2, 3.9, 1}, {3, 6.2, 1}});
    ASSERT_TRUE(included.IsValid());
    EXPECT_NEAR(included.a, expected.a, 1e-12);
    EXPECT_NEAR(included.b, expected.b, 1e-12);
    EXPECT_NEAR(*included.rSquared, expected.r2, 1e-12);
    // The origin counts as a used point and also extends the calibrated range down to zero.
    EXPECT_EQ(included.pointsUsed, 4);
    EXPECT_EQ(included.minConcentration, 0.0);
}

TEST(CalibrationFit, WeightedLinearMatchesClosedForm) {
    // A zero concentration under weighting takes the lowest standard's weight.
    const std::vector<CalibrationPoint> points = {
        {0, 0.2}, {1, 2.1}, {2, 3.9}, {4, 8.3}, {8, 15.1}};
    struct Case {
        Weighting weighting;
        std::vector<std::array<double, 3>> xyw;
    };
    // The weights are written out by hand: at x = 4 they are 1/4 and 1/16. At x = 0 both formulas
    // would divide by zero, so that point gets the weight of the lowest non-zero standard, x = 1,
    // which is 1 in both cases.
    const Case cases[] = {
        {Weighting::InverseX,
         {{0, 0.2, 1}, {1, 2.1, 1}, {2, 3.9, 0.5}, {4, 8.3, 0.25}, {8, 15.1, 0.125}}},
        {Weighting::InverseXSquared,
         {{0, 0.2, 1}, {1, 2.1, 1}, {2, 3.9, 0.25}, {4, 8.3, 1.0 / 16}, {8, 15.1, 1.0 / 64}}},
    };
    for (const auto& c : cases) {
        const auto fit = FitCalibration(points, {FitType::Linear, OriginMode::Free, c.weighting});
        const Line expected = closedFormLine(c.xyw);
        ASSERT_TRUE(fit.IsValid());
        EXPECT_NEAR(fit.a, expected.a, 1e-12);
        EXPECT_NEAR(fit.b, expected.b, 1e-12);
        EXPECT_NEAR(*fit.rSquared, expected.r2, 1e-12);
    }
}

// Solves the weighted normal equations (XᵀWX)β = XᵀWy of a quadratic by
// Gaussian elimination, as a second computation for the fit's QR solver.
std::array<double, 3> normalEquationsQuadratic(const std::vector<CalibrationPoint>& points,
                                               double (*weight)(double)) {
    // Augmented matrix: the first three columns hold XᵀWX and the last one XᵀWy. It must start at
    // zero because the points are summed into it. The excluded flag is not read here, so callers
    // pass only points that take part.
    double m[3][4] = {};
    for (const auto& p : points) {
        const double w = weight(p.concentration);
        const double row[3] = {1, p.concentration, p.concentration * p.concentration};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] += w * row[i] * row[j];
            }
            m[i][3] += w * row[i] * p.response;
        }
    }
    // Forward elimination without row exchanges. That works because XᵀWX is positive definite when
    // the weights are positive and at least three concentrations differ, which keeps the pivots
    // above zero.
    for (int k = 0; k < 3; ++k) {
        for (int i = k + 1; i < 3; ++i) {
            // The factor is stored before the inner loop, whose first step clears m[i][k], the
            // value it was computed from.
            const double f = m[i][k] / m[k][k];
            for (int j = k; j < 4; ++j) {
                m[i][j] -= f * m[k][j];
            }
        }
    }
    std::array<double, 3> beta{};
    // Back substitution runs from the last coefficient upwards, since each row needs the
    // coefficients to its right already solved.
    for (int k = 2; k >= 0; --k) {
        double s = m[k][3];
        for (int j = k + 1; j < 3; ++j) {
            s -= m[k][j] * beta[j];
        }
        beta[k] = s / m[k][k];
    }
    return beta;
}

TEST(CalibrationFit, QuadraticFitsMatchNormalEquations) {
    const std::vector<CalibrationPoint> points = {{1, 12.2},   {2, 25.9},   {5, 61.0},
                                                  {10, 133.0}, {20, 244.1}, {50, 530.0}};
    // The weight function must mirror the enum value beside it. The concentrations above are all
    // non-zero, so 1/x and 1/x² are defined.
    struct Case {
        Weighting weighting;
        double (*weight)(double);
    };
    const Case cases[] = {
        {Weighting::None, [](double) { return 1.0; }},
        {Weighting::InverseX, [](double x) { return 1 / x; }},
        {Weighting::InverseXSquared, [](double x) { return 1 / (x * x); }},
    };
    for (const auto& c : cases) {
        const auto fit =
            FitCalibration(points, {FitType::Quadratic, OriginMode::Free, c.weighting});
        const auto beta = normalEquationsQuadratic(points, c.weight);
        ASSERT_TRUE(fit.IsValid());
        // The tolerances are relative because the coefficients differ in magnitude; the intercept
        // gets an absolute allowance as well, as it may lie close to zero.
        EXPECT_NEAR(fit.a, beta[0], 1e-8 * std::fabs(beta[0]) + 1e-10);
        EXPECT_NEAR(fit.b, beta[1], 1e-8 * std::fabs(beta[1]));
        EXPECT_NEAR(fit.c, beta[2], 1e-8 * std::fabs(beta[2]));
        EXPECT_EQ(fit.degreesOfFreedom, 3);
    }
}

TEST(CalibrationFit, ExactQuadraticIsRecovered) {
    std::vector<CalibrationPoint> points;
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        points.push_back({x, 1 + 2 * x + 0.5 * x * x});
    }
    points.push_back({2.5, 999, true}); // excluded: must not pull the curve
    const auto fit =
        FitCalibration(points, {FitType::Quadratic, OriginMode::Free, Weighting::None});
    ASSERT_TRUE(fit.IsValid());
    EXPECT_NEAR(fit.a, 1.0, 1e-12);
    EXPECT_NEAR(fit.b, 2.0, 1e-12);
    EXPECT_NEAR(fit.c, 0.5, 1e-12);
    EXPECT_NEAR(*fit.rSquared, 1.0, 1e-12);
    EXPECT_EQ(fit.pointsUsed, 5);
}

TEST(CalibrationFit, TooFewPointsGiveAClearResultAndNoNaN) {
    struct Case {
        const char* name;
        std::vector<CalibrationPoint> points;
        FitOptions options;
        FitStatus status;
    };
    // Empty options mean a free, unweighted line. The number of distinct concentrations decides,
    // not the number of points, so two replicates at 1 are too few. An added origin does not count
    // towards the minimum: one standard plus origin fails for a line and two fail for a quadratic.
    // A forced line needs a single standard, but not at zero, where it says nothing about the
    // slope.
    const Case cases[] = {
        {"no points", {}, {}, FitStatus::NotEnoughPoints},
        {"one point", {{1, 2}}, {}, FitStatus::NotEnoughPoints},
        {"two points, one concentration", {{1, 2}, {1, 2.2}}, {}, FitStatus::NotEnoughPoints},
        {"second point excluded", {{1, 2}, {2, 4, true}}, {}, FitStatus::NotEnoughPoints},
        {"through origin at zero",
         {{0, 1}},
         {FitType::Linear, OriginMode::Force},
         FitStatus::NotEnoughPoints},
        {"through origin, one point",
         {{2, 5}},
         {FitType::Linear, OriginMode::Force},
         FitStatus::Ok},
        {"quadratic, two points",
         {{1, 2}, {2, 4}},
         {FitType::Quadratic},
         FitStatus::NotEnoughPoints},
        {"one standard and the added origin",
         {{2, 5}},
         {FitType::Linear, OriginMode::Include},
         FitStatus::NotEnoughPoints},
        {"two standards and the added origin",
         {{1, 2}, {2, 5}},
         {FitType::Linear, OriginMode::Include},
         FitStatus::Ok},
        {"quadratic, two standards and the added origin",
         {{1, 2}, {2, 5}},
         {FitType::Quadratic, OriginMode::Include},
         FitStatus::NotEnoughPoints},
        {"quadratic, three standards and the added origin",
         {{1, 2}, {2, 5}, {4, 9}},
         {FitType::Quadratic, OriginMode::Include},
         FitStatus::Ok},
        {"response not a number", {{1, 2}, {2, NAN}, {3, 6}}, {}, FitStatus::InvalidPoint},
        {"excluded NaN ignored", {{1, 2}, {2, NAN, true}, {3, 6}}, {}, FitStatus::Ok},
    };
    for (const auto& c : cases) {
        const auto fit = FitCalibration(c.points, c.options);
        EXPECT_EQ(fit.status, c.status) << c.name;
        // Checked for successful and failed fits alike, so a caller that reads coefficients
        // without looking at the status still gets numbers.
        EXPECT_FALSE(std::isnan(fit.a) || std::isnan(fit.b) || std::isnan(fit.c)) << c.name;
        if (c.status != FitStatus::Ok) {
            EXPECT_FALSE(fit.message.empty()) << c.name;
            EXPECT_FALSE(fit.rSquared) << c.name;
            EXPECT_FALSE(fit.Concentration(1.0)) << c.name;
        }
    }
    const auto fit = FitCalibration({{1, 2}}, {});
    EXPECT_EQ(fit.message,
              "Not enough points for a linear fit: 1 distinct concentration, 2 needed");
}

TEST(CalibrationFit, ConstantResponsesHaveNoRSquared) {
    const auto fit = FitCalibration({{1, 5}, {2, 5}, {3, 5}}, {});
    ASSERT_TRUE(fit.IsValid());
    // The total sum of squares is zero here, so r² would be 0/0 and has to be absent, although the
    // fit itself is valid.
    EXPECT_NEAR(fit.b, 0.0, 1e-12);
    EXPECT_FALSE(fit.rSquared);
    EXPECT_FALSE(fit.Concentration(5.0)); // a flat line gives no concentration
}

// y = 1 + 2x − 0.1x² peaks at x = 10; a response of 8.5 is reached at 5 and 15.
CalibrationFit fallingQuadratic(std::initializer_list<double> xs) {
    std::vector<CalibrationPoint> points;
    for (double x : xs) {
        points.push_back({x, 1 + 2 * x - 0.1 * x * x});
    }
    return FitCalibration(points, {FitType::Quadratic, OriginMode::Free, Weighting::None});
}

TEST(CalibrationFit, QuadraticInverseTakesTheRootOnTheCalibratedSide) {
    const auto rising = fallingQuadratic({1, 2, 4, 6, 8});
    // Both sets sample the same parabola. Only the side of the vertex on which the standards lie
    // tells the inverse which of the roots 5 and 15 to return.
    const auto falling = fallingQuadratic({12, 14, 16, 18});
    EXPECT_NEAR(*rising.Concentration(8.5), 5.0, 1e-9);
    EXPECT_NEAR(*falling.Concentration(8.5), 15.0, 1e-9);
    // Beyond the calibrated range the same branch is followed.
    EXPECT_NEAR(*rising.Concentration(1 + 2 * 0.5 - 0.025), 0.5, 1e-9);
    // The curve's highest value is 1 + 20 − 10 = 11, so the quadratic equation has no real root
    // for 11.5.
    EXPECT_FALSE(rising.Concentration(11.5)); // above the vertex: never reached
}

TEST(CalibrationFit, InverseOfAlmostLinearQuadraticIsAccurate) {
    std::vector<CalibrationPoint> points;
    for (double x : {1.0, 10.0, 30.0, 60.0, 100.0}) {
        points.push_back({x, 2 * x + 1e-9 * x * x});
    }
    const auto fit =
        FitCalibration(points, {FitType::Quadratic, OriginMode::Force, Weighting::None});
    ASSERT_TRUE(fit.IsValid());
    // The textbook root formula loses digits here. At x = 1 it subtracts 2 from about 2 + 2e-9 and
    // divides by 2e-9, so rounding near 2 alone can cause a relative error of about 1e-7, a
    // hundred times the tolerance.
    for (double x : {0.5, 1.0, 50.0, 100.0}) {
        EXPECT_NEAR(*fit.Concentration(fit.Response(x)), x, 1e-9 * x) << x;
    }
}

TEST(CalibrationResiduals, PercentDeviationPerPoint) {
    std::vector<CalibrationPoint> points = kThree;
    points.push_back({0, 0.5, true});
    points.push_back({4, 9.0, true});
    // The two excluded points do not affect the curve, which stays that of kThree, yet they still
    // get residuals, in input order.
    const auto fit = FitCalibration(points, {});
    const auto residuals = CalibrationResiduals(fit, points);
    ASSERT_EQ(residuals.size(), 5u);
    // (2.1 + 1/30) / 2.05 = 128/123, 5/123 above the expected 1.
    EXPECT_NEAR(*residuals[0].calculated, 128.0 / 123.0, 1e-12);
    EXPECT_NEAR(*residuals[0].deviationPercent, 500.0 / 123.0, 1e-10);
    EXPECT_FALSE(residuals[0].excluded);
    EXPECT_TRUE(residuals[3].calculated);
    EXPECT_FALSE(residuals[3].deviationPercent); // expected 0: no percentage
    EXPECT_TRUE(residuals[4].excluded);
    // (9 + 1/30) / 2.05 is about 4.407, which is 10.2 % above the expected 4.
    EXPECT_NEAR(*residuals[4].deviationPercent, ((9.0 + 1.0 / 30) / 2.05 - 4) / 4 * 100, 1e-10);

    // A failed fit still returns an entry for the point, only without values.
    const auto none = CalibrationResiduals(FitCalibration({{1, 1}}, {}), {{1, 1}});
    EXPECT_FALSE(none[0].calculated);
    EXPECT_FALSE(none[0].deviationPercent);
}

// Standards on y = 2x − 0.015x², which turns over at x = 66.7, inside the
// range 1 to 100: the top standard's response, 50, has the roots 33.3 and
// 100, and the root rule takes 33.3. Such a curve says it is not monotonic.
TEST(CalibrationFit, AQuadraticTurningInsideItsRangeIsNotMonotonic) {
    std::vector<CalibrationPoint> points;
    for (const double x : {1.0, 10.0, 25.0, 50.0, 100.0}) {
        points.push_back({x, 2 * x - 0.015 * x * x});
    }
    const auto turning = FitCalibration(points, {FitType::Quadratic});
    ASSERT_TRUE(turning.IsValid());
    // The vertex is at −b/(2c) = 2/0.03.
    EXPECT_NEAR(turning.Vertex(), 200.0 / 3, 1e-9);
    EXPECT_FALSE(turning.IsMonotonic());
    // The top standard reads back as 33.3 instead of 100, a deviation of (33.3 − 100)/100. This is
    // the error that IsMonotonic warns about.
    EXPECT_NEAR(*CalibrationResiduals(turning, points).back().deviationPercent, -66.67, 0.01);

    points.pop_back(); // up to 50: the vertex lies beyond the range
    // The data are exact, so the refit finds the same parabola; only the calibrated range, now 1
    // to 50, changes the answer.
    const auto rising = FitCalibration(points, {FitType::Quadratic});
    EXPECT_TRUE(rising.IsMonotonic());
    EXPECT_TRUE(FitCalibration(points, {}).IsMonotonic()) << "a line always is";
}

} // namespace
} // namespace qr::numerics
