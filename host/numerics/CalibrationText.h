// How a calibration's figures are written wherever a report shows them (the
// summary's curve description, the calibration chart's header), so that a
// reviewer reads one equation and one r² on every page.
// docs/quantitation.md, "Printed figures", gives the rules.
#pragma once

#include "host/numerics/Calibration.h"

#include <string>
#include <string_view>

namespace qr::numerics {

// Significant digits of a printed coefficient: enough to recompute a
// printed concentration to its last decimal from the printed equation.
constexpr int kEquationDigits = 6;

// The value with `significant` digits (1 to 15), fixed from 10^-3 to 10^5
// and in exponent form outside, trailing zeros dropped; "n/a" when not
// finite. Chart scales and labels print their numbers with it too.
std::string FormatSignificant(double value, int significant);

// A coefficient with kEquationDigits significant digits, fixed from 10^-3
// to 10^5 and in exponent form outside, trailing zeros dropped: "0.018271",
// "9.5308e-05", "0".
std::string FormatCoefficient(double value);

// The right-hand side of the fitted curve, highest power first, with the
// notation of the page: `x` and `xSquared` are what follows a coefficient
// (" x" and " x²" on a chart, " * x" and " * x^2" in plain text). Signs are
// written as operators ("- 2.15e-06", never "+ -2.15e-06") and terms that are
// zero, or negligible beside the curve's response over its range, are left
// out; a curve with no term left is "0".
std::string FormatEquationTerms(const CalibrationFit& fit, std::string_view x,
                                std::string_view xSquared);

// r² with four decimals, and more where four would round a value below 1 up
// to 1: 0.99999 is never shown as 1.0000.
std::string FormatRSquared(double rSquared);

// "curve not monotonic (turns at x = 66.6667)" for a curve that turns over
// inside its calibrated range, else empty.
std::string FormatNotMonotonic(const CalibrationFit& fit);

// A % deviation with one decimal and its sign, "+0.8", "-3.1"; one that
// rounds to zero is "0.0", never "-0.0" or "+0.0".
std::string FormatDeviationPercent(double percent);

} // namespace qr::numerics
