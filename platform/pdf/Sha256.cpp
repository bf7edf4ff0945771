/*
 * Hashes memory or a file through one provider object per digest: the constructor starts it, Add
 * feeds bytes in order, and Hex closes it and spells the result, so each new digest needs a new
 * object.
 */
#include "platform/pdf/Sha256.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <qpdf/QPDFCryptoProvider.hh>

namespace qr::pdf {

Sha256::Sha256() : m_impl(QPDFCryptoProvider::getImpl()) {
    m_impl->SHA2_init(256);
}

void Sha256::Add(std::string_view data) {
    m_impl->SHA2_update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::string Sha256::Hex() {
    m_impl->SHA2_finalize();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : m_impl->SHA2_digest()) {
        // Through unsigned char, since a negative char would index before kDigits; byte 0xA7 gives
        // 'a' (10), then '7'.
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string Sha256Hex(std::string_view data) {
    Sha256 digest;
    digest.Add(data);
    return digest.Hex();
}

bool Sha256OfFile(const std::string& path, std::string& hex, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    Sha256 digest;
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        digest.Add(std::string_view(buffer, got));
    }
    // fread returns 0 at the end and on failure alike; only ferror tells them apart, and hex stays
    // untouched on failure.
    if (std::ferror(file.get())) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    hex = digest.Hex();
    return true;
}

} // namespace qr::pdf
