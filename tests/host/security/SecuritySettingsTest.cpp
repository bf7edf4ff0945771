/*
 * Checks how the security settings are read from an ini file and how CFileAccess passes them on. A
 * table of file texts goes through LoadSecuritySettings; a missing file, a missing key and a value
 * that cannot be used all end in the same defaults: flags off, role 0 and the login name as
 * session owner. CFileAccess is then checked against security.ini in the configuration folder,
 * which is written between two rounds of calls. A last test covers the buffer rules of
 * GetVersionTextA.
 */
#include "host/security/SecuritySettings.h"

#include "host/security/CFileAccess.h"
#include "platform/os/ConfigFolder.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

using namespace qr::security;

namespace {

struct SettingsCase {
    const char* name;
    // An empty string still creates a file, so a missing file and an empty one are separate cases.
    std::optional<std::string> file; // nullopt: no settings file
    bool enabled, secureFiles, securityLight;
    int role;
    const char* owner; // nullptr: the login name
};

} // namespace

TEST(SecuritySettings, ReadsEachSettingAndFallsBackOnUnusableValues) {
    // Most cases set one key and expect the defaults for the others, which shows that a setting
    // does not spill over. A role has to be a whole number from end to end: 2x is not read as 2,
    // and 99999999999 does not fit an int, so both give 0.
    const SettingsCase cases[] = {
        {"no file", std::nullopt, false, false, false, 0, nullptr},
        {"empty file", "", false, false, false, 0, nullptr},
        {"enabled", "[Security]\nEnabled=1\n", true, false, false, 0, nullptr},
        {"secure files", "[Security]\nSecureFiles=yes\n", false, true, false, 0, nullptr},
        {"security light", "[Security]\nSecurityLight=TRUE\n", false, false, true, 0, nullptr},
        {"role", "[Security]\nRole=2\n", false, false, false, 2, nullptr},
        {"owner trimmed", "[Security]\nSessionOwner=  jsmith \n", false, false, false, 0, "jsmith"},
        {"all set, any case, CRLF",
         "[security]\r\nenabled=On\r\nSECUREFILES=1\r\nSecurityLight=1\r\nrole=1\r\n"
         "SessionOwner=LAB\\jsmith\r\n",
         true, true, true, 1, "LAB\\jsmith"},
        {"explicit off", "[Security]\nEnabled=off\nSecureFiles=0\nSecurityLight=no\n", false, false,
         false, 0, nullptr},
        {"garbage flags", "[Security]\nEnabled=maybe\nSecureFiles=2\nSecurityLight=\n", false,
         false, false, 0, nullptr},
        {"role with a tail", "[Security]\nRole=2x\n", false, false, false, 0, nullptr},
        {"negative role", "[Security]\nRole=-1\n", false, false, false, 0, nullptr},
        {"role too large", "[Security]\nRole=99999999999\n", false, false, false, 0, nullptr},
        {"empty owner", "[Security]\nSessionOwner=   \n", false, false, false, 0, nullptr},
        {"other section", "[Printing]\nEnabled=1\nRole=3\n", false, false, false, 0, nullptr},
        {"not an ini file", "\x01\x02garbage\n=\n[", false, false, false, 0, nullptr},
    };
    qr::test::TempDir dir;
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is built from the case name, so the case without a file gets a path that no
        // other case has written.
        const std::string path = dir.file(std::string(c.name) + ".ini");
        if (c.file) {
            qr::test::WriteFile(path, *c.file);
        }
        const SecuritySettings s = LoadSecuritySettings(path);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.secureFiles, c.secureFiles);
        EXPECT_EQ(s.securityLight, c.securityLight);
        EXPECT_EQ(s.role, c.role);
        EXPECT_EQ(s.sessionOwner, c.owner ? c.owner : LoginName());
    }
}

TEST(SecuritySettings, LoginNameIsNeverEmpty) {
    EXPECT_FALSE(LoginName().empty());
}

// CFileAccess reads the settings file of the configuration folder at every
// call, so a change shows without restarting.
TEST(CFileAccess, FollowsTheSettingsFileInTheConfigurationFolder) {
    const std::string path = qr::os::ConfigFile("security.ini");
    // A file left in the folder would hide the defaults that the first round expects.
    std::remove(path.c_str());
    EXPECT_FALSE(CFileAccess::IsSecurityEnabled());
    EXPECT_FALSE(CFileAccess::UsesSecureFiles());
    EXPECT_FALSE(CFileAccess::UsesSecurityLight());
    EXPECT_EQ(CFileAccess::CurrentRole(), 0);
    EXPECT_EQ(CFileAccess::GetCurrentSessionOwner(), CString(LoginName()));

    // The file appears between two rounds of calls in one process, and no reload is asked for.
    qr::test::WriteFile(path, "[Security]\nEnabled=1\nSecureFiles=1\nSecurityLight=1\nRole=1\n"
                              "SessionOwner=qa.reviewer\n");
    EXPECT_TRUE(CFileAccess::IsSecurityEnabled());
    EXPECT_TRUE(CFileAccess::UsesSecureFiles());
    EXPECT_TRUE(CFileAccess::UsesSecurityLight());
    EXPECT_EQ(CFileAccess::CurrentRole(), 1);
    EXPECT_EQ(CFileAccess::GetCurrentSessionOwner(), "qa.reviewer");
    // The folder is shared, so the file must go or later tests would run with security switched
    // on.
    std::remove(path.c_str());
}

TEST(GetVersionTextA, GivesTheProjectVersionOrFailsOnASmallBuffer) {
    char buffer[260];
    ASSERT_TRUE(GetVersionTextA(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, " " QR_EXPECTED_VERSION);

    // sizeof counts the leading blank and the terminating null, so this is the smallest buffer
    // that works. For a version "1.2" it would be 5.
    const int exact = static_cast<int>(sizeof(" " QR_EXPECTED_VERSION));
    EXPECT_TRUE(GetVersionTextA(buffer, exact));
    EXPECT_FALSE(GetVersionTextA(buffer, exact - 1));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The buffer still held the version from the call before, so the empty text shows that a
    // failed call clears it.
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(GetVersionTextA(nullptr, 260));
}
