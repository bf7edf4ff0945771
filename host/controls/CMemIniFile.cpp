/*
 * Parses INI text into sections and entries kept in file order, answers typed lookups with
 * defaults, and writes everything back as text. Both the section list and the entry list of a
 * section have an index from folded name to position, so lookups ignore ASCII case and a removal
 * must rebuild the index. Reading passes each line to parseLine, which unescapes values; GetText
 * escapes them again. Comments are not stored, so reading and then writing a file drops them. A
 * bad line or value only adds a warning, while m_error reports a read or write that failed as a
 * whole.
 */
#include "host/controls/CMemIniFile.h"

#include "platform/os/AtomicFile.h"

#include <charconv>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only A to Z change; other bytes, such as those of UTF-8 letters, stay as they are, whatever the
// locale.
std::string fold(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// The parameter is unsigned so that bytes from 0x80 up do not turn negative and pass as control
// characters.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

const char kHex[] = "0123456789ABCDEF";

// Backslash, control characters and blanks at either end are escaped, so any
// byte string survives a write and a read.
std::string escape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // parseLine trims values, so a bare blank at either end would be lost; " a b" is written
        // as \x20a b, with the inner blank untouched.
        const bool edge = i == 0 || i + 1 == value.size();
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(c) || (c == ' ' && edge)) {
            out += "\\x";
            // High half first: byte 0x1F becomes \x1F.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// An unknown escape keeps its backslash, so a hand-typed "C:\data" reads as
// written.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash at the very end has nothing to escape and stays.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[i + 1];
        // An escaped backslash is consumed as a pair, so the n in \\n stays a letter and does not
        // become a newline.
        if (next == '\\' || next == 'n' || next == 'r' || next == 't') {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\\';
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 &&
                   hexDigit(text[i + 3]) >= 0) {
            // For example, \x41 gives 4 * 16 + 1 = 65, the letter A. The loop's own step adds the
            // fourth character to the three skipped here.
            out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
            i += 3;
        } else {
            // Only the backslash is taken; the next character gets its own turn.
            out += c;
        }
    }
    return out;
}

template <class T>
bool parseNumber(std::string_view text, T& value) {
    // from_chars accepts no plus sign, so it is removed here. Without the second test "+-5" would
    // then read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    // The whole text must be a number that fits T: "12px", an overflow, and a minus sign for an
    // unsigned type all fail.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseBool(std::string_view text, bool& value) {
    static const char* const kTrue[] = {"true", "1", "yes", "on"};
    static const char* const kFalse[] = {"false", "0", "no", "off"};
    const std::string folded = fold(text);
    for (const char* word : kTrue) {
        if (folded == word) {
            value = true;
            return true;
        }
    }
    for (const char* word : kFalse) {
        if (folded == word) {
            value = false;
            return true;
        }
    }
    return false;
}

} // namespace

// Accepts just the names that parseLine would read back unchanged. A key may not hold "=", where
// the line is split, nor start like a header or a comment; a section name may do both, since
// brackets enclose it.
bool CMemIniFile::IsValidName(std::string_view name, bool isKey) {
    if (name.empty() || isBlank(name.front()) || isBlank(name.back())) {
        return false;
    }
    for (char c : name) {
        if (isControl(static_cast<unsigned char>(c)) || (isKey && c == '=')) {
            return false;
        }
    }
    return !isKey || (name.front() != '[' && name.front() != ';' && name.front() != '#');
}

void CMemIniFile::RemoveAll() {
    m_sections.clear();
    m_sectionIndex.clear();
    m_warnings.clear();
    m_warningCount = 0;
}

void CMemIniFile::warn(std::string text) const {
    // The count goes on after the list is full, so it can exceed the number of warnings kept.
    ++m_warningCount;
    if (m_warnings.size() < kMaxWarnings) {
        m_warnings.push_back(std::move(text));
    }
}

bool CMemIniFile::ReadFile(const CString& path) {
    // ReadText clears again, but clearing here means that a file that cannot be read leaves no
    // sections of an earlier one behind.
    RemoveAll();
    m_error.Empty();
    std::string text;
    std::string error;
    if (!qr::os::ReadWholeFile(path.str(), text, error,
                               qr::os::ReadLimit{kMaxFileSize, "an INI file"})) {
        m_error = error;
        return false;
    }
    return ReadText(text, path);
}

bool CMemIniFile::ReadText(std::string_view text, const CString& sourceName) {
    RemoveAll();
    m_error.Empty();
    m_source = sourceName;
    // Text can also arrive here without passing through ReadFile, so the limit is checked again.
    if (text.size() > kMaxFileSize) {
        m_error.Format("Cannot read %s: more than %zu bytes", sourceName.GetString(), kMaxFileSize);
        return false;
    }
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        int line = 1;
        for (size_t i = 0; i < nul; ++i) {
            line += text[i] == '\n';
        }
        m_error.Format("Cannot read %s: line %d holds a NUL byte; this is not a text file",
                       sourceName.GetString(), line);
        return false;
    }
    Section* current = nullptr;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Without a further newline, end is npos and substr takes the rest, so an unfinished last
        // line is parsed too.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        parseLine(line, ++number, current);
    }
    return true;
}

