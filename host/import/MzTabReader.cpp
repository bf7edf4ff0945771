/*
 * Turns tab-separated mzTab-M text into calls on a handler, one line at a time. ReadText and
 * ReadFile cut their input at line breaks and pass each line to line(), which counts it, checks
 * its text, splits it and picks metadata(), header() or row() by the prefix; finish() then checks
 * what is only known at the end. The fields are views into the caller's text or the read buffer,
 * so a handler has to copy what it keeps. A false stops the read at once, when earlier lines have
 * already reached the handler. Counters and section state are not reset, so one reader serves one
 * file.
 */
#include "host/import/MzTabReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

namespace qr::import {

namespace {

constexpr size_t kReadBlock = 4u << 20;

// Spreadsheets save trailing tabs after a line's last value.
void dropTrailingEmpty(std::vector<std::string_view>& fields, size_t keep) {
    // Stops at keep even if the fields before it are empty. A trailing field that holds text is
    // left in place, so the callers still see it as a wrong field count.
    while (fields.size() > keep && fields.back().empty()) {
        fields.pop_back();
    }
}

// A text with n tabs gives n + 1 fields, empty ones included: "a", tab, tab, "b" gives "a", "" and
// "b". Even an empty text gives one empty field, so fields[0] exists after every call.
void split(std::string_view text, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return;
        }
        fields.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
}

// The position of the first byte that is not part of well-formed UTF-8
// (no overlong forms, surrogates or values past U+10FFFF), or npos.
size_t invalidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    // Eight bytes at a time while they are ASCII, as nearly all of a file is.
    for (uint64_t word = 0; i + 8 <= n; i += 8) {
        // memcpy reads the word at any alignment. The mask tests the top bit of all eight bytes,
        // whatever their order; when one is set, i still points at the start of the word and the
        // loop below goes on from there byte by byte.
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) {
            break;
        }
    }
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // The range of the second byte depends on the lead byte: E0 80 and F0 80 would start
        // overlong forms, ED A0 a surrogate and F4 90 a value past the last code point. C0, C1, F5
        // and above, and a continuation byte without a lead, fit no branch below and are refused
        // at once.
        unsigned low = 0x80, high = 0xBF;
        if (p[i] >= 0xC2 && p[i] <= 0xDF) {
            length = 2;
        } else if (p[i] >= 0xE0 && p[i] <= 0xEF) {
            length = 3;
            low = p[i] == 0xE0 ? 0xA0 : 0x80;
            high = p[i] == 0xED ? 0x9F : 0xBF;
        } else if (p[i] >= 0xF0 && p[i] <= 0xF4) {
            length = 4;
            low = p[i] == 0xF0 ? 0x90 : 0x80;
            high = p[i] == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // The length test has to come first: it keeps p[i + 1] and the loop below inside the text
        // when the line ends within a sequence.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) {
            return i;
        }
        for (size_t k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                return i;
            }
        }
        i += length;
    }
    return std::string_view::npos;
}

} // namespace

const char* HeaderPrefix(MzTabSection section) {
    // Indexed by the enum's value, so the order here and in RowPrefix has to follow MzTabSection.
    static const char* const kPrefixes[] = {"SMH", "SFH", "SEH"};
    return kPrefixes[static_cast<int>(section)];
}

const char* RowPrefix(MzTabSection section) {
    static const char* const kPrefixes[] = {"SML", "SMF", "SME"};
    return kPrefixes[static_cast<int>(section)];
}

// The handler is held by reference and has to outlive the reader; the name and the limits are the
// reader's own copies.
MzTabReader::MzTabReader(MzTabHandler& handler, std::string name, const MzTabLimits& limits)
    : m_handler(handler), m_name(std::move(name)), m_limits(limits) {
}

// Returns false in every case, so that callers can return its result directly. It uses m_line as
// it stands, which is why problems found outside line() advance the count first.
bool MzTabReader::fail(std::string_view problem, std::string& error) const {
    error = m_name + ":" + std::to_string(m_line) + ": " + std::string(problem);
    return false;
}

bool MzTabReader::lineTooLong(std::string& error) {
    // line() is not called for this line, so it is counted here.
    ++m_line;
    return fail("the line is longer than " + std::to_string(m_limits.maxLineBytes) + " bytes",
                error);
}

// Follows the same line rules as ReadFile, but maxFileBytes is not applied and Bytes() grows only
// once every line has been accepted.
bool MzTabReader::ReadText(std::string_view text, std::string& error) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            ++m_line;
            return fail("the line ends without a line break: the file is cut off", error);
        }
        if (end - start > m_limits.maxLineBytes) {
            return lineTooLong(error);
        }
        if (!line(text.substr(start, end - start), error)) {
            return false;
        }
        start = end + 1;
    }
    m_bytes += text.size();
    return finish(error);
}

