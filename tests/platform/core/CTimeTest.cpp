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
    EXPECT_GT(qr::core::Now(), 86400);
    setenv("SOURCE_DATE_EPOCH", "1766412000", 1);
}

TEST(CTime, FileTimeRoundTrip) {
    const FILETIME ft = TimeToFileTime(1766412000);
    EXPECT_EQ(FileTimeToTime(ft), 1766412000);
    EXPECT_EQ(CTime(ft).GetYear(), 2025);
}