// current is the section that keys join; it is null before the first header and after a malformed
// one. It carries over from line to line through the reference.
void CMemIniFile::parseLine(std::string_view raw, int number, Section*& current) {
    const std::string_view line = trim(raw);
    const std::string where = m_source.str() + ":" + std::to_string(number) + ": ";
    if (line.empty() || line.front() == ';' || line.front() == '#') {
        return;
    }
    if (line.front() == '[') {
        // A missing "]" and an empty "[]" both end up as an empty name and share one warning; "[ a
        // ]" names section a.
        const std::string_view name = line.size() > 1 && line.back() == ']'
                                          ? trim(line.substr(1, line.size() - 2))
                                          : std::string_view();
        if (name.empty()) {
            warn(where + "not a section header; the keys that follow are skipped");
            current = nullptr;
            return;
        }
        if (m_sectionIndex.count(fold(name)) != 0) {
            warn(where + "section [" + std::string(name) +
                 "] appears again; its keys join the first one");
        }
        // sectionFor may add an element to m_sections, so current is taken from its result and no
        // older pointer stays in use.
        current = &sectionFor(std::string(name));
        // 0 means no line yet; a repeated header keeps the line of the first.
        if (current->line == 0) {
            current->line = number;
        }
        return;
    }
    // The first "=" splits the line, so a=b=c has key a and value b=c.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || trim(line.substr(0, equals)).empty()) {
        warn(where + "not a \"key=value\" line; skipped");
        return;
    }
    if (current == nullptr) {
        warn(where + "key outside any section; skipped");
        return;
    }
    const std::string key(trim(line.substr(0, equals)));
    const std::string folded = fold(key);
    if (current->index.count(folded) != 0) {
        warn(where + "key " + key + " appears again in [" + current->name +
             "]; the first value is kept");
        return;
    }
    // The index entry must come before push_back, while size() is still the position the new entry
    // will get.
    current->index.emplace(folded, current->entries.size());
    // Trimming comes before unescaping; the other way round, blanks restored from \x20 would be
    // cut off again.
    current->entries.push_back({key, unescape(trim(line.substr(equals + 1))), number});
}

std::string CMemIniFile::GetText() const {
    std::string text;
    for (const Section& section : m_sections) {
        // An empty line separates sections, with none before the first.
        text += (text.empty() ? "[" : "\n[") + section.name + "]\n";
        for (const Entry& entry : section.entries) {
            text += entry.key + "=" + escape(entry.value) + "\n";
        }
    }
    return text;
}

bool CMemIniFile::WriteFile(const CString& path) const {
    std::string error;
    if (!qr::os::WriteFileAtomically(path.str(), GetText(), error)) {
        m_error = error;
        return false;
    }
    // Success also clears an error left by an earlier read or write.
    m_error.Empty();
    return true;
}

// The pointer is for immediate use: adding or removing a section can invalidate it.
const CMemIniFile::Section* CMemIniFile::findSection(const CString& section) const {
    const auto it = m_sectionIndex.find(fold(section.str()));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const CMemIniFile::Entry* CMemIniFile::findEntry(const CString& section, const CString& key) const {
    const Section* found = findSection(section);
    if (found == nullptr) {
        return nullptr;
    }
    const auto it = found->index.find(fold(key.str()));
    return it == found->index.end() ? nullptr : &found->entries[it->second];
}

CMemIniFile::Section& CMemIniFile::sectionFor(const std::string& name) {
    const auto [it, added] = m_sectionIndex.emplace(fold(name), m_sections.size());
    if (added) {
        m_sections.push_back({name, 0, {}, {}});
    }
    return m_sections[it->second];
}

// Needed after a removal: with section 1 of three gone, the former section 2 sits at position 1
// while the old index still says 2.
void CMemIniFile::reindexSections() {
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_sections.size(); ++i) {
        m_sectionIndex.emplace(fold(m_sections[i].name), i);
    }
}

void CMemIniFile::warnValue(const CString& section, const Entry& entry, const char* expected,
                            const std::string& def) const {
    warn(m_source.str() + ":" + std::to_string(entry.line) + ": [" + section.str() + "] " +
         entry.key + "=" + entry.value + " is not " + expected + "; " + def + " is used");
}

// False covers both a missing key and a malformed value, but only the malformed one adds a
// warning. In both cases value holds def.
template <class T, class Parse>
bool CMemIniFile::getTyped(const CString& section, const CString& key, T def, T& value, Parse parse,
                           const char* expected, const std::string& defText) const {
    value = def;
    const Entry* entry = findEntry(section, key);
    if (entry == nullptr) {
        return false;
    }
    if (!parse(entry->value, value)) {
        // A failed parse may already have stored something: "12px" sets 12 before the leftover
        // text is noticed.
        value = def;
        warnValue(section, *entry, expected, defText);
        return false;
    }
    return true;
}

