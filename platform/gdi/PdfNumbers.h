// Numbers as the native PDF writer writes them: the shortest text that reads
// back as the same value (std::to_chars), with no exponent, which PDF lacks.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace qr::gdi {

inline void AppendNumber(std::string& out, double value) {
    // Below a millionth of a point nothing shows; such values and -0 are 0.
    if (std::fabs(value) < 1e-6) {
        out += '0';
        return;
    }
    char text[48];
    // Whole numbers (most device positions) as integers: the same text,
    // without the floating-point conversion.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        const auto result = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
        out.append(text, result.ptr);
        return;
    }
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    out.append(text, result.ptr);
}

// A number rounded as cairo writes its text positions: six decimals, or six
// after the leading zeros of a value under 0.1. A viewer adds up the
// positions it reads, so text placed as cairo places it needs the same ones.
inline void AppendSixDecimals(std::string& out, double value) {
    char text[64];
    int decimals = 6;
    if (std::fabs(value) < 0.1) {
        const auto all =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 18);
        char* p = std::find(text, all.ptr, '.') + 1;
        const int zeros =
            static_cast<int>(std::find_if(p, all.ptr, [](char c) { return c != '0'; }) - p);
        decimals = zeros + 6 < 18 ? zeros + 6 : 18;
    }
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    const char* end = result.ptr;
    while (end[-1] == '0') {
        --end;
    }
    if (end[-1] == '.') {
        --end;
    }
    const std::string_view written(text, static_cast<size_t>(end - text));
    out += written == "-0" ? "0" : written;
}

inline void AppendNumber(std::string& out, long long value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

inline void AppendNumber(std::string& out, int value) {
    AppendNumber(out, static_cast<long long>(value));
}

inline void AppendNumber(std::string& out, unsigned value) {
    AppendNumber(out, static_cast<long long>(value));
}

} // namespace qr::gdi
