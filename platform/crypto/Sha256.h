// SHA-256 (FIPS 180-4) of bytes and of files, for tying a record to the
// exact content it describes. Our own small implementation: the digests are
// compared with stored ones, never used as keys or secrets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qr::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

// An incremental hash: Update with the bytes in order, then Final once.
class Sha256 {
public:
    Sha256();

    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // The digest of everything given; the hash is spent afterwards.
    Sha256Digest Final();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_used = 0;
    std::uint64_t m_length = 0; // bytes given so far
};

Sha256Digest Sha256Of(std::string_view bytes);

// The digest of the file's content; nothing, with error set ("path: why"),
// when it cannot be opened or read.
std::optional<Sha256Digest> Sha256File(const std::string& path, std::string& error);
// The same digest in ToHex's form into hex; false, with error set, as above.
bool Sha256FileHex(const std::string& path, std::string& hex, std::string& error);

// Lowercase hexadecimal, 64 characters.
std::string ToHex(const Sha256Digest& digest);

// Whether text is a digest as ToHex writes it.
bool IsSha256Hex(std::string_view text);

} // namespace qr::crypto
