/*
 * Tells which encoding a text is in and writes an added symbol to match. Plain ASCII does not
 * count as multi-byte, so it gets the single-byte form.
 */
#include "host/graph/ChartText.h"

namespace qr::graph {

bool IsMultiByteUtf8(std::string_view text) {
    bool multi = false;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = 0;
        if (c < 0x80) {
            n = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
        } else {
            return false;
        }
        if (i + n > text.size()) {
            return false;
        }
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        multi = multi || n > 1;
        i += n;
    }
    return multi;
}

std::string LatinSymbol(std::string_view context, unsigned char latin1) {
    if (IsMultiByteUtf8(context)) {
        // The top two bits go into the lead byte and the low six into the second: 0xD7 becomes
        // 0xC3 0x97.
        return {static_cast<char>(0xC0 | (latin1 >> 6)), static_cast<char>(0x80 | (latin1 & 0x3F))};
    }
    return std::string(1, static_cast<char>(latin1));
}

} // namespace qr::graph
