/*
 * Turns MS-Numpress bytes into doubles. DecodeNumpress empties the output and picks a decoder:
 * linear and pic pull 32-bit codes through NibbleReader until it reports the end, slof steps
 * through two-byte codes. Linear and slof first take their scale from the leading eight bytes. On
 * a fault a decoder sets error and returns false, but values pushed before it stay in the output,
 * so a caller must go by the return value.
 */
#include "host/import/mzml/Numpress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qr::mzml {
namespace {

// Reads the half-byte integer code Numpress.h describes, nibble by nibble.
class NibbleReader {
public:
    explicit NibbleReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // A lone zero nibble at the very end is padding, not a value.
    bool AtEnd() const {
        // Dropping that nibble loses nothing: as a head, 0 would call for eight more nibbles, and
        // the integer zero is written as a lone 8.
        const std::size_t total = m_bytes.size() * 2;
        return m_pos >= total || (m_pos + 1 == total && nibble(m_pos) == 0);
    }

    // Call only while AtEnd is false, as the head is read unchecked. Nibbles 6 4 1 give n = 6 and
    // two digits, 4 | 1 << 4 = 20; nibbles f e give n = 7, so seven leading f and the digit e,
    // 0xfffffffe.
    bool ReadInt(std::uint32_t& value) {
        const std::size_t total = m_bytes.size() * 2;
        const unsigned head = nibble(m_pos++);
        unsigned n = head;
        value = 0;
        if (head > 8) {
            n = head - 8;
            for (unsigned i = 0; i < n; ++i) {
                value |= 0xf0000000u >> (4 * i);
            }
        }
        // m_pos is already past the head, so this compares the digits still needed with the
        // nibbles left before reading one.
        if (m_pos + (8 - n) > total) {
            return false;
        }
        for (unsigned i = 0; i < 8 - n; ++i) {
            value |= static_cast<std::uint32_t>(nibble(m_pos++)) << (4 * i);
        }
        return true;
    }

    std::size_t Position() const { return m_pos / 2; }

private:
    unsigned nibble(std::size_t pos) const {
        const std::uint8_t byte = m_bytes[pos / 2];
        return pos % 2 == 0 ? byte >> 4 : byte & 0xfu;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Shifting the bytes in one by one gives the same result on machines of either byte order. Zero is
// refused with the rest because the decoders divide by this number.
bool fixedPointOf(std::span<const std::uint8_t> bytes, double& fixedPoint, std::string& error) {
    if (bytes.size() < 8) {
        error =
            "MS-Numpress: " + std::to_string(bytes.size()) + " bytes, too few for the fixed point";
        return false;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = bits << 8 | bytes[static_cast<std::size_t>(i)];
    }
    std::memcpy(&fixedPoint, &bits, sizeof fixedPoint);
    if (!std::isfinite(fixedPoint) || fixedPoint <= 0) {
        error = "MS-Numpress: the fixed point is not a positive number";
        return false;
    }
    return true;
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// True means refused, the reverse of the other helpers; exactly maxValues still passes.
bool tooMany(std::size_t count, std::size_t maxValues, std::string& error) {
    if (count <= maxValues) {
        return false;
    }
    error = "MS-Numpress: more than " + std::to_string(maxValues) + " values";
    return true;
}

// Always returns false, so a decoder can return its result directly.
bool truncated(std::size_t at, std::string& error) {
    error = "MS-Numpress: the data end inside a value at byte " + std::to_string(at);
    return false;
}

bool decodeLinear(std::span<const std::uint8_t> bytes, std::size_t maxValues,
                  std::vector<double>& values, std::string& error) {
    double fixedPoint = 0;
    if (!fixedPointOf(bytes, fixedPoint, error)) {
        return false;
    }
    // Counts the whole starting integers, at most two: 8 bytes give none and an empty result, 12
    // give one, 16 or more give two. Lengths such as 10 or 14 stop inside an integer and are
    // refused.
    const std::size_t starts = std::min<std::size_t>((bytes.size() - 8) / 4, 2);
    if (bytes.size() != 8 + 4 * starts && starts < 2) {
        return truncated(bytes.size(), error);
    }
    long long before = 0;
    long long last = 0;
    for (std::size_t i = 0; i < starts; ++i) {
        before = last;
        last = littleEndian32(bytes, 8 + 4 * i);
        values.push_back(static_cast<double>(last) / fixedPoint);
    }
    if (starts < 2) {
        return !tooMany(values.size(), maxValues, error);
    }
    NibbleReader reader(bytes.subspan(16));
    while (!reader.AtEnd()) {
        std::uint32_t code = 0;
        if (!reader.ReadInt(code)) {
            return truncated(16 + reader.Position(), error);
        }
        // A sane trace stays far below this; past it the next step could overflow.
        constexpr long long kLimit = 1LL << 60;
        // Within the limit, 2 * last - before is at most 3 * 2^60 in size, so adding a 32-bit step
        // still fits a long long.
        if (last > kLimit || last < -kLimit || before > kLimit || before < -kLimit) {
            error = "MS-Numpress: the values run out of range at byte " +
                    std::to_string(16 + reader.Position());
            return false;
        }
        // The code counts as signed here, while pic takes it as unsigned. With before = 100, last
        // = 110 and code 0xfffffffe (-2), next is 220 - 100 - 2 = 118.
        const long long next = 2 * last - before + static_cast<std::int32_t>(code);
        before = last;
        last = next;
        values.push_back(static_cast<double>(next) / fixedPoint);
        if (tooMany(values.size(), maxValues, error)) {
            return false;
        }
    }
    return true;
}

bool decodePic(std::span<const std::uint8_t> bytes, std::size_t maxValues,
               std::vector<double>& values, std::string& error) {
    NibbleReader reader(bytes);
    while (!reader.AtEnd()) {
        std::uint32_t code = 0;
        if (!reader.ReadInt(code)) {
            return truncated(reader.Position(), error);
        }
        values.push_back(static_cast<double>(code));
        if (tooMany(values.size(), maxValues, error)) {
            return false;
        }
    }
    return true;
}

bool decodeSlof(std::span<const std::uint8_t> bytes, std::size_t maxValues,
                std::vector<double>& values, std::string& error) {
    double fixedPoint = 0;
    if (!fixedPointOf(bytes, fixedPoint, error)) {
        return false;
    }
    // The fixed point fills eight bytes, so an odd total means the last two-byte code is cut in
    // half.
    if (bytes.size() % 2 != 0) {
        return truncated(bytes.size() - 1, error);
    }
    // Each value takes exactly two bytes, so the count can be checked before anything is decoded.
    if (tooMany((bytes.size() - 8) / 2, maxValues, error)) {
        return false;
    }
    for (std::size_t at = 8; at < bytes.size(); at += 2) {
        const unsigned code = bytes[at] | static_cast<unsigned>(bytes[at + 1]) << 8;
        // With a fixed point of 1000, bytes b5 02 are code 693 and exp(0.693) - 1 is about 1.0;
        // code 0 gives 0.
        values.push_back(std::exp(code / fixedPoint) - 1);
    }
    return true;
}

} // namespace

bool DecodeNumpress(NumpressKind kind, std::span<const std::uint8_t> bytes, std::size_t maxValues,
                    std::vector<double>& values, std::string& error) {
    values.clear();
    switch (kind) {
    case NumpressKind::Linear:
        return decodeLinear(bytes, maxValues, values, error);
    case NumpressKind::Pic:
        return decodePic(bytes, maxValues, values, error);
    case NumpressKind::Slof:
        return decodeSlof(bytes, maxValues, values, error);
    }
    return false;
}

} // namespace qr::mzml
