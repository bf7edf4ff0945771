/*
 * Converts between time_t, calendar fields, FILETIME and text, and supplies the current time. Now
 * lets the SOURCE_DATE_EPOCH environment variable replace the clock, which makes output that shows
 * dates reproducible. Both CTime formatters go through FormatTime, which rewrites a few directives
 * before strftime sees them, and differ only in using local time or UTC.
 */
#include "platform/core/CTime.h"

#include "platform/core/TerminalText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000LL;

// Uses the reentrant _r variants, which fill the caller's tm instead of a shared static one.
std::tm breakDown(std::time_t t, bool utc) {
    std::tm tm{};
    if (utc) {
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    return tm;
}
} // namespace

namespace qr::core {

bool ParseSourceDateEpoch(const char* text, std::time_t& time) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // errno catches overflow, end == text catches input without digits, and *end catches trailing
    // characters such as the "s" in "12s". On failure the caller's time is left untouched.
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > kLastPinnableTime) {
        return false;
    }
    time = static_cast<std::time_t>(value);
    return true;
}

// An unset or empty variable means the real clock, and so does an unusable one, after a warning.
std::time_t Now() {
    const char* pinned = std::getenv("SOURCE_DATE_EPOCH");
    if (!pinned || !*pinned) {
        return std::time(nullptr);
    }
    if (std::time_t time = 0; ParseSourceDateEpoch(pinned, time)) {
        return time;
    }
    // Every page and date asks for the time; one warning is enough.
    static std::once_flag warned;
    std::call_once(warned, [pinned] {
        std::fprintf(stderr,
                     "quanreport: warning: SOURCE_DATE_EPOCH \"%s\" is not a number of seconds "
                     "from 1970 to the end of 9999; the clock is not pinned\n",
                     EscapeControls(pinned).c_str());
    });
    return std::time(nullptr);
}

std::string FormatTime(std::time_t t, const char* format, bool utc) {
    const std::tm tm = breakDown(t, utc);
    // Expand the framework's additions into plain strftime directives first.
    std::string expanded;
    for (const char* p = format; *p; ++p) {
        // "%#c" and "%#x" ask for the long forms, which are spelled out here with standard
        // directives.
        if (p[0] == '%' && p[1] == '#' && p[2] == 'c') {
            expanded += "%A, %B %d, %Y %H:%M:%S";
            p += 2;
        } else if (p[0] == '%' && p[1] == '#' && p[2] == 'x') {
            expanded += "%A, %B %d, %Y";
            p += 2;
        } else if (p[0] == '%' && p[1] == 'z' && utc) {
            // UTC has a fixed offset, so it is written as plain text.
            expanded += "+0000";
            p += 1;
        } else if (p[0] == '%' && p[1] != '\0') {
            // Both characters are copied together so that an escaped percent stays whole: in
            // "%%#c" the second % must not start a "%#c".
            expanded += p[0];
            expanded += p[1];
            ++p;
        } else {
            expanded += *p;
        }
    }
    char buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // strftime returns 0 when the text does not fit in the buffer, so an overlong result comes
    // back as an empty string.
    const size_t n = std::strftime(buffer, sizeof buffer, expanded.c_str(), &tm);
#pragma GCC diagnostic pop
    return std::string(buffer, n);
}

} // namespace qr::core

CTime::CTime(const FILETIME& ft) : m_time(FileTimeToTime(ft)) {
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies on that date. mktime also normalizes
    // fields, so month 13 becomes January of the next year.
    tm.tm_isdst = -1;
    m_time = std::mktime(&tm);
}

std::tm CTime::local() const {
    return breakDown(m_time, false);
}

CString CTime::Format(const char* format) const {
    return CString(qr::core::FormatTime(m_time, format, false));
}

CString CTime::FormatGmt(const char* format) const {
    return CString(qr::core::FormatTime(m_time, format, true));
}

FILETIME TimeToFileTime(std::time_t t) {
    // One second is 10,000,000 ticks. Time 0 gives exactly the epoch offset, whose halves are
    // 0x019DB1DE (high) and 0xD53E8000 (low).
    const std::int64_t ticks = static_cast<std::int64_t>(t) * 10000000LL + kFileTimeEpochOffset;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>((ticks >> 32) & 0xFFFFFFFF);
    return ft;
}

std::time_t FileTimeToTime(const FILETIME& ft) {
    const std::int64_t ticks =
        (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // The division drops fractions of a second: 15,000,000 ticks past 1970 give 1.
    return static_cast<std::time_t>((ticks - kFileTimeEpochOffset) / 10000000LL);
}
