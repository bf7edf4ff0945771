// Fitting long text into table cells: a compound name of 10^4 to 10^6
// characters (one unbroken word, or words of 12 characters) at 600 dpi,
//   wrap6    FitCellText wrapping to the table's 6 lines;
//   wrapall  FitCellText wrapping every line (no line limit that cuts);
//   cut      FitCellText cutting one line with an ellipsis;
//   table    CTable::OnPrint of a one-row table with the name in a
//            multi-line cell (fitting the column width measures it too).
// Prints the best of the runs and its cost per character.
// Usage: bench_table_cell_text [largest length] [runs]
#include "bench/support/BestSeconds.h"
#include "host/controls/CColumns.h"
#include "host/table/CTable.h"
#include "host/table/CellText.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDpi = 600;
constexpr int kCellWidth = 600; // device units: an inch, a wide name column

std::string compoundName(size_t length, bool words) {
    const std::string piece = words ? "Carbamazepi " : "Carbamazepine-10,11-epoxide-";
    std::string name;
    name.reserve(length + piece.size());
    while (name.size() < length) {
        name += piece;
    }
    name.resize(length);
    return name;
}

void printTable(CDC& dc, const std::string& name) {
    CTable table;
    CColumns columns;
    columns.Add(CColumn("Name", 1, true, "Name", CColumn::eAlignCentre, 96, CColumn::eAlignLeft,
                        CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                        CColumn::eFormatGeneral, "", true));
    table.SetColumns(columns);
    table.SetCellMultiLine(true);
    table.AddRow();
    table.SetCellText(1, 1, CString(name));
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, 4800, 6600);
    table.OnPrint(&dc, &info);
}

} // namespace

int main(int argc, char** argv) {
    const size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // A page of printer units drawn at a few pixels an inch: measuring is at
    // 600 dpi, the raster stays small.
    HDC page = qr::gdi::CreateImageDC(4960, 7016, kDpi, 8.0);
    CDC dc;
    dc.Attach(page);
    dc.m_bPrinting = TRUE;
    CFont font;
    if (!page || !font.CreatePointFont(80, "Arial", &dc)) {
        std::fprintf(stderr, "bench_table_cell_text: no page or no Arial font\n");
        return 1;
    }
    CFont* old = dc.SelectObject(&font);
    std::printf("| characters | text | mode | lines | best of %d | ns per character |\n", runs);
    std::printf("|---|---|---|---|---|---|\n");
    for (size_t length = 10000; length <= largest; length *= 10) {
        for (const bool words : {false, true}) {
            const std::string name = compoundName(length, words);
            struct Mode {
                const char* name;
                bool multiLine;
                int maxLines;
            };
            for (const Mode mode :
                 {Mode{"wrap6", true, 6}, Mode{"wrapall", true, INT_MAX}, Mode{"cut", false, 1}}) {
                size_t lines = 0;
                const double seconds = qr::bench::BestSeconds(runs, [&] {
                    lines =
                        qr::table::FitCellText(dc, name, kCellWidth, mode.multiLine, mode.maxLines)
                            .size();
                });
                std::printf("| %zu | %s | %s | %zu | %.4f s | %.1f |\n", length,
                            words ? "words" : "one word", mode.name, lines, seconds,
                            seconds * 1e9 / static_cast<double>(length));
            }
            const double seconds = qr::bench::BestSeconds(runs, [&] { printTable(dc, name); });
            std::printf("| %zu | %s | table | 6 | %.4f s | %.1f |\n", length,
                        words ? "words" : "one word", seconds,
                        seconds * 1e9 / static_cast<double>(length));
            std::fflush(stdout);
        }
    }
    dc.SelectObject(old);
    dc.Detach();
    ::DeleteDC(page);
    return 0;
}
