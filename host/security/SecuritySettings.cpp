/*
 * Reads the user's security settings from a profile file and turns each entry's text into a typed
 * value. LoadSecuritySettings goes through readFlag and readRole, which fall back to false and 0,
 * and asks LoginName for an owner when the file names none. No error is reported to the caller at
 * any step.
 */
#include "host/security/SecuritySettings.h"

#include "platform/os/ConfigFolder.h"
#include "platform/os/ProfileFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace qr::security {

namespace {

constexpr const char* kSection = "Security";

std::string trimmed(const std::string& text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // In an all-blank text first is the end and last the beginning, so the test also keeps the
    // range valid.
    return first < last ? std::string(first, last) : std::string();
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool readFlag(const os::ProfileFile& file, const char* entry) {
    bool value = false;
    if (auto text = file.GetString(kSection, entry)) {
        // ParseFlag leaves value alone when the text is no flag, so false stands and its result
        // need not be looked at.
        ParseFlag(*text, value);
    }
    return value;
}

// A role is a whole non-negative decimal number; "2x" or "-1" is not a role.
int readRole(const os::ProfileFile& file) {
    auto text = file.GetString(kSection, "Role");
    if (!text) {
        return 0;
    }
    const std::string t = trimmed(*text);
    int role = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), role);
    // from_chars stops at the first character that is no digit, so "2x" is caught by end; an empty
    // or too large number is caught by ec.
    if (ec != std::errc() || end != t.data() + t.size() || role < 0) {
        return 0;
    }
    return role;
}

} // namespace

std::string SecuritySettingsPath() {
    return os::ConfigFile("security.ini");
}

bool ParseFlag(const std::string& text, bool& value) {
    const std::string t = lowered(trimmed(text));
    if (t == "1" || t == "true" || t == "yes" || t == "on") {
        value = true;
        return true;
    }
    if (t == "0" || t == "false" || t == "no" || t == "off") {
        value = false;
        return true;
    }
    return false;
}

std::string LoginName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An account that is not found also returns 0, with found left null. The name lies in buffer
    // and is copied into the result before buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name) {
        return found->pw_name;
    }
    for (const char* name : {"LOGNAME", "USER"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return value;
        }
    }
    return "unknown";
}

SecuritySettings LoadSecuritySettings(const std::string& path) {
    const os::ProfileFile file(path.empty() ? SecuritySettingsPath() : path);
    SecuritySettings s;
    s.enabled = readFlag(file, "Enabled");
    s.secureFiles = readFlag(file, "SecureFiles");
    s.securityLight = readFlag(file, "SecurityLight");
    s.role = readRole(file);
    if (auto owner = file.GetString(kSection, "SessionOwner")) {
        s.sessionOwner = trimmed(*owner);
    }
    if (s.sessionOwner.empty()) {
        s.sessionOwner = LoginName();
    }
    return s;
}

} // namespace qr::security
