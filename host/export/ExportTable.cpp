/*
 * Finds each captured table's text in the soft copy and takes the text before it as the context of
 * its rows. A first pass places the tables and settles their contexts, a second builds the joined
 * columns by title, and a third copies the cells. The passes cannot be merged: whether there is a
 * context column, and how wide a row is, is known only once the tables have been gone through.
 */
#include "host/export/ExportTable.h"

#include <algorithm>

namespace qr::exporter {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPrinted = "Printed ";

// Strips line ends from both ends only; a context of several lines keeps the breaks between them.
std::string_view trimLineEnds(std::string_view text) {
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// The text before a soft copy's first table, without the report's title
// and its "Printed ..." line.
std::string_view afterTitle(std::string_view gap) {
    // The print line may open the gap or follow a line end. Searching with the line end in front
    // keeps a "Printed " in the middle of a line from matching.
    size_t at = gap.starts_with(kPrinted) ? 0 : gap.find(std::string(kLineEnd) + kPrinted.data());
    if (at == std::string_view::npos) {
        return gap;
    }
    // Starting the search past the line end found above makes this the end of the print line
    // itself.
    const size_t end = gap.find(kLineEnd, at + kLineEnd.size());
    return end == std::string_view::npos ? std::string_view() : gap.substr(end);
}

size_t columnOf(ExportTable& joined, const CColumn& column) {
    const std::string title = column.GetHeading().str();
    const bool numeric = column.GetInformationType() != CColumn::eInfoDateTime &&
                         column.GetInformationType() != CColumn::eInfoBoolean;
    auto found = std::find_if(joined.columns.begin(), joined.columns.end(),
                              [&](const ExportColumn& c) { return c.title == title; });
    if (found == joined.columns.end()) {
        joined.columns.push_back({title, numeric});
        return joined.columns.size() - 1;
    }
    // One numeric table is enough to make a shared column numeric; cells that do not read as
    // numbers stay text anyway.
    found->numeric = found->numeric || numeric;
    return static_cast<size_t>(found - joined.columns.begin());
}

} // namespace

ExportTable JoinSoftCopyTables(std::string name, const std::string& contextTitle,
                               std::string_view softCopy,
                               std::span<const qr::table::CapturedTable> tables) {
    struct Placed {
        const qr::table::CapturedTable* table;
        std::string context;
    };
    std::vector<Placed> placed;
    size_t from = 0;
    std::string context;
    bool anyContext = false;
    for (const qr::table::CapturedTable& table : tables) {
        // Searching from the end of the last placed table lets two tables with identical text
        // match two different places. A table that is not found leaves that position as it was.
        const size_t at =
            table.text.empty() ? std::string_view::npos : softCopy.find(table.text, from);
        if (at == std::string_view::npos) {
            continue;
        }
        std::string_view gap = softCopy.substr(from, at - from);
        gap = trimLineEnds(placed.empty() ? afterTitle(gap) : gap);
        // With an empty gap the previous context stays in force for this table too.
        if (!gap.empty()) {
            context = std::string(gap);
            anyContext = true;
        }
        placed.push_back({&table, context});
        from = at + table.text.size();
    }

    ExportTable joined;
    joined.name = std::move(name);
    if (anyContext) {
        joined.columns.push_back({contextTitle, false});
    }
    // For each placed table, the joined column of each of its own columns: titles A, C after a
    // table with A, B give 0, 2 when there is no context column.
    std::vector<std::vector<size_t>> positions;
    for (const Placed& item : placed) {
        std::vector<size_t>& at = positions.emplace_back();
        for (const CColumn& column : item.table->columns) {
            at.push_back(columnOf(joined, column));
        }
    }
    for (size_t t = 0; t < placed.size(); ++t) {
        for (const std::vector<std::string>& cells : placed[t].table->rows) {
            // The row starts with an empty string in every joined column, so those its table lacks
            // stay empty.
            std::vector<std::string>& row = joined.rows.emplace_back(joined.columns.size());
            if (anyContext) {
                row[0] = placed[t].context;
            }
            for (size_t c = 0; c < cells.size() && c < positions[t].size(); ++c) {
                row[positions[t][c]] = cells[c];
            }
        }
    }
    return joined;
}

} // namespace qr::exporter
