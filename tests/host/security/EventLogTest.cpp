/*
 * Exercises the event log through the calls that write it and then reads the file back as text.
 * Permission checks append tab-separated lines to the file at EventLogPath, and the user name in
 * them comes from security.ini, which therefore has to be written before the first check. Both
 * files have fixed paths shared by the tests, so the fixture deletes them before and after each of
 * its tests. The remaining cases cover concurrent writers, a path that cannot be a log, and the
 * conversion of wide text to UTF-8.
 */
#include "host/security/EventLog.h"

#include "host/security/CFileAccess.h"
#include "platform/os/ConfigFolder.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

using namespace qr::security;

namespace {

// A final newline adds no empty entry, and a last line without one still counts, so the size
// equals the number of records.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override { removeFiles(); }
    void TearDown() override { removeFiles(); }
    static void removeFiles() {
        std::remove(EventLogPath().c_str());
        std::remove(qr::os::ConfigFile("security.ini").c_str());
    }
};

} // namespace

TEST_F(EventLogTest, PermissionChecksAppendOneLineEachWithTimeAndOwner) {
    qr::test::WriteFile(qr::os::ConfigFile("security.ini"), "[Security]\nSessionOwner=jsmith\n");
    // Without a newline here, the first record would run on in this line unless the append ends it
    // first.
    qr::test::WriteFile(EventLogPath(), "earlier line without an end");
    ASSERT_TRUE(CFileAccess::LogEventPermissionCheck(12, eSecurityOutcomeGranted));
    ASSERT_TRUE(CFileAccess::LogEventPermissionCheck(-3, eSecurityOutcomeDenied));
    // A raw tab would add a field and a raw newline a record, so they are written as \t and \n;
    // the backslash is doubled to keep it distinct from these escapes.
    ASSERT_TRUE(CFileAccess::LogEventPermissionCheckW(4, eSecurityOutcomeDenied, L"report\tA",
                                                      L"two\nlines", L"back\\slash \u00e9"));
    const std::vector<std::string> lines = linesOf(qr::test::ReadFile(EventLogPath()));
    const std::vector<std::string> expected = {
        "earlier line without an end",
        "2025-12-22T14:00:00Z\tjsmith\tpermission check\t12\tgranted\t\t\t",
        "2025-12-22T14:00:00Z\tjsmith\tpermission check\t-3\tdenied\t\t\t",
        "2025-12-22T14:00:00Z\tjsmith\tpermission check\t4\tdenied\treport\\tA\ttwo\\nlines\t"
        "back\\\\slash \xc3\xa9",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(EventLogTest, ConcurrentWritersKeepEveryLine) {
    constexpr int kThreads = 4, kLines = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kLines; ++i) {
                CFileAccess::LogEventPermissionCheck(static_cast<short>(i),
                                                     eSecurityOutcomeGranted);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // 4 × 25 = 100 lines; a lost or merged record would lower the count. The order between threads
    // is left open.
    EXPECT_EQ(linesOf(qr::test::ReadFile(EventLogPath())).size(),
              static_cast<size_t>(kThreads * kLines));
}

TEST_F(EventLogTest, AnUnwritableLogIsReportedAndLeftAlone) {
    qr::test::TempDir dir;
    const std::string folderAsLog = dir.path(); // a folder cannot be read as a log
    std::string error;
    EXPECT_FALSE(AppendLogLine(folderAsLog, {"x"}, error));
    EXPECT_NE(error.find(folderAsLog), std::string::npos) << error;
    EXPECT_TRUE(qr::test::FileExists(folderAsLog));
}

TEST(EventLog, WideTextBecomesUtf8WithBadCodePointsReplaced) {
    EXPECT_EQ(WideToUtf8(nullptr), "");
    // One character for each UTF-8 length, from one byte to four.
    EXPECT_EQ(WideToUtf8(L"a\u00e9\u20ac\U0001F600"), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // 0xD800 is a lone surrogate and 0x110000 lies one past the last code point, 0x10FFFF. Each
    // turns into one U+FFFD, the bytes ef bf bd.
    const wchar_t bad[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
    EXPECT_EQ(WideToUtf8(bad), "\xef\xbf\xbd\xef\xbf\xbd");
}