bool CMemIniFile::GetBoolString(const CString& section, const CString& key, bool def,
                                bool& value) const {
    return getTyped(
        section, key, def, value,
        [](const std::string& text, bool& out) { return parseBool(text, out); }, "TRUE or FALSE",
        def ? "TRUE" : "FALSE");
}

bool CMemIniFile::GetIntString(const CString& section, const CString& key, int def,
                               int& value) const {
    return getTyped(
        section, key, def, value,
        [](const std::string& text, int& out) { return parseNumber(text, out); },
        "a whole number from -2147483648 to 2147483647", std::to_string(def));
}

bool CMemIniFile::GetLongString(const CString& section, const CString& key, LONG def,
                                LONG& value) const {
    // Binding value to an int& compiles only while LONG is the same type as int.
    return GetIntString(section, key, def, value);
}

bool CMemIniFile::GetDWORDString(const CString& section, const CString& key, DWORD def,
                                 DWORD& value) const {
    return getTyped(
        section, key, def, value,
        [](const std::string& text, DWORD& out) { return parseNumber(text, out); },
        "a whole number from 0 to 4294967295", std::to_string(def));
}

bool CMemIniFile::GetString(const CString& section, const CString& key, const CString& def,
                            CString& value) const {
    const Entry* entry = findEntry(section, key);
    // A key with an empty value counts as present: value becomes empty, def is ignored and the
    // result is true.
    value = entry ? CString(entry->value) : def;
    return entry != nullptr;
}

bool CMemIniFile::write(const CString& section, const CString& key, std::string value) {
    // Both names are checked before anything is created, so a refused key does not leave a new
    // empty section.
    if (!IsValidName(section.str(), false) || !IsValidName(key.str(), true)) {
        return false;
    }
    Section& target = sectionFor(section.str());
    const auto [it, added] = target.index.emplace(fold(key.str()), target.entries.size());
    if (added) {
        target.entries.push_back({key.str(), std::move(value), 0});
    } else {
        target.entries[it->second].value = std::move(value);
    }
    return true;
}

bool CMemIniFile::WriteBoolString(const CString& section, const CString& key, bool value) {
    // Both words are among those parseBool accepts in any case.
    return write(section, key, value ? "TRUE" : "FALSE");
}

bool CMemIniFile::WriteIntString(const CString& section, const CString& key, int value) {
    return write(section, key, std::to_string(value));
}

bool CMemIniFile::WriteLongString(const CString& section, const CString& key, LONG value) {
    return write(section, key, std::to_string(value));
}

bool CMemIniFile::WriteDWORDString(const CString& section, const CString& key, DWORD value) {
    return write(section, key, std::to_string(value));
}

bool CMemIniFile::WriteString(const CString& section, const CString& key, const CString& value) {
    return write(section, key, value.str());
}

bool CMemIniFile::RemoveValue(const CString& section, const CString& key) {
    const auto found = m_sectionIndex.find(fold(section.str()));
    if (found == m_sectionIndex.end()) {
        return false;
    }
    Section& target = m_sections[found->second];
    const auto it = target.index.find(fold(key.str()));
    if (it == target.index.end()) {
        return false;
    }
    // Later entries move down by one, so all positions are indexed anew. The section stays even
    // when this was its last entry.
    target.entries.erase(target.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    target.index.clear();
    for (size_t i = 0; i < target.entries.size(); ++i) {
        target.index.emplace(fold(target.entries[i].key), i);
    }
    return true;
}

bool CMemIniFile::RemoveSection(const CString& section) {
    const auto found = m_sectionIndex.find(fold(section.str()));
    if (found == m_sectionIndex.end()) {
        return false;
    }
    m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(found->second));
    reindexSections();
    return true;
}

bool CMemIniFile::HasSection(const CString& section) const {
    return findSection(section);
}

void CMemIniFile::GetSectionNames(CStringArray& names) const {
    names.RemoveAll();
    for (const Section& section : m_sections) {
        names.Add(section.name.c_str());
    }
}

int CMemIniFile::GetLine(const CString& section, const CString& key) const {
    // An empty key asks for the line of the section header. 0 means either not found or added by a
    // write rather than read from text.
    if (key.IsEmpty()) {
        const Section* found = findSection(section);
        return found ? found->line : 0;
    }
    const Entry* entry = findEntry(section, key);
    return entry ? entry->line : 0;
}

void CMemIniFile::GetKeyNames(const CString& section, CStringArray& names) const {
    // The list is emptied first, so an unknown section gives no names rather than the caller's old
    // ones.
    names.RemoveAll();
    if (const Section* found = findSection(section)) {
        for (const Entry& entry : found->entries) {
            names.Add(entry.key.c_str());
        }
    }
}
