#include "platform/core/TerminalText.h"

#include <cstdio>

namespace qr::core {
namespace {

void appendHex(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of two or more bytes that
// starts text; 0 when there is none (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
size_t sequenceLength(std::string_view text) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) {
            return 0;
        }
    }
    return length;
}

// U+0080 to U+009F: terminals may read them as ESC sequences (U+009B is CSI).
bool isC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// Tab, line feed and carriage return by their C names, the others by number.
void appendControl(std::string& out, unsigned char byte) {
    static constexpr std::string_view kNamed = "\t\n\r";
    static constexpr std::string_view kNames = "tnr";
    if (const size_t at = kNamed.find(static_cast<char>(byte)); at != std::string_view::npos) {
        out += '\\';
        out += kNames[at];
    } else {
        appendHex(out, byte);
    }
}

} // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            appendControl(out, byte);
            ++i;
        } else if (byte < 0x80) {
            out += text[i];
            ++i;
        } else if (const size_t length = sequenceLength(text.substr(i)); length == 0) {
            appendHex(out, byte);
            ++i;
        } else {
            const std::string_view sequence = text.substr(i, length);
            if (isC1Control(sequence)) {
                appendHex(out, static_cast<unsigned char>(sequence[0]));
                appendHex(out, static_cast<unsigned char>(sequence[1]));
            } else {
                out += sequence;
            }
            i += length;
        }
    }
    return out;
}

} // namespace qr::core
