/*
 * Converts between base64 text and bytes. Decoding looks each character up in a table built at
 * compile time, collects four 6-bit values into 24 bits and writes them as three bytes into space
 * sized beforehand; the last group and the padding are judged after the loop. A failed decode
 * returns out to the length it came with, so earlier contents stay as they were.
 */
#include "host/import/mzml/Base64.h"

#include <array>

namespace qr::mzml {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The alphabet's values end at 63, so these two marks cannot be mistaken for one.
constexpr std::uint8_t kBlank = 0xfe;
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    for (const char c : {' ', '\t', '\r', '\n'}) {
        table[static_cast<unsigned char>(c)] = kBlank;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = makeTable();

std::string at(std::size_t offset) {
    return " at character " + std::to_string(offset);
}

} // namespace

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
    const std::size_t start = out.size();
    // An upper bound that the unchecked writes through p rely on: three bytes for each four
    // characters and three more for the rest. Seven characters get 6 bytes and need at most 5.
    out.resize(start + text.size() / 4 * 3 + 3);
    std::uint8_t* p = out.data() + start;
    std::uint32_t group = 0;
    int sextets = 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::uint8_t v = kTable[static_cast<unsigned char>(c)];
        if (v == kBlank) {
            continue;
        }
        // The table marks '=' as invalid, so it has to be handled before v is tested for that.
        if (c == '=') {
            ++padding;
            continue;
        }
        if (v == kInvalid || padding > 0) {
            error = (v == kInvalid ? "base64: invalid character" : "base64: data after padding") +
                    at(i);
            out.resize(start);
            return false;
        }
        group = group << 6 | v;
        if (++sextets == 4) {
            p[0] = static_cast<std::uint8_t>(group >> 16);
            p[1] = static_cast<std::uint8_t>(group >> 8);
            p[2] = static_cast<std::uint8_t>(group);
            p += 3;
            group = 0;
            sextets = 0;
        }
    }
    // A final group of 2 or 3 characters holds 1 or 2 bytes; a lone one none.
    if (sextets == 1 || padding > 2 || (padding > 0 && sextets + padding != 4)) {
        // Padding may be left out, but where present it has to fill the group to four: "TQ" and
        // "TQ==" pass, "TQ=" does not.
        error = "base64: the text ends in the middle of a byte" + at(text.size());
        out.resize(start);
        return false;
    }
    // Bits beyond the last whole byte are dropped, 4 of 12 or 2 of 18. "TWE" makes the group
    // 79236, which gives the bytes 77 and 97.
    if (sextets == 2) {
        *p++ = static_cast<std::uint8_t>(group >> 4);
    } else if (sextets == 3) {
        *p++ = static_cast<std::uint8_t>(group >> 10);
        *p++ = static_cast<std::uint8_t>(group >> 2);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return true;
}

std::string EncodeBase64(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        // Bytes past the end count as zero, and their characters become '=' below: the single byte
        // 77 gives "TQ==".
        const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                (i + 1 < size ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < size ? bytes[i + 2] : 0);
        text += kAlphabet[n >> 18 & 63];
        text += kAlphabet[n >> 12 & 63];
        text += i + 1 < size ? kAlphabet[n >> 6 & 63] : '=';
        text += i + 2 < size ? kAlphabet[n & 63] : '=';
    }
    return text;
}

} // namespace qr::mzml
