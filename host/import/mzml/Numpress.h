// MS-Numpress decoders (the three encodings of Teleman et al., Mol. Cell.
// Proteomics 2014), written from the published description:
//   linear prediction: an 8-byte big-endian double fixed point f, the first
//     two values as 4-byte little-endian integers round(x * f), then each
//     further value as the difference between its integer and the linear
//     extrapolation of the two before it, in half-byte integer code;
//   positive integer compression (pic): every value rounded to an integer,
//     in half-byte integer code;
//   short logged float (slof): the fixed point, then each value as a
//     2-byte little-endian integer round(log(x + 1) * f).
// Half-byte integer code: a head nibble n (0-8: n leading zero nibbles;
// 9-15: n - 8 leading 0xf nibbles) and the 8 - n remaining nibbles, least
// significant first; nibbles run high half of a byte first, and an odd
// count is padded with a zero nibble.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qr::mzml {

enum class NumpressKind { Linear, Pic, Slof };

// Replaces values with the decoded ones. False with error set when the
// bytes end inside a value, the fixed point is not a positive finite
// number or the result would exceed maxValues.
bool DecodeNumpress(NumpressKind kind, std::span<const std::uint8_t> bytes, std::size_t maxValues,
                    std::vector<double>& values, std::string& error);

} // namespace qr::mzml
