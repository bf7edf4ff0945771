/*
 * Zeroes the whole record on construction and in Clear, and copies texts into its fixed-size
 * fields with zeros behind them.
 */
#include "host/security/Signature.h"

#include <cstring>

SIGNATUREClass::SIGNATUREClass() : _SIGNATURE{} {
}

void SIGNATUREClass::Clear() {
    static_cast<_SIGNATURE&>(*this) = _SIGNATURE{};
}

void SIGNATUREClass::setText(char* field, size_t size, std::string_view text) {
    const size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}
