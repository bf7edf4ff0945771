/*
 * Implements the string operations on top of a std::string. Null text is treated as empty text or
 * as nothing to do, and clampIndex forces counts and insertion points into range, so that the
 * cutting and editing calls need no range checks by the caller. Searches turn npos into -1. The
 * formatting calls all run through FormatV, and the raw buffer calls let outside code write into
 * the storage directly, after which ReleaseBuffer must set the length again.
 */
#include "platform/core/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr const char* kWhitespace = " \t\r\n\v\f";

// Maps an index to 0..size: with size 5, -3 gives 0 and 9 gives 5.
size_t clampIndex(int index, size_t size) {
    if (index < 0) {
        return 0;
    }
    return std::min(static_cast<size_t>(index), size);
}
} // namespace

// Copies exactly length bytes, NULs included, so text must have that many readable. A negative
// length counts as 0.
CString::CString(const char* text, int length)
    : m_str(text ? std::string(text, static_cast<size_t>(std::max(length, 0))) : std::string()) {
}

CString::CString(char ch, int repeat) : m_str(static_cast<size_t>(std::max(repeat, 0)), ch) {
}

CString& CString::operator=(const char* text) {
    m_str = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text) {
        m_str += text;
    }
    return *this;
}

CString& CString::operator+=(char ch) {
    m_str.push_back(ch);
    return *this;
}

void CString::Append(const char* text, int length) {
    if (text && length > 0) {
        m_str.append(text, static_cast<size_t>(length));
    }
}

// Builds the result outside m_str and assigns it last, so the arguments may point into this
// string's own text.
void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf uses up its va_list, so it gets a copy and args stays fresh for a second
    // pass.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative result is a formatting error and leaves the string empty.
    if (needed < 0) {
        m_str.clear();
        return;
    }
    // The terminating NUL needs a place too: 255 characters fit in the 256-byte buffer, 256 do
    // not.
    if (static_cast<size_t>(needed) < sizeof small) {
        m_str.assign(small, static_cast<size_t>(needed));
        return;
    }
    // For 300 characters this allocates 301 so that vsnprintf can write its NUL, then cuts back to
    // 300.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    m_str = std::move(out);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    // Formatting into a separate string keeps the present content, and a formatting error appends
    // nothing.
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_str += tail.m_str;
}

