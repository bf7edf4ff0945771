/*
 * Cuts one table line into fields in a single pass that tracks whether it is inside quotes.
 */
#include "host/import/mzml/CsvRecord.h"

namespace qr::mzml {

char CsvDelimiter(std::string_view headerLine) {
    return headerLine.find('\t') != std::string_view::npos &&
                   headerLine.find(',') == std::string_view::npos
               ? '\t'
               : ',';
}

bool SplitCsvRecord(std::string_view line, char delimiter, std::vector<std::string>& fields) {
    // One empty field to start with, so an empty line gives one field, not none.
    fields.assign(1, std::string());
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Must come before the closing-quote case: "a""b" gives a"b as one field.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"' && (quoted || fields.back().empty())) {
            quoted = !quoted;
        } else if (!quoted && c == delimiter) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

} // namespace qr::mzml
