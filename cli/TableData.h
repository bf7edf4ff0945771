// A report table as data: its soft copy formed through the table's outputs
// (TextTables.h) while the tables it renders are captured, so the rows, the
// order, the columns and the selection are those of the soft copy.
#pragma once

#include "host/export/ExportTable.h"

#include <string>

namespace qr::cli {

struct TextSource;
struct TextTable;

// False and why not when the soft copy cannot be formed. A table whose soft
// copy renders no table (the experiment records) gives one "Text" column,
// a row per line after the report's title, blank lines left out.
bool FormTableData(const TextTable& table, TextSource& source, qr::exporter::ExportTable& data,
                   std::string& reason);

} // namespace qr::cli
