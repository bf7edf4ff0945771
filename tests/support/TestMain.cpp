// Every test binary runs with its own configuration folder (printers,
// registry, profile, security settings), so tests never read or change the
// user's, in UTC with a pinned clock, and away from the machine's print
// system: a test that wants one starts its own (PrivateCups.h).
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv) {
    std::string dir = (std::filesystem::temp_directory_path() / "qrconfig.XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        return 2;
    }
    setenv("QUANREPORT_CONFIG_DIR", dir.c_str(), 1);
    setenv("CUPS_SERVER", (dir + "/no-print-system.sock").c_str(), 1);
    setenv("TZ", "UTC", 1);
    tzset();
    // 2025-12-22 14:00:00 UTC; a test that needs another time sets its own.
    setenv("SOURCE_DATE_EPOCH", "1766412000", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return rc;
}
