// The tables a targeted import reads (targets, samples, calibrations): comma-
// or tab-separated text with a header row, columns found by name. Fields
// may be quoted ("a, b", "" for a quote); a quoted field does not span
// lines. Blank lines are passed over; every other row has the header's
// number of fields.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr::targeted {

struct CsvRow {
    std::size_t line = 0; // from 1
    std::vector<std::string> fields;
};

class CsvTable {
public:
    // Reads the whole file (at most the transition lists' limit). False with
    // error set ("FILE:LINE: what is wrong") when it cannot be read.
    bool Read(const std::string& path, std::string& error);
    bool ReadText(std::string_view text, const std::string& name, std::string& error);

    const std::string& Name() const { return m_name; }
    const std::vector<CsvRow>& Rows() const { return m_rows; }

    // The first of the names the header has, compared ignoring case.
    std::optional<std::size_t> Column(std::initializer_list<const char*> names) const;
    // The field of a column, "" for an absent column.
    const std::string& Field(const CsvRow& row, std::optional<std::size_t> column) const;

    // "FILE:LINE: message".
    std::string At(std::size_t line, const std::string& message) const;

private:
    std::string m_name;
    std::vector<std::string> m_header;
    std::vector<CsvRow> m_rows;
};

// A finite number written in full ("1.5", "1.00E-15"), surrounding blanks
// allowed; nothing for any other text.
std::optional<double> ParseNumber(std::string_view text);

// Text in lower case with the blanks around it removed.
std::string Folded(std::string_view text);

} // namespace qr::targeted
