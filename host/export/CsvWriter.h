// The CSV form of an export table (RFC 4180): the header row of the column
// titles, then a record per row; every line ends with CR LF.
#pragma once

#include "host/export/ExportTable.h"

#include <string>
#include <string_view>

namespace qr::exporter {

struct CsvOptions {
    // A UTF-8 byte-order mark first: the sign some spreadsheet programs need
    // to read the file as UTF-8 rather than their code page.
    bool byteOrderMark = false;
};

// A field quoted when it holds a comma, a double quote, CR or LF (its double
// quotes doubled); any other field, numbers included, as it is.
std::string CsvField(std::string_view text);

// The whole file. Cells are the text the table shows, so a number keeps the
// table's decimal places and its dot; an empty cell is an empty field.
std::string CsvText(const ExportTable& table, const CsvOptions& options);

} // namespace qr::exporter