bool MzTabReader::ReadFile(const std::string& path, std::string& error) {
    // The deleter closes the file on each of the returns below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = m_name + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // A line may run over the end of a block: its start moves to the front
    // and the next block is read after it.
    std::vector<char> buffer(kReadBlock);
    size_t held = 0;
    for (;;) {
        // A buffer full of one unfinished line has to grow before the read: asking fread for 0
        // bytes would return 0 and look like the end of the file. The size doubles from 4 MiB, so
        // with the default limit of 64 MiB it reaches 128 MiB before a line is refused here; other
        // overlong lines are caught below, once their line break is found.
        if (held == buffer.size()) {
            if (buffer.size() > m_limits.maxLineBytes) {
                return lineTooLong(error);
            }
            buffer.resize(buffer.size() * 2);
        }
        const size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, file.get());
        if (got == 0) {
            if (std::ferror(file.get())) {
                error = m_name + ": cannot read: " + std::strerror(errno);
                return false;
            }
            // Complete lines were taken out in the round that read them, so what is held now has
            // no line break. It is refused because a value cut short could otherwise pass as a
            // whole one.
            if (held > 0) {
                ++m_line;
                return fail("the line ends without a line break: the file is cut off", error);
            }
            return finish(error);
        }
        m_bytes += got;
        // Checked before the lines of this block are handed over, so the handler gets nothing from
        // the block that crosses the limit.
        if (m_bytes > m_limits.maxFileBytes) {
            error = m_name + ": the file is larger than " + std::to_string(m_limits.maxFileBytes) +
                    " bytes";
            return false;
        }
        const std::string_view block(buffer.data(), held + got);
        size_t start = 0;
        for (;;) {
            const void* found = std::memchr(block.data() + start, '\n', block.size() - start);
            if (!found) {
                break;
            }
            const size_t end = static_cast<const char*>(found) - block.data();
            if (end - start > m_limits.maxLineBytes) {
                return lineTooLong(error);
            }
            if (!line(block.substr(start, end - start), error)) {
                return false;
            }
            start = end + 1;
        }
        held = block.size() - start;
        // The two ranges may overlap, hence memmove. It overwrites bytes that m_fields may still
        // point to; split() fills m_fields anew before they are used again.
        std::memmove(buffer.data(), block.data() + start, held);
    }
}

// Holds the conditions that no single line can break. An empty input fails on the version, without
// a line number; one with metadata alone fails on the section, reported at the line after the
// last. Feature and evidence sections may be absent.
bool MzTabReader::finish(std::string& error) {
    if (!m_versionRead) {
        error = m_name + ": not an mzTab-M file: it has no mzTab-version line";
        return false;
    }
    if (!m_sections[static_cast<int>(MzTabSection::SmallMolecule)].seen) {
        ++m_line;
        return fail("the file ends before the small molecule section (SMH), which every "
                    "mzTab-M file has",
                    error);
    }
    return true;
}

bool MzTabReader::line(std::string_view text, std::string& error) {
    ++m_line;
    // Accepts CRLF line ends. Left in place, the carriage return would become part of the last
    // field and, for one, make a known version text unknown.
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    // Blank lines, and lines of tabs and spaces alone, are skipped anywhere but have been counted,
    // so the numbers in messages match the file.
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
        return true;
    }
    if (text.find('\0') != std::string_view::npos) {
        return fail("the line holds a NUL byte: not a text file", error);
    }
    if (const size_t bad = invalidUtf8(text); bad != std::string_view::npos) {
        return fail("byte " + std::to_string(bad + 1) + " of the line is not UTF-8 text", error);
    }
    split(text, m_fields);
    const std::string_view prefix = m_fields[0];
    // Comments may stand even before the version line, but they have passed the NUL and UTF-8
    // checks like any other line.
    if (prefix == "COM") {
        return true;
    }
    if (!m_versionRead && prefix != "MTD") {
        return fail("expected the first line to be \"MTD\tmzTab-version\t2.0.0-M\" (or 2.1.0-M), "
                    "found a line starting \"" +
                        std::string(prefix.substr(0, 20)) + "\"",
                    error);
    }
    if (prefix == "MTD") {
        return metadata(error);
    }
    // The sections may come in any order; header() and row() check only that each header is single
    // and precedes its rows.
    for (MzTabSection section :
         {MzTabSection::SmallMolecule, MzTabSection::Feature, MzTabSection::Evidence}) {
        if (prefix == HeaderPrefix(section)) {
            return header(section, error);
        }
        if (prefix == RowPrefix(section)) {
            return row(section, error);
        }
    }
    return fail("unknown line prefix \"" + std::string(prefix.substr(0, 20)) +
                    "\" (MTD, SMH, SML, SFH, SMF, SEH, SME or COM)",
                error);
}

