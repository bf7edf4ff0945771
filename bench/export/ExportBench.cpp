// Writing a large table as data: a compound summary of 10^3 to 10^5 rows of
// 14 columns (names, types, numbers with their decimals, empty cells, a
// flag text), as a lab's long batch gives it,
//   csv    CsvText of the table;
//   xlsx   XlsxWorkbook::Save of a workbook with the table as its sheet
//          (number formats, fitted widths, the file written and replaced).
// Prints the best of the runs, its cost per row and the bytes written.
// Usage: bench_export [largest rows] [runs]
#include "bench/support/BestSeconds.h"
#include "host/export/CsvWriter.h"
#include "host/export/XlsxWorkbook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

qr::exporter::ExportTable summary(size_t rows) {
    qr::exporter::ExportTable table;
    table.name = "Summary by compound";
    for (const char* title :
         {"Compound", "Sample Name", "Sample ID", "Type", "RT (min)", "Area", "IS Resp.",
          "Response", "Conc.", "Exp. Conc.", "%Dev", "Ion Ratio %", "S/N", "Flags"}) {
        table.columns.push_back({title, true});
    }
    char buffer[32];
    for (size_t r = 0; r < rows; ++r) {
        const auto number = [&](int decimals, double value) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
            return std::string(buffer);
        };
        table.rows.push_back({"Compound 101:  Carbamazepine-d4", "QR1_" + std::to_string(r),
                              "G1-S" + std::to_string(r), r % 7 == 0 ? "Blank" : "Standard",
                              number(2, 1.9 + (r % 13) * 0.01), number(0, 5000.0 + r),
                              number(0, 5100.0 + r % 97), number(4, 1 + r % 11 * 0.001),
                              number(2, 50 + r % 17 * 0.05), "50.00", number(1, (r % 21) * 0.1 - 1),
                              r % 3 ? "33.1" : "", number(1, 5000 + r % 1000 * 0.7),
                              r % 5 ? "" : "ND"});
    }
    return table;
}

} // namespace

int main(int argc, char** argv) {
    const size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string workbookPath = (std::filesystem::temp_directory_path() /
                                      ("bench-export-" + std::to_string(getpid()) + ".xlsx"))
                                         .string();
    std::printf("%-6s %8s %12s %14s %12s\n", "output", "rows", "seconds", "us per row", "bytes");
    for (size_t rows = 1000; rows <= largest; rows *= 10) {
        const qr::exporter::ExportTable table = summary(rows);
        size_t csvBytes = 0;
        const double csv = qr::bench::BestSeconds(
            runs, [&] { csvBytes = qr::exporter::CsvText(table, {}).size(); });
        std::printf("%-6s %8zu %12.4f %14.3f %12zu\n", "csv", rows, csv, csv * 1e6 / rows,
                    csvBytes);
        std::string error;
        bool saved = true;
        const double xlsx = qr::bench::BestSeconds(runs, [&] {
            qr::exporter::XlsxWorkbook workbook;
            workbook.AddTableSheet(table);
            saved = workbook.Save(workbookPath, error) && saved;
        });
        if (!saved) {
            std::fprintf(stderr, "bench_export: %s\n", error.c_str());
            return 1;
        }
        std::printf("%-6s %8zu %12.4f %14.3f %12ju\n", "xlsx", rows, xlsx, xlsx * 1e6 / rows,
                    static_cast<uintmax_t>(std::filesystem::file_size(workbookPath)));
    }
    std::filesystem::remove(workbookPath);
    return 0;
}
