// An application profile kept as an INI file: "[Section]" lines followed by
// "Entry=Value" lines. Reads see the file as it is on disk; every write
// re-reads the file under an exclusive lock, changes one entry and replaces
// the file atomically, so concurrent processes keep each other's entries.
// Comments and unknown lines are carried over unchanged.
#pragma once

#include <optional>
#include <string>

namespace qr::os {

class ProfileFile {
public:
    explicit ProfileFile(std::string path) : m_path(std::move(path)) {}

    // The profile of an application: "<name>.ini" in the configuration folder.
    static ProfileFile ForApplication(const std::string& applicationName);

    const std::string& Path() const { return m_path; }

    // Entry names and section names compare without regard to case.
    std::optional<std::string> GetString(const std::string& section,
                                         const std::string& entry) const;
    // The entry's leading decimal number (0 when it has none); fallback when
    // the entry is missing.
    int GetInt(const std::string& section, const std::string& entry, int fallback) const;

    // False with error set when the file cannot be written; the old file is kept.
    bool WriteString(const std::string& section, const std::string& entry, const std::string& value,
                     std::string& error);
    bool WriteInt(const std::string& section, const std::string& entry, int value,
                  std::string& error);
    bool DeleteEntry(const std::string& section, const std::string& entry, std::string& error);
    bool DeleteSection(const std::string& section, std::string& error);

private:
    std::string m_path;
};

} // namespace qr::os