bool MzTabReader::metadata(std::string& error) {
    // Keeping three fields lets a key with an empty value through: "MTD", key, tab passes with the
    // value "", while "MTD", key without the second tab has two fields and is refused.
    dropTrailingEmpty(m_fields, 3);
    if (m_fields.size() < 3 || m_fields[1].empty()) {
        return fail("MTD line without a key and a value", error);
    }
    if (m_fields.size() > 3) {
        return fail("MTD line has " + std::to_string(m_fields.size()) +
                        " fields, a key and one value make 3",
                    error);
    }
    // Once a section has been seen, MetadataDone has already run, and a later entry would come too
    // late for it.
    for (const Section& s : m_sections) {
        if (s.seen) {
            return fail("MTD line after the table sections began", error);
        }
    }
    if (!m_versionRead) {
        if (m_fields[1] != "mzTab-version") {
            return fail("expected the mzTab-version line first, found \"" +
                            std::string(m_fields[1].substr(0, 40)) + "\"",
                        error);
        }
        if (m_fields[2] == "2.0.0-M") {
            m_version = MzTabVersion::V2_0;
        } else if (m_fields[2] == "2.1.0-M") {
            m_version = MzTabVersion::V2_1;
        } else {
            return fail("mzTab version \"" + std::string(m_fields[2].substr(0, 40)) +
                            "\" is not read (2.0.0-M and 2.1.0-M are)",
                        error);
        }
        m_versionRead = true;
    }
    std::string problem;
    // The version line is handed over as well, like any other entry, and Version() already gives
    // its value at that point.
    if (!m_handler.Metadata(m_fields[1], m_fields[2], problem)) {
        return fail(problem, error);
    }
    return true;
}

bool MzTabReader::header(MzTabSection section, std::string& error) {
    Section& s = m_sections[static_cast<int>(section)];
    if (s.seen) {
        return fail(std::string("a second ") + HeaderPrefix(section) + " header", error);
    }
    dropTrailingEmpty(m_fields, 1);
    // The first header, of whichever section, ends the metadata; the flag makes this happen once
    // per reader. The handler's error is passed on unchanged, since fail() would put the header's
    // line number before it.
    if (!m_metadataDone) {
        m_metadataDone = true;
        if (!m_handler.MetadataDone(error)) {
            return false;
        }
    }
    s.seen = true;
    // The names are copied because the views in m_fields do not outlast this line, while row()
    // needs the names and their count later. The set below can hold views, as the copies stay
    // unchanged while it exists.
    s.columns.assign(m_fields.begin() + 1, m_fields.end());
    std::set<std::string_view> names;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        if (s.columns[i].empty()) {
            return fail(std::string(HeaderPrefix(section)) + " header: column " +
                            std::to_string(i + 1) + " has no name",
                        error);
        }
        if (!names.insert(s.columns[i]).second) {
            return fail(std::string(HeaderPrefix(section)) + " header: column \"" + s.columns[i] +
                            "\" appears twice",
                        error);
        }
    }
    std::string problem;
    if (!m_handler.Header(section, s.columns, problem)) {
        return fail(std::string(HeaderPrefix(section)) + " header: " + problem, error);
    }
    return true;
}

bool MzTabReader::row(MzTabSection section, std::string& error) {
    const Section& s = m_sections[static_cast<int>(section)];
    if (!s.seen) {
        return fail(std::string(RowPrefix(section)) + " row before the " + HeaderPrefix(section) +
                        " header",
                    error);
    }
    // Without the prefix, m_fields[i] belongs to s.columns[i]. The counts in the message below add
    // it back.
    m_fields.erase(m_fields.begin());
    // A row may end in empty values that belong to the table, so only empty fields past the
    // header's width go: under three columns, "x", "", "", "" becomes "x", "", "". A row with too
    // few fields is not filled up.
    dropTrailingEmpty(m_fields, s.columns.size());
    if (m_fields.size() != s.columns.size()) {
        return fail(std::string(RowPrefix(section)) + " row has " +
                        std::to_string(m_fields.size() + 1) + " fields, the " +
                        HeaderPrefix(section) + " header " + std::to_string(s.columns.size() + 1),
                    error);
    }
    size_t column = 0;
    std::string problem;
    if (!m_handler.Row(section, m_fields, column, problem)) {
        // The handler counts from 1 without the prefix: 2 means s.columns[1] and is reported as
        // column 3. With 0, or a number past the header, the message names no column.
        if (column > 0 && column <= s.columns.size()) {
            // Columns count as in the file, the prefix being the first.
            return fail("column " + std::to_string(column + 1) + " (" + s.columns[column - 1] +
                            "): " + problem,
                        error);
        }
        return fail(problem, error);
    }
    return true;
}

} // namespace qr::import
