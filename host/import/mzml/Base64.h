// Base64 as mzML's binary arrays carry it (RFC 4648 alphabet, "=" padding;
// writers wrap long runs, so blanks and line ends are skipped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qr::mzml {

// Appends the decoded bytes to out. False with error set on a character
// outside the alphabet, padding before the end or a length that ends
// mid-byte; error names the offset in text.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);

// The base64 text of size bytes, unwrapped, as the tests and benchmarks
// write their mzML fixtures.
std::string EncodeBase64(const void* data, std::size_t size);

} // namespace qr::mzml
