/*
 * Turns the numbers of a calibration fit into short text. FormatSignificant does the rounding for
 * single values, FormatCoefficient fixes its digit count, and the equation and the turning-point
 * note are built from that; r² and deviations have their own rounding rules. The functions share
 * no state and can be called in any order.
 */
#include "host/numerics/CalibrationText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qr::numerics {

namespace {

// Trailing zeros of the mantissa and a bare decimal point go.
std::string trimZeros(std::string_view text) {
    const size_t exponent = std::min(text.find('e'), text.size());
    std::string_view mantissa = text.substr(0, exponent);
    // Only zeros after a decimal point may go; without this test "1200" would become "12".
    if (mantissa.find('.') != std::string_view::npos) {
        mantissa = mantissa.substr(0, mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') {
            mantissa.remove_suffix(1);
        }
    }
    std::string result(mantissa);
    result.append(text.substr(exponent));
    return result;
}

// Below this fraction of the curve's largest term over its range a
// coefficient is rounding noise of the solver (an intercept of -7.8e-17 on
// a slope of 0.02), not a figure of the curve.
constexpr double kNegligible = 1e-12;

} // namespace

std::string FormatSignificant(double value, int significant) {
    if (!std::isfinite(value)) {
        return "n/a";
    }
    if (value == 0) {
        return "0";
    }
    significant = std::clamp(significant, 1, 15);
    const double magnitude = std::fabs(value);
    char buffer[64];
    if (magnitude >= 1e-3 && magnitude < 1e5) {
        // The decimals follow from the position of the leading digit: 0.018271 has exponent −2, so
        // 6 digits need 7 decimals, giving "0.0182710" before trimming. 12345.678 has exponent 4
        // and gets 1 decimal, "12345.7".
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        const int decimals = std::max(0, significant - 1 - exponent);
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
    }
    return trimZeros(buffer);
}

std::string FormatCoefficient(double value) {
    return FormatSignificant(value, kEquationDigits);
}

std::string FormatEquationTerms(const CalibrationFit& fit, std::string_view x,
                                std::string_view xSquared) {
    // The range may reach further below zero than above, so the larger absolute end sets the size
    // of the terms. With a slope of 0.02 up to x = 100 the scale is 2, and an intercept under
    // 2e-12 is dropped.
    const double top = std::max(std::fabs(fit.minConcentration), std::fabs(fit.maxConcentration));
    const double scale =
        std::max({std::fabs(fit.a), std::fabs(fit.b) * top, std::fabs(fit.c) * top * top});
    const struct {
        double value;
        double reach; // the term's size at the top of the range
        std::string_view suffix;
    } terms[] = {{fit.c, std::fabs(fit.c) * top * top, xSquared},
                 {fit.b, std::fabs(fit.b) * top, x},
                 {fit.a, std::fabs(fit.a), ""}};
    std::string text;
    for (const auto& term : terms) {
        if (term.value == 0 || term.reach <= kNegligible * scale) {
            continue;
        }
        // Only the first printed term carries a bare minus; later signs become operators, which is
        // why the coefficient is printed by its absolute value.
        const std::string_view sign = !text.empty()    ? (term.value < 0 ? " - " : " + ")
                                      : term.value < 0 ? "-"
                                                       : "";
        text.append(sign);
        text.append(FormatCoefficient(std::fabs(term.value)));
        text.append(term.suffix);
    }
    return text.empty() ? "0" : text;
}

std::string FormatRSquared(double rSquared) {
    char buffer[64];
    for (int decimals = 4; decimals <= 15; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rSquared);
        // 0.99999 prints as "1.0000" with four decimals, so the loop goes on to five and returns
        // "0.99999". A value of 1 or more returns at once.
        if (rSquared >= 1 || std::string_view(buffer).substr(0, 2) != "1.") {
            return buffer;
        }
    }
    // So close to 1 that even 15 decimals round up: cut, never round, there.
    std::snprintf(buffer, sizeof buffer, "%.15f", std::floor(rSquared * 1e15) / 1e15);
    return buffer;
}

std::string FormatNotMonotonic(const CalibrationFit& fit) {
    if (fit.IsMonotonic()) {
        return {};
    }
    std::string text = "curve not monotonic (turns at x = ";
    text.append(FormatCoefficient(fit.Vertex()));
    text.append(")");
    return text;
}

std::string FormatDeviationPercent(double percent) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%+.1f", percent);
    // The plus flag puts a sign in front, so the comparison starts one character later and catches
    // both "+0.0" and "-0.0", as from −0.04.
    if (std::string_view(buffer + 1) == "0.0") {
        return "0.0";
    }
    return buffer;
}

} // namespace qr::numerics
