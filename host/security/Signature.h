// The electronic signature record of a file, as the security access library
// hands it out: a signed flag, four fixed-size texts and the signing time.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string_view>

struct _SIGNATURE {
    int bSigned;            // nonzero when the file is signed
    char szUserName[27];    // account name
    char szDomain[63];      // domain or computer of the account
    char szFullName[128];   // the signer's full name
    char szReason[130];     // reason for signing
    FILETIME ftSigningTime; // UTC
};

class SIGNATUREClass : public _SIGNATURE {
public:
    // Cleared: not signed, empty texts, zero time.
    SIGNATUREClass();

    void Clear();

    bool IsSigned() const { return bSigned != 0; }

    // Copies text into one of the fields, cut to fit and always terminated.
    template <size_t N>
    static void SetText(char (&field)[N], std::string_view text) {
        setText(field, N, text);
    }

private:
    static void setText(char* field, size_t size, std::string_view text);
};
