/*
 * Splits text into lines and fields: the first line that is not blank becomes the header and
 * decides the delimiter, and later ones become rows that keep their line number for messages.
 * Callers load with Read or ReadText, then ask Column for a position and Field for the text there.
 * Each load replaces the one before it, and a failed load can leave the rows read up to the error.
 */
#include "host/import/targeted/CsvTable.h"

#include "host/import/mzml/CsvRecord.h"
#include "host/import/mzml/TransitionFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qr::targeted {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // A character other than a blank exists by now, so the search from the end cannot come back
    // empty.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool CsvTable::Read(const std::string& path, std::string& error) {
    std::string text;
    if (!mzml::ReadTransitionFile(path, text, error)) {
        return false;
    }
    return ReadText(text, path, error);
}

bool CsvTable::ReadText(std::string_view text, const std::string& name, std::string& error) {
    m_name = name;
    m_header.clear();
    m_rows.clear();
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3); // a spreadsheet's byte order mark
    }
    char delimiter = ',';
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the end of the text: in "a\nb" the second line
        // runs from 2 to 3, and at becomes 4, which ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view content = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (content.ends_with('\r')) {
            content.remove_suffix(1);
        }
        // Skipped only after the line was counted, so reported numbers agree with the file.
        if (trimmed(content).empty()) {
            continue;
        }
        if (content.find('\0') != std::string_view::npos) {
            error = At(line, "the line holds a NUL byte: not a text table");
            return false;
        }
        if (m_header.empty()) {
            delimiter = mzml::CsvDelimiter(content);
        }
        CsvRow row{line, {}};
        if (!mzml::SplitCsvRecord(content, delimiter, row.fields)) {
            error = At(line, "a quote is left open");
            return false;
        }
        if (m_header.empty()) {
            m_header = std::move(row.fields);
            continue;
        }
        // Field indexes a row by a header position without a check of its own, so it depends on
        // this equality.
        if (row.fields.size() != m_header.size()) {
            error = At(line, "the row has " + std::to_string(row.fields.size()) +
                                 " fields, the header " + std::to_string(m_header.size()));
            return false;
        }
        m_rows.push_back(std::move(row));
    }
    if (m_header.empty()) {
        error = name + ": the file is empty: a table starts with its header row";
        return false;
    }
    return true;
}

std::optional<std::size_t> CsvTable::Column(std::initializer_list<const char*> names) const {
    // The order of names decides, not the order of columns: the first name wins even if a later
    // one stands further left.
    for (const char* name : names) {
        for (std::size_t i = 0; i < m_header.size(); ++i) {
            if (Folded(m_header[i]) == Folded(name)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

const std::string& CsvTable::Field(const CsvRow& row, std::optional<std::size_t> column) const {
    // Static, because a reference to it is returned.
    static const std::string kNone;
    return column ? row.fields[*column] : kNone;
}

std::string CsvTable::At(std::size_t line, const std::string& message) const {
    return m_name + ":" + std::to_string(line) + ": " + message;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars takes no leading plus, so one is dropped; "+-5" is left alone and fails instead
    // of reading as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, code] = std::from_chars(text.data(), end, value);
    // Stopping short of the end rejects "1.5x"; the finite test rejects "inf" and "nan", which
    // from_chars accepts.
    if (text.empty() || code != std::errc() || at != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Folded(std::string_view text) {
    std::string folded(trimmed(text));
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

} // namespace qr::targeted