int CString::Compare(const char* text) const {
    // strcmp stops at the first NUL, so text behind an embedded NUL does not take part.
    return std::strcmp(m_str.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const {
    return strcasecmp(m_str.c_str(), text ? text : "");
}

int CString::Find(char ch, int start) const {
    // A start equal to the length is allowed. It finds no character, but an empty search text
    // matches there.
    if (start < 0 || static_cast<size_t>(start) > m_str.size()) {
        return -1;
    }
    const size_t at = m_str.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const {
    if (!text || start < 0 || static_cast<size_t>(start) > m_str.size()) {
        return -1;
    }
    const size_t at = m_str.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
    const size_t at = m_str.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* chars) const {
    const size_t at = m_str.find_first_of(chars ? chars : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    return CString(m_str.substr(0, clampIndex(count, m_str.size())));
}

CString CString::Right(int count) const {
    // Right(3) of "report" has n = 3 and cuts from 6 - 3, giving "ort".
    const size_t n = clampIndex(count, m_str.size());
    return CString(m_str.substr(m_str.size() - n));
}

CString CString::Mid(int first) const {
    return CString(m_str.substr(clampIndex(first, m_str.size())));
}

CString CString::Mid(int first, int count) const {
    const size_t from = clampIndex(first, m_str.size());
    // The count is clamped to what is left after from: Mid(4, 10) of "abcdef" takes 2 characters,
    // "ef".
    return CString(m_str.substr(from, clampIndex(count, m_str.size() - from)));
}

CString CString::SpanIncluding(const char* chars) const {
    // When every character is in the set, end is npos and substr returns the whole string.
    const size_t end = m_str.find_first_not_of(chars ? chars : "");
    return CString(m_str.substr(0, end));
}

CString CString::SpanExcluding(const char* chars) const {
    const size_t end = m_str.find_first_of(chars ? chars : "");
    return CString(m_str.substr(0, end));
}

// Runs of delimiters are skipped, so no empty tokens come out. With "a,,b" and ",", start 0 yields
// "a" and sets start to 2; the next call yields "b" and sets it to 5; the third finds nothing,
// sets -1 and returns an empty string. A caller should test start, not the token, to see the end.
CString CString::Tokenize(const char* delims, int& start) const {
    if (start < 0) {
        return CString();
    }
    const char* set = delims ? delims : "";
    size_t from = m_str.find_first_not_of(set, static_cast<size_t>(start));
    if (from == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t to = m_str.find_first_of(set, from);
    if (to == std::string::npos) {
        to = m_str.size();
    }
    // Steps over the delimiter. After the last token this is one past the length, where the next
    // search finds nothing.
    start = static_cast<int>(std::min(to + 1, m_str.size() + 1));
    return CString(m_str.substr(from, to - from));
}

CString& CString::MakeUpper() {
    for (char& c : m_str) {
        // The cast matters because toupper is undefined for negative values, which bytes above 127
        // have where char is signed.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_str) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::Trim() {
    return Trim(kWhitespace);
}
CString& CString::TrimLeft() {
    return TrimLeft(kWhitespace);
}
CString& CString::TrimRight() {
    return TrimRight(kWhitespace);
}

CString& CString::Trim(const char* chars) {
    // Cutting the right end first leaves fewer characters to move when the left end is erased.
    TrimRight(chars);
    return TrimLeft(chars);
}

CString& CString::TrimLeft(const char* chars) {
    const size_t from = m_str.find_first_not_of(chars ? chars : "");
    // npos means that all characters are to be trimmed, so the whole string goes. An empty set
    // matches at 0 and removes nothing.
    m_str.erase(0, from == std::string::npos ? m_str.size() : from);
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    const size_t last = m_str.find_last_not_of(chars ? chars : "");
    // last is the final character to keep, so erasing starts one behind it.
    m_str.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Replace(char from, char to) {
    int count = 0;
    for (char& c : m_str) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to) {
    // An empty search text would match at every position without moving on, so it is refused.
    if (!from || !*from) {
        return 0;
    }
    const std::string needle(from);
    const std::string replacement(to ? to : "");
    int count = 0;
    std::string out;
    size_t pos = 0;
    // The search resumes behind each match in the old text, so replacements are not searched again
    // and matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
    for (size_t at = m_str.find(needle); at != std::string::npos; at = m_str.find(needle, pos)) {
        out.append(m_str, pos, at - pos);
        out += replacement;
        pos = at + needle.size();
        ++count;
    }
    if (count > 0) {
        out.append(m_str, pos, std::string::npos);
        m_str = std::move(out);
    }
    return count;
}

int CString::Remove(char ch) {
    const size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char ch) {
    m_str.insert(clampIndex(index, m_str.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    m_str.insert(clampIndex(index, m_str.size()), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    const size_t from = clampIndex(index, m_str.size());
    m_str.erase(from, clampIndex(count, m_str.size() - from));
    return GetLength();
}

void CString::Truncate(int length) {
    // The clamp means that this can shorten the string but never lengthen it.
    m_str.resize(clampIndex(length, m_str.size()));
}

// Growing pads with NULs and changes GetLength at once, until ReleaseBuffer sets the real length.
// The pointer must not be used after a call that changes the string's size.
char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) {
        m_str.resize(static_cast<size_t>(minLength));
    }
    return m_str.data();
}

char* CString::GetBufferSetLength(int length) {
    m_str.resize(static_cast<size_t>(std::max(length, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // After "ab" is written with a NUL into a 10-character buffer, this cuts the length from
        // 10 to 2.
        m_str.resize(std::strlen(m_str.c_str()));
    } else {
        m_str.resize(static_cast<size_t>(newLength));
    }
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.m_str + b.m_str);
}
CString operator+(const CString& a, const char* b) {
    return CString(a.m_str + (b ? b : ""));
}
CString operator+(const char* a, const CString& b) {
    return CString((a ? a : "") + b.m_str);
}
CString operator+(const CString& a, char b) {
    return CString(a.m_str + b);
}
