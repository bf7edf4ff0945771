/*
 * Builds the whole file in one string: the optional byte-order mark, the titles as the first
 * record, then the rows. Titles and cells take the same path through appendRecord and CsvField, so
 * both are quoted by the same rule. A row is written with the cells it has, neither padded nor
 * cut.
 */
#include "host/export/CsvWriter.h"

namespace qr::exporter {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += CsvField(fields[i]);
    }
    out += "\r\n";
}

} // namespace

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    // The text 5" wide becomes "5"" wide", with the outer quotes part of the field.
    std::string quoted = "\"";
    for (const char ch : text) {
        quoted += ch;
        if (ch == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string CsvText(const ExportTable& table, const CsvOptions& options) {
    std::string out(options.byteOrderMark ? kByteOrderMark : std::string_view());
    std::vector<std::string> titles;
    for (const ExportColumn& column : table.columns) {
        titles.push_back(column.title);
    }
    appendRecord(out, titles);
    for (const std::vector<std::string>& row : table.rows) {
        appendRecord(out, row);
    }
    return out;
}

} // namespace qr::exporter
