// SHA-256 digests in lower-case hex, from libqpdf's crypto provider: the
// PDF library the program already links does the hashing, so no second
// crypto library is needed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QPDFCryptoImpl;

namespace qr::pdf {

// A digest fed piece by piece.
class Sha256 {
public:
    Sha256();
    void Add(std::string_view data);
    // The digest of everything added; the object is spent afterwards.
    std::string Hex();

private:
    std::shared_ptr<QPDFCryptoImpl> m_impl;
};

std::string Sha256Hex(std::string_view data);
// The digest of a file's bytes; false with error naming the file when it
// cannot be read.
bool Sha256OfFile(const std::string& path, std::string& hex, std::string& error);

} // namespace qr::pdf
