// The reference page of the report format file, made from the record's own
// layout table so the documentation cannot drift from the code.
#pragma once

#include <string>

namespace qr::format {

struct FormatItem;

// docs/report-format.md as Markdown.
std::string ReportFormatMarkdown();

// The name after the prefix of the file section an item is stored in.
std::string FormatSectionName(const FormatItem& item);

} // namespace qr::format
