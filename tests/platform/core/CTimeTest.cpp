/*
 * Checks date formatting, the conversion between time_t and FILETIME, and the SOURCE_DATE_EPOCH
 * variable that can pin the clock. Now() reads the variable at each call, so the tests steer it
 * with setenv.
 */
#include "platform/core/CTime.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(CTime, LongDateAndZoneOffset) {
    // The test environment runs in UTC.
    const CTime t(static_cast<std::time_t>(1766412000)); // 2025-12-22 14:00:00 UTC
    EXPECT_EQ(t.Format("%#c %z"), "Monday, December 22, 2025 14:00:00 +0000");
    EXPECT_EQ(t.Format("%d %b %Y %H:%M:%S"), "22 Dec 2025 14:00:00");
}

TEST(CTime, SourceDateEpochPinsTheClock) {
    setenv("SOURCE_DATE_EPOCH", "86400", 1);
    EXPECT_EQ(qr::core::Now(), 86400);
    setenv("SOURCE_DATE_EPOCH", "not a number", 1);
    // Text that is not a number is ignored, so the real clock answers, which is far beyond one day
    // after 1970.
    EXPECT_GT(qr::core::Now(), 86400);
    setenv("SOURCE_DATE_EPOCH", "253402300800", 1);
    EXPECT_LT(qr::core::Now(), qr::core::kLastPinnableTime) << "the system clock";
    // The variable outlives the test within this process, so it is left at a valid time.
    setenv("SOURCE_DATE_EPOCH", "1766412000", 1);
}

TEST(CTime, SourceDateEpochIsSecondsUpToTheLastFourDigitYear) {
    const struct {
        const char* text;
        bool pins;
        std::time_t time;
    } cases[] = {
        {"0", true, 0},
        {"1766412000", true, 1766412000},
        {"253402300799", true, 253402300799}, // 9999-12-31 23:59:59 UTC
        {"253402300800", false, 0},           // year 10000
        {"99999999999999999999", false, 0},
        {"-1", false, 0},
        {"12abc", false, 0},
        {"not a number", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a parser that reports success without storing
        // a time is caught.
        std::time_t time = -1;
        EXPECT_EQ(qr::core::ParseSourceDateEpoch(c.text, time), c.pins) << c.text;
        if (c.pins) {
            EXPECT_EQ(time, c.time) << c.text;
        }
    }
    // The last second that pins still has its four-digit year.
    EXPECT_EQ(CTime(qr::core::kLastPinnableTime).FormatGmt("%Y-%m-%d %H:%M:%S"),
              "9999-12-31 23:59:59");
}

TEST(CTime, FileTimeRoundTrip) {
    const FILETIME ft = TimeToFileTime(1766412000);
    EXPECT_EQ(FileTimeToTime(ft), 1766412000);
    EXPECT_EQ(CTime(ft).GetYear(), 2025);
}
