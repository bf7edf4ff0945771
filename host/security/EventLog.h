// The security event log: one line per event, appended to
// "security-events.log" in the configuration folder. Fields are separated
// by tabs; tabs, line breaks and backslashes inside a field are written as
// \t, \n, \r and \\ so that every event stays on one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qr::security {

std::string EventLogPath();

// A field of a log line with its tabs, line breaks and backslashes escaped.
std::string EscapeLogField(const std::string& text);

// Wide text (UTF-32 code points) as UTF-8; bad code points become U+FFFD.
std::string WideToUtf8(const wchar_t* text);
// UTF-8 as wide text, for the log's texts; a byte that starts no whole,
// shortest-form sequence of a code point becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

// Appends one line made of the fields to the log at path, under a lock and
// by replacing the file in one step, so concurrent writers keep each other's
// lines and a failed write leaves the old log whole. False with error set.
bool AppendLogLine(const std::string& path, const std::vector<std::string>& fields,
                   std::string& error);

} // namespace qr::security
