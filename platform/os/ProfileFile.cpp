/*
 * Reads and edits INI files as a list of lines, so comments, blank lines and the order of entries
 * survive an edit. Lookups parse the file afresh on each call and take no lock, since a write
 * replaces the file in one step. Each edit goes through one routine that locks, reads, applies a
 * change to the lines and writes them back only if the change reports that it did something.
 * Section and entry names match without regard to case.
 */
#include "platform/os/ProfileFile.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/ConfigFolder.h"
#include "platform/os/FileLock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace qr::os {

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// The file as lines, each knowing the section it sits in; a line that is
// not an entry keeps an empty key and is written back as it was.
struct Line {
    // For a header, the section it opens; "" for lines before the first header.
    std::string section;
    std::string key;
    std::string text;
    bool header = false;
};

std::vector<Line> parse(std::string_view content) {
    std::vector<Line> lines;
    std::string section;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view raw = content.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        const std::string_view body = trim(raw);
        // Starts as a line that is no entry, in the current section; the branches below turn it
        // into a header or give it a key. The text loses its line ending, which update adds again
        // as "\n".
        Line line{section, "", std::string(raw), false};
        if (body.size() >= 2 && body.front() == '[' && body.back() == ']') {
            // Changes the current section for the lines that follow: "[ Print ]" opens "Print".
            section = std::string(trim(body.substr(1, body.size() - 2)));
            line = Line{section, "", std::string(raw), true};
        } else if (const size_t eq = body.find('=');
                   eq != std::string_view::npos && body[0] != ';' && body[0] != '#') {
            // The first '=' divides the line, and valueOf looks for the same one: "a = b=c" has
            // key "a" and value "b=c".
            line.key = std::string(trim(body.substr(0, eq)));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string valueOf(const Line& line) {
    return std::string(trim(std::string_view(line.text).substr(line.text.find('=') + 1)));
}

std::vector<Line> read(const std::string& path) {
    std::string content;
    std::string ignored; // a missing file is an empty profile
    if (!ReadWholeFile(path, content, ignored)) {
        return {};
    }
    return parse(content);
}

// Accepts names that parse would give back unchanged: it trims names, so one with outer spaces
// would never be found again, and an empty key marks a line that is no entry.
bool validName(const std::string& name) {
    return !name.empty() && name.find_first_of("\r\n[]=") == std::string::npos &&
           trim(name) == name;
}

// Runs one edit under a lock held from before the read until after the write, so two writers
// cannot lose each other's changes. The lock sits on a separate ".lock" file because the write
// puts a new file in the profile's place, and a lock on the old one would not stop a writer that
// opens the new one.
bool update(const std::string& path, const std::function<bool(std::vector<Line>&)>& change,
            std::string& error) {
    FileLock lock;
    if (!lock.Acquire(path + ".lock", error)) {
        return false;
    }
    // A profile that is there but cannot be read is not an empty one:
    // writing would replace every entry it holds.
    std::string content;
    std::string readError;
    if (!ReadWholeFile(path, content, readError)) {
        std::error_code ec;
        // Only a file known to be missing passes as empty. An error from exists itself leaves that
        // open, so it refuses the edit as well.
        if (std::filesystem::exists(path, ec) || ec) {
            error = readError;
            return false;
        }
        content.clear();
    }
    std::vector<Line> lines = parse(content);
    if (!change(lines)) {
        // Leaves the file untouched; a deletion that matches nothing does not create one either.
        return true; // nothing to change
    }
    content.clear();
    for (const Line& line : lines) {
        content += line.text + "\n";
    }
    return WriteFileAtomically(path, content, error);
}

} // namespace

ProfileFile ProfileFile::ForApplication(const std::string& applicationName) {
    return ProfileFile(ConfigFile(applicationName + ".ini"));
}

std::optional<std::string> ProfileFile::GetString(const std::string& section,
                                                  const std::string& entry) const {
    for (const Line& line : read(m_path)) {
        // The first match in file order wins when an entry occurs twice. The key test skips
        // headers, comments and blank lines.
        if (!line.key.empty() && equalNoCase(line.section, section) &&
            equalNoCase(line.key, entry)) {
            return valueOf(line);
        }
    }
    return std::nullopt;
}

int ProfileFile::GetInt(const std::string& section, const std::string& entry, int fallback) const {
    const std::optional<std::string> text = GetString(section, entry);
    if (!text) {
        return fallback;
    }
    // Takes the leading number and ignores the rest: "12abc" gives 12, and text without a number
    // gives 0, not the fallback, which is for a missing entry. Values outside the range of int are
    // clamped to its ends.
    const long value = std::strtol(text->c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

bool ProfileFile::WriteString(const std::string& section, const std::string& entry,
                              const std::string& value, std::string& error) {
    // Checked before the lock is taken. A line break in the value would split the entry into two
    // lines.
    if (!validName(section) || !validName(entry) ||
        value.find_first_of("\r\n") != std::string::npos) {
        error = "Cannot write " + m_path + ": section [" + section + "] entry \"" + entry +
                "\" has a name or value that an INI file cannot hold";
        return false;
    }
    return update(
        m_path,
        [&](std::vector<Line>& lines) {
            const std::string text = entry + "=" + value;
            // Index of the section's last header or entry; lines.size() means the section was not
            // found. Comments and blank lines do not count, so a new entry goes ahead of those
            // that end the section: with "[A]", "x=1", "" and "[B]" it is 1, and the entry is
            // inserted at 2.
            size_t lastOfSection = lines.size();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!equalNoCase(lines[i].section, section) ||
                    (lines[i].key.empty() && !lines[i].header)) {
                    continue;
                }
                lastOfSection = i;
                if (equalNoCase(lines[i].key, entry)) {
                    if (valueOf(lines[i]) == value) {
                        // The same value is already there, so update skips the write.
                        return false;
                    }
                    lines[i].text = text;
                    return true;
                }
            }
            // A new section goes to the end of the file, header first.
            if (lastOfSection == lines.size()) {
                lines.push_back(Line{section, "", "[" + section + "]", true});
                lines.push_back(Line{section, entry, text, false});
            } else {
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastOfSection) + 1,
                             Line{section, entry, text, false});
            }
            return true;
        },
        error);
}

bool ProfileFile::WriteInt(const std::string& section, const std::string& entry, int value,
                           std::string& error) {
    return WriteString(section, entry, std::to_string(value), error);
}

bool ProfileFile::DeleteEntry(const std::string& section, const std::string& entry,
                              std::string& error) {
    return update(
        m_path,
        [&](std::vector<Line>& lines) {
            // Removes every duplicate: were only the first erased, GetString would find the next
            // one.
            return std::erase_if(lines, [&](const Line& line) {
                       return !line.key.empty() && equalNoCase(line.section, section) &&
                              equalNoCase(line.key, entry);
                   }) > 0;
        },
        error);
}

bool ProfileFile::DeleteSection(const std::string& section, std::string& error) {
    return update(
        m_path,
        [&](std::vector<Line>& lines) {
            // Takes out headers and entries, also where the section occurs more than once in the
            // file. Its comments and blank lines stay, and on the next parse belong to whatever
            // section comes before them.
            return std::erase_if(lines, [&](const Line& line) {
                       return equalNoCase(line.section, section) &&
                              (line.header || !line.key.empty());
                   }) > 0;
        },
        error);
}

} // namespace qr::os
