/*
 * Runs a table's soft copy form once, with a capture in place, and turns the result into rows of
 * data. Tables the capture caught are joined with the text. When it caught none, the text itself
 * is cut into lines, one row for each that is kept.
 */
#include "cli/TableData.h"

#include "cli/TextTables.h"
#include "host/table/TableTextCapture.h"

#include <string_view>

namespace qr::cli {
namespace {

// The lines of a soft copy after its title paragraph and "Printed" line.
qr::exporter::ExportTable linesOf(const char* name, std::string_view text) {
    qr::exporter::ExportTable data;
    data.name = name;
    data.columns.push_back({"Text", false});
    bool inTitle = true;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(start, end - start);
        start = end + 2;
        if (inTitle) {
            // The "Printed " line is itself still part of the title and gives no row; text without
            // such a line gives no rows.
            inTitle = !line.starts_with("Printed ");
        } else if (!line.empty()) {
            data.rows.push_back({std::string(line)});
        }
    }
    return data;
}

} // namespace

bool FormTableData(const TextTable& table, TextSource& source, qr::exporter::ExportTable& data,
                   std::string& reason) {
    const qr::table::TableTextCapture capture;
    CString text;
    if (!table.form(source, text, reason)) {
        return false;
    }
    if (capture.Tables().empty()) {
        data = linesOf(table.sheet, text.str());
        return true;
    }
    data = qr::exporter::JoinSoftCopyTables(table.sheet, table.itemTitle, text.str(),
                                            capture.Tables());
    return true;
}

} // namespace qr::cli
