// Any bytes as the security settings file: loading never fails, a role is
// never negative, and the session owner is a name without blanks around it
// (the login name when the file gives none).
#include "fuzz/support/PrivateFolder.h"
#include "host/security/SecuritySettings.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qr::fuzz::PrivateFolder& folder = qr::fuzz::PrivateFolder::Get();
    folder.WriteOnly("security.ini", data, size);
    const qr::security::SecuritySettings s = qr::security::LoadSecuritySettings();
    if (s.role < 0 || s.sessionOwner.empty() || blank(s.sessionOwner.front()) ||
        blank(s.sessionOwner.back())) {
        std::abort();
    }
    bool flag = false;
    qr::security::ParseFlag(std::string(reinterpret_cast<const char*>(data), size), flag);
    folder.Clear();
    return 0;
}
