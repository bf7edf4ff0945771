// An INI file held in memory: named sections, in the order they were first
// read or written, each holding keys in the same kind of order, with typed
// get and write operations. The text form is described in docs/ini-format.md:
// section and key names compare without regard to ASCII letter case, values
// escape control characters and backslashes, bytes are kept as they are.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CMemIniFile : public CObject {
public:
    // Larger files are refused: a report format is a few tens of kilobytes.
    static constexpr size_t kMaxFileSize = 16u << 20;
    // At most this many problems are kept; the rest are only counted.
    static constexpr size_t kMaxWarnings = 100;

    CMemIniFile() = default;

    // Replaces the content with the file's. False when the file cannot be
    // read, is not a regular file, is larger than kMaxFileSize or holds a NUL
    // byte; the object is then empty and GetErrorText says why.
    bool ReadFile(const CString& path);
    // Replaces the file with the content in one step; a failed write keeps
    // the old file whole and GetErrorText says why.
    bool WriteFile(const CString& path) const;

    // The same parse as ReadFile, from text; sourceName prefixes messages.
    bool ReadText(std::string_view text, const CString& sourceName);
    std::string GetText() const;

    // The last ReadFile/WriteFile failure, naming the file.
    const CString& GetErrorText() const { return m_error; }
    // Lines that were skipped and values that could not be used, each as
    // "file:line: what". Values are checked when they are read, so typed get
    // operations add to this list.
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }
    size_t GetWarningCount() const { return m_warningCount; }

    // Typed reads: value receives the stored value and the result is true, or
    // value receives def and the result is false when the key is missing or
    // its text is not of the type.
    bool GetBoolString(const CString& section, const CString& key, bool def, bool& value) const;
    bool GetIntString(const CString& section, const CString& key, int def, int& value) const;
    bool GetLongString(const CString& section, const CString& key, LONG def, LONG& value) const;
    bool GetDWORDString(const CString& section, const CString& key, DWORD def, DWORD& value) const;
    // True when the key exists (value is then its text, else def).
    bool GetString(const CString& section, const CString& key, const CString& def,
                   CString& value) const;

    // Typed writes: replace the key's value where it stands, or append the key
    // to its section (and the section to the file). False, with nothing
    // changed, for a name that the text form cannot hold (see IsValidName).
    bool WriteBoolString(const CString& section, const CString& key, bool value);
    bool WriteIntString(const CString& section, const CString& key, int value);
    bool WriteLongString(const CString& section, const CString& key, LONG value);
    bool WriteDWORDString(const CString& section, const CString& key, DWORD value);
    bool WriteString(const CString& section, const CString& key, const CString& value);

    // False when there was nothing to remove.
    bool RemoveValue(const CString& section, const CString& key);
    bool RemoveSection(const CString& section);
    void RemoveAll();

    bool HasSection(const CString& section) const;
    void GetSectionNames(CStringArray& names) const;
    void GetKeyNames(const CString& section, CStringArray& names) const;
    // The line a key was read from or, for an empty key, the line of the
    // section's first header; 0 when missing or written in memory.
    int GetLine(const CString& section, const CString& key) const;

    // Section names must be non-empty, without control characters and without
    // surrounding blanks; key names also without "=" and not starting with
    // "[", ";" or "#".
    static bool IsValidName(std::string_view name, bool isKey);

private:
    struct Entry {
        std::string key;
        std::string value;
        int line = 0; // 0 when written in memory
    };
    struct Section {
        std::string name;
        int line = 0; // of the first header; 0 when written in memory
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index; // folded key -> entry
    };

    const Section* findSection(const CString& section) const;
    const Entry* findEntry(const CString& section, const CString& key) const;
    Section& sectionFor(const std::string& name);
    bool write(const CString& section, const CString& key, std::string value);
    void reindexSections();
    void warn(std::string text) const;
    // A stored value read with parse; the default (and a warning naming the
    // expected form) when the key is missing or the value does not parse.
    template <class T, class Parse>
    bool getTyped(const CString& section, const CString& key, T def, T& value, Parse parse,
                  const char* expected, const std::string& defText) const;
    void warnValue(const CString& section, const Entry& entry, const char* expected,
                   const std::string& def) const;
    void parseLine(std::string_view line, int number, Section*& current);

    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_sectionIndex; // folded name -> section
    CString m_source;
    mutable CString m_error;
    mutable std::vector<std::string> m_warnings;
    mutable size_t m_warningCount = 0;
};
