// Any cell texts (a dataset's names and values are anybody's bytes) must
// give CSV that reads back to the same cells, and numbers only where the
// text is one: a finite value whose number format shows the text's digits.
// The input is the table: lines are rows (the first the column titles),
// tabs part the cells.
#include "host/export/CellNumber.h"
#include "host/export/CsvWriter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// RFC 4180 records, each ended by CR LF.
std::vector<std::vector<std::string>> readCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        if (quoted && ch == '"' && at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            ++at;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && ch == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (!quoted && ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            ++at;
        } else {
            field += ch;
        }
    }
    if (quoted || !field.empty() || !record.empty()) {
        std::abort(); // the file must end with a whole record
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = split(text, '\n');
    qr::exporter::ExportTable table;
    for (std::string& title : split(lines[0], '\t')) {
        table.columns.push_back({std::move(title), true});
    }
    for (size_t l = 1; l < lines.size(); ++l) {
        std::vector<std::string> cells = split(lines[l], '\t');
        cells.resize(table.columns.size());
        for (const std::string& cell : cells) {
            const auto number = qr::exporter::ReadCellNumber(cell);
            if (number && (!std::isfinite(number->value) || number->format.empty() ||
                           cell.find_first_of(" ,") != std::string::npos)) {
                std::abort();
            }
        }
        table.rows.push_back(std::move(cells));
    }
    const std::vector<std::vector<std::string>> records = readCsv(qr::exporter::CsvText(table, {}));
    if (records.size() != table.rows.size() + 1) {
        std::abort();
    }
    for (size_t c = 0; c < table.columns.size(); ++c) {
        if (records[0][c] != table.columns[c].title) {
            std::abort();
        }
    }
    for (size_t r = 0; r < table.rows.size(); ++r) {
        if (records[r + 1] != table.rows[r]) {
            std::abort();
        }
    }
    return 0;
}
