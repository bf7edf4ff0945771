// The security settings of this computer's user, kept in "security.ini" in
// the configuration folder (docs/configuration.md):
//
//     [Security]
//     Enabled=1
//     SecureFiles=0
//     SecurityLight=0
//     Role=0
//     SessionOwner=jsmith
//
// Loading never fails: a missing file, entry or unusable value gives that
// setting's default (security off, role 0, the login name as owner). No
// password or other secret is kept here.
#pragma once

#include <string>

namespace qr::security {

struct SecuritySettings {
    bool enabled = false;
    bool secureFiles = false;
    bool securityLight = false;
    int role = 0;
    std::string sessionOwner;
};

// The settings file: qr::os::ConfigFile("security.ini").
std::string SecuritySettingsPath();

// Reads the settings from path (the settings file when empty).
SecuritySettings LoadSecuritySettings(const std::string& path = {});

// The name of the user running the program: the account of the effective
// user ID, else $LOGNAME or $USER, else "unknown".
std::string LoginName();

// "1", "true", "yes", "on" and their opposites, in any letter case, with
// blanks around; false when the text is none of these.
bool ParseFlag(const std::string& text, bool& value);

} // namespace qr::security
