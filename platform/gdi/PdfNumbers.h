// Numbers as the native PDF writer writes them: the shortest text that reads
// back as the same value (std::to_chars), with no exponent, which PDF lacks.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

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
