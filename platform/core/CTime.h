// Times in seconds since 1970 and their text forms. The current time comes
// from qr::core::Now(), which honours SOURCE_DATE_EPOCH so output can be
// reproduced.
#pragma once

#include "platform/core/CString.h"

#include <ctime>

namespace qr::core {
// 9999-12-31 23:59:59 UTC: dates beyond it have no four-digit year, which
// PDF dates and the page header's "Printed:" need.
constexpr std::time_t kLastPinnableTime = 253402300799;
// SOURCE_DATE_EPOCH's value: a number of seconds from 0 to kLastPinnableTime.
bool ParseSourceDateEpoch(const char* text, std::time_t& time);
// The current time; SOURCE_DATE_EPOCH, when set, pins it. A value that is no
// such number is refused with a warning on standard error (once) and the
// system clock is used.
std::time_t Now();
// strftime with two additions: "%#c" is the long date and time
// ("Tuesday, December 22, 2026 14:19:20") and "%z" the zone offset ("+0100").
std::string FormatTime(std::time_t t, const char* format, bool utc = false);
} // namespace qr::core

class CTime {
public:
    CTime() = default;
    CTime(std::time_t t) : m_time(t) {} // NOLINT
    CTime(const FILETIME& ft);          // NOLINT
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime() { return CTime(qr::core::Now()); }

    std::time_t GetTime() const { return m_time; }
    int GetYear() const { return local().tm_year + 1900; }
    int GetMonth() const { return local().tm_mon + 1; }
    int GetDay() const { return local().tm_mday; }
    int GetHour() const { return local().tm_hour; }
    int GetMinute() const { return local().tm_min; }
    int GetSecond() const { return local().tm_sec; }

    // Local time in the given strftime format (with the additions above).
    CString Format(const char* format) const;
    CString FormatGmt(const char* format) const;

    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    std::tm local() const;
    std::time_t m_time = 0;
};

// FILETIME <-> seconds since 1970.
FILETIME TimeToFileTime(std::time_t t);
std::time_t FileTimeToTime(const FILETIME& ft);
