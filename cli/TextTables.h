// The tables `quanreport text` renders: one entry per table, naming it, the
// selection it takes and how its soft copy is formed.
#pragma once

#include "format/SectionType.h"
#include "platform/core/CArray.h"
#include "platform/core/CString.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class CFormatInfo;
class CQuanDataManager;
class CReportFormat;
class CSamplesAndCompounds;

namespace qr::cli {

// What one table's soft copy is formed from.
struct TextSource {
    CQuanDataManager& manager;
    CFormatInfo& formatInfo;
    // The report format file given with -f; null for the tables' own columns
    // and settings.
    const CReportFormat* format;
    int group;       // dataset group ID
    CUIntArray& ids; // the selected samples or compounds; empty means all
    // The reportable samples and compounds the summaries narrow their rows
    // to, as the report's summary sections do; null for every pair.
    const CSamplesAndCompounds* selection = nullptr;
};

enum class TextSelection { None, Samples, Compounds };

struct TextTable {
    const char* name;
    const char* usage; // what the table holds, for the usage text
    TextSelection selection;
    // Forms the soft copy into text; false and why not when it cannot.
    bool (*form)(TextSource& source, CString& text, std::string& reason);
    // As data (TableData.h): the sheet's name and the title of the first
    // column, which names the sample, compound or item a row belongs to.
    const char* sheet;
    const char* itemTitle;
    // The report section that prints the table; none for a table the
    // workbook leaves out.
    std::optional<SectionType> section;
};

std::span<const TextTable> TextTables();
// Null for a name no table has.
const TextTable* FindTextTable(std::string_view name);

} // namespace qr::cli
