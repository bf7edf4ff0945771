// One record of a comma- or tab-separated table, as spreadsheets write it:
// a field may be quoted ("a, b", "" for a quote); a quote opens only at a
// field's start, and a quoted field does not span lines. Shared by the
// transition-list reader and the targeted import's tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qr::mzml {

// Tab when the header line has tabs and no comma, else comma.
char CsvDelimiter(std::string_view headerLine);

// Splits one line at delimiter into fields; false when a quote is left open.
bool SplitCsvRecord(std::string_view line, char delimiter, std::vector<std::string>& fields);

} // namespace qr::mzml
