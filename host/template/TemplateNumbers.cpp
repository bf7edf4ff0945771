/*
 * Converts between numbers and text with from_chars and to_chars, so the decimal point is a dot
 * whatever the locale.
 */
#include "host/template/TemplateNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qr::templates {

double LeadingNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    // from_chars takes a minus sign but not a plus sign.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-') {
        ++at;
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return text.substr(at).starts_with('-') ? -std::numeric_limits<double>::max()
                                                : std::numeric_limits<double>::max();
    }
    // "1.5abc" gives 1.5 and "abc" gives 0.
    return result.ec == std::errc() ? value : 0;
}

float LeadingFloat(std::string_view text) {
    constexpr double high = std::numeric_limits<float>::max();
    const double value = LeadingNumber(text);
    // Converting a double beyond float's range is undefined, so 1e300 becomes the largest float
    // first.
    return static_cast<float>(std::isnan(value) ? value : std::clamp(value, -high, high));
}

std::string FixedSix(double value) {
    // The largest double needs 309 digits before the point, so this fits. to_chars writes no
    // terminator, hence the end pointer.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string ShortestFloat(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

LONG TruncateToLong(double value) {
    // NaN has no integer value to convert to. Other values are clamped, then truncated: -2.7 gives
    // -2.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<LONG>::min();
    constexpr double high = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::trunc(std::clamp(value, low, high)));
}

} // namespace qr::templates
