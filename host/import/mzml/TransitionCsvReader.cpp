/*
 * Reads a delimited transition list line by line. The first line settles the delimiter and maps
 * column names to positions; each later line is split, checked against the header's width and
 * turned into one Transition. The helpers share the reader's position, line number and result: a
 * failing helper stores the message through failed and returns false, and Read hands the stored
 * result back. A CsvReader therefore serves a single Read.
 */
#include "host/import/mzml/TransitionCsvReader.h"

#include "host/import/mzml/CsvRecord.h"
#include "host/import/mzml/TransitionFile.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace qr::mzml {
namespace {

// The whole field must be a number with a decimal point, whatever the locale; a leading space, a
// trailing unit or an empty field gives nullopt.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// Case does not matter. Text other than these four words gives nullopt, and the caller decides
// what that means.
std::optional<bool> flag(const std::string& text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1") {
        return true;
    }
    if (lower == "false" || lower == "0") {
        return false;
    }
    return std::nullopt;
}

class CsvReader {
public:
    // Keeps a view of the text and a reference to the name, so both must outlive the reader.
    CsvReader(std::string_view text, const std::string& name) : m_text(text), m_name(name) {}

    TransitionReadResult Read() {
        m_result.list.format = "CSV";
        if (m_text.starts_with("\xEF\xBB\xBF")) {
            // Left in place, the mark would become part of the first column's name and that column
            // would not be found.
            m_at = 3; // a spreadsheet's byte order mark
        }
        std::string_view line;
        if (!nextLine(line)) {
            return failed("the file is empty");
        }
        m_delimiter = CsvDelimiter(line);
        if (!header(line)) {
            return m_result;
        }
        while (nextLine(line)) {
            // Blank lines are skipped but still counted by nextLine, so later messages name the
            // right line of the file.
            if (line.find_first_not_of(" \t") == std::string_view::npos) {
                continue;
            }
            if (!record(line)) {
                m_result.list = {};
                return m_result;
            }
        }
        m_result.ok = true;
        return m_result;
    }

private:
    // Cuts at the next newline, or at the end of the text when the last line has none; m_at may
    // then lie one past the end, which the first test allows for. A trailing carriage return is
    // dropped. Quotes are not looked at here, so a quoted field cannot span lines.
    bool nextLine(std::string_view& line) {
        if (m_at >= m_text.size()) {
            return false;
        }
        const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        line = m_text.substr(m_at, end - m_at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        m_at = end + 1;
        ++m_line;
        return true;
    }

    // m_line is the line read last, so call this before moving on. Helpers that return bool ignore
    // the copy returned here, as Read returns m_result itself.
    TransitionReadResult failed(const std::string& message) {
        m_result.ok = false;
        m_result.error = m_name + ":" + std::to_string(m_line) + ": " + message;
        return m_result;
    }

    bool header(std::string_view line) {
        std::vector<std::string> names;
        if (!SplitCsvRecord(line, m_delimiter, names)) {
            failed("the header leaves a quote open");
            return false;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            // emplace keeps the first of two columns with the same name.
            m_columns.emplace(names[i], i);
        }
        // Only the two m/z columns must exist; field reports the others as absent with a null
        // pointer.
        for (const char* required : {"PrecursorMz", "ProductMz"}) {
            if (!m_columns.count(required)) {
                failed(std::string("the header has no ") + required + " column");
                return false;
            }
        }
        m_width = names.size();
        return true;
    }

    // The pointer leads into fields and lasts only as long as that row. The index comes from the
    // header, so the row's width must have been checked before.
    const std::string* field(const std::vector<std::string>& fields, const char* column) const {
        const auto found = m_columns.find(column);
        return found == m_columns.end() ? nullptr : &fields[found->second];
    }

    // Dereferences field without a null test, which holds because header refuses a file lacking
    // either m/z column.
    bool mz(const std::vector<std::string>& fields, const char* column, double& value) {
        const std::optional<double> parsed = number(*field(fields, column));
        if (!parsed || *parsed <= 0) {
            failed(std::string(column) + " \"" + *field(fields, column) +
                   "\" is not a positive number");
            return false;
        }
        value = *parsed;
        return true;
    }

    bool record(std::string_view line) {
        std::vector<std::string> fields;
        if (!SplitCsvRecord(line, m_delimiter, fields)) {
            failed("a quote is left open");
            return false;
        }
        if (fields.size() != m_width) {
            failed("the row has " + std::to_string(fields.size()) + " fields, the header " +
                   std::to_string(m_width));
            return false;
        }
        Transition t;
        if (!mz(fields, "PrecursorMz", t.precursorMz) || !mz(fields, "ProductMz", t.productMz)) {
            return false;
        }
        const std::string* name = field(fields, "transition_name");
        t.id = name && !name->empty() ? *name : "row " + std::to_string(m_line);
        if (const std::string* group = field(fields, "transition_group_id")) {
            t.group = *group;
        }
        // An empty field means no time, while text that is not a number refuses the file.
        if (const std::string* rt = field(fields, "RetentionTime"); rt && !rt->empty()) {
            t.retentionTime = number(*rt);
            if (!t.retentionTime) {
                failed("RetentionTime \"" + *rt + "\" is not a number");
                return false;
            }
        }
        // The flags are read more leniently than the numbers: an unknown word leaves quantifier
        // unset and makes decoy false.
        if (const std::string* q = field(fields, "quantifying_transition"); q && !q->empty()) {
            t.quantifier = flag(*q);
        }
        if (const std::string* d = field(fields, "decoy")) {
            t.decoy = flag(*d).value_or(false);
        }
        m_result.list.transitions.push_back(std::move(t));
        return true;
    }

    std::string_view m_text;
    const std::string& m_name;
    std::size_t m_at = 0;
    std::size_t m_line = 0;
    char m_delimiter = ',';
    std::map<std::string, std::size_t> m_columns;
    std::size_t m_width = 0;
    TransitionReadResult m_result;
};

} // namespace

TransitionReadResult ReadTransitionCsvText(std::string_view text, const std::string& name) {
    return CsvReader(text, name).Read();
}

TransitionReadResult ReadTransitionCsv(const std::string& path) {
    std::string text;
    TransitionReadResult result;
    if (!ReadTransitionFile(path, text, result.error)) {
        return result;
    }
    return ReadTransitionCsvText(text, path);
}

} // namespace qr::mzml
