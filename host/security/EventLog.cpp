/*
 * Keeps the event log by rewriting the whole file: AppendLogLine takes a lock, reads the present
 * log, adds one escaped line and writes the result back in one step. EscapeLogField is what lets
 * tabs and line feeds serve as separators. The two converters take one code point per wchar_t and
 * put U+FFFD for bad input instead of failing.
 */
#include "host/security/EventLog.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/ConfigFolder.h"
#include "platform/os/FileLock.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qr::security {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives E2 82 AC: 2 from the top bits, then 02 and 2C, six bits each.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string EventLogPath() {
    return os::ConfigFile("security-events.log");
}

std::string EscapeLogField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        // Without this, a backslash followed by t in a field would look the same as an escaped
        // tab.
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) {
        appendUtf8(out, static_cast<char32_t>(*p));
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80       ? 1
                              : lead >> 5 == 6  ? 2
                              : lead >> 4 == 14 ? 3
                              : lead >> 3 == 30 ? 4
                                                : 0;
        // The mask keeps the lead byte's own bits: 0x1f for length 2, 0x0f for 3, 0x07 for 4.
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        size_t n = 1;
        while (length > 1 && n < length && i + n < text.size() &&
               (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) {
            c = c << 6 | (static_cast<unsigned char>(text[i + n]) & 0x3f);
            ++n;
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool whole = length != 0 && n == length && c >= kSmallest[length] && c <= 0x10ffff &&
                           !(c >= 0xd800 && c <= 0xdfff);
        out += static_cast<wchar_t>(whole ? c : 0xfffd);
        // A bad sequence moves on by one byte, so E2 82 41 gives U+FFFD twice and then A.
        i += whole ? length : 1;
    }
    return out;
}

bool AppendLogLine(const std::string& path, const std::vector<std::string>& fields,
                   std::string& error) {
    // Held until the return, so that no other holder of the lock can write between the read and
    // the replacement.
    os::FileLock lock;
    if (!lock.Acquire(path + ".lock", error)) {
        return false;
    }
    std::string content;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!os::ReadWholeFile(path, content, error)) {
            return false; // never replace a log that exists but cannot be read
        }
    } else if (errno != ENOENT) {
        error = "Cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Closes an unfinished last line, which would otherwise run into the new event.
    if (!content.empty() && content.back() != '\n') {
        content += '\n';
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        content.append(i ? "\t" : "").append(EscapeLogField(fields[i]));
    }
    content += '\n';
    return os::WriteFileAtomically(path, content, error);
}

} // namespace qr::security
