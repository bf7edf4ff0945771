/*
 * Pins the text produced for coefficients, curve equations, r², percent deviations and numbers
 * with a given count of significant digits. The tests are tables of a value and its exact expected
 * string, so a change of rounding, sign or notation shows up. Equations are formatted from fits
 * filled in by hand, which keeps these tests independent of the solver.
 */
#include "host/numerics/CalibrationText.h"

#include <gtest/gtest.h>
#include <limits>

namespace qr::numerics {
namespace {

// The concentration range is set along with the coefficients, since whether a term is negligible
// depends on the size of the others within that range.
CalibrationFit curve(double a, double b, double c, double lowest, double highest) {
    CalibrationFit fit;
    fit.status = FitStatus::Ok;
    fit.a = a;
    fit.b = b;
    fit.c = c;
    fit.minConcentration = lowest;
    fit.maxConcentration = highest;
    return fit;
}

TEST(CalibrationText, CoefficientsHaveSixSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.018271, "0.018271"},          {9.5308e-05, "9.5308e-05"}, {1.96, "1.96"},   {0, "0"},
        {-3.517154e-06, "-3.51715e-06"}, {123456.7, "1.23457e+05"},  {1523.0, "1523"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatCoefficient(value), text) << value;
    }
}

TEST(CalibrationText, EquationsReadAsWritten) {
    struct Case {
        const char* what;
        CalibrationFit fit;
        const char* text;
    };
    // Terms run from the highest power down. The first carries its own sign and later ones join
    // with plus or minus and their absolute value. An intercept of −7.9e-17 beside 0.02 * x is
    // dropped as rounding noise, while 9.5e-05 stays.
    const Case cases[] = {
        {"negative intercept is subtracted", curve(-2.15255e-06, 0.0110353, -3.51715e-06, 5, 500),
         "-3.51715e-06 * x^2 + 0.0110353 * x - 2.15255e-06"},
        {"forced origin has no intercept term", curve(0, 0.00437313, 0, 0.5, 50), "0.00437313 * x"},
        {"solver noise is no intercept", curve(-7.85046e-17, 0.02, 0, 1, 100), "0.02 * x"},
        {"a small real intercept stays", curve(9.5308e-05, 0.018271, 0, 2, 200),
         "0.018271 * x + 9.5308e-05"},
        {"no term left", curve(0, 0, 0, 1, 10), "0"},
    };
    for (const Case& c : cases) {
        // The caller supplies the text after each coefficient, so the notation for x and its
        // square is not fixed by the formatter.
        EXPECT_EQ(FormatEquationTerms(c.fit, " * x", " * x^2"), c.text) << c.what;
    }
}

TEST(CalibrationText, RSquaredIsNeverRoundedUpToOne) {
    // Four decimals are the minimum, and more are added while the text would read as one: 0.99996
    // gives 1.0000 at four, so five are shown. The value just below 1 would still round up at
    // fifteen decimals, yet must print as nines. Only an exact 1 prints as 1.0000.
    const std::pair<double, const char*> cases[] = {
        {0.99830, "0.9983"},
        {0.999644, "0.9996"},
        {0.99996, "0.99996"},
        {0.999998, "0.999998"},
        {0.99999962, "0.9999996"},
        {1.0, "1.0000"},
        {1 - 1e-16, "0.999999999999999"},
        {-0.25, "-0.2500"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatRSquared(value), text) << value;
    }
}

TEST(CalibrationText, DeviationsRoundingToZeroHaveNoSign) {
    // Plain formatting would turn −0.04 into -0.0. Other positive values get an explicit plus.
    const std::pair<double, const char*> cases[] = {
        {-0.04, "0.0"}, {0.04, "0.0"}, {0, "0.0"}, {-3.14, "-3.1"}, {0.8, "+0.8"}, {12.26, "+12.3"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatDeviationPercent(value), text) << value;
    }
}

} // namespace
struct NumberCase {
    double value;
    int digits;
    const char* text;
};

class FormatSignificantTable : public testing::TestWithParam<NumberCase> {};

TEST_P(FormatSignificantTable, FixedInTheMiddleScientificAtTheEnds) {
    const auto& c = GetParam();
    EXPECT_EQ(qr::numerics::FormatSignificant(c.value, c.digits), c.text);
}

// Trailing zeros are dropped, so −56.7049 gives -56.7. 99999 keeps all five digits in fixed
// notation despite the limit of four, and a non-finite value becomes n/a.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatSignificantTable,
    testing::Values(NumberCase{1523.4, 4, "1523"}, NumberCase{1.96, 4, "1.96"},
                    NumberCase{0.1, 4, "0.1"}, NumberCase{-56.7049, 4, "-56.7"},
                    NumberCase{0.012346, 4, "0.01235"}, NumberCase{0, 4, "0"},
                    NumberCase{2.5e-5, 4, "2.5e-05"}, NumberCase{1234567, 4, "1.235e+06"},
                    NumberCase{99999, 4, "99999"},
                    NumberCase{std::numeric_limits<double>::infinity(), 4, "n/a"}));

} // namespace qr::numerics
