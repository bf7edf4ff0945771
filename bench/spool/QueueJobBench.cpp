// Print queue costs: a printer look-up (the printers file and the print
// system's listing; with CUPS_SERVER naming no server the listing costs a
// refused connection), and a queue job's PDF stream of pages half of which
// are turned onto the job's sheets, beside the same pages as a PDF file.
// Reports the best time of several runs and the peak resident memory.
//
//   bench_spool_queue [--runs R] [--pages P]
#include "bench/support/BestTime.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/spool/Spooler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Pages alternately portrait and landscape, a few lines of text on each.
void printPages(HDC printer, int pages, const char* output = nullptr) {
    CDC dc;
    dc.Attach(printer);
    DOCINFO info{static_cast<int>(sizeof(DOCINFO)), "Bench", output, nullptr, 0};
    dc.StartDoc(&info);
    for (int page = 0; page < pages; ++page) {
        DEVMODE mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_ORIENTATION;
        mode.dmOrientation = page % 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        dc.ResetDC(&mode);
        dc.StartPage();
        for (int line = 0; line < 40; ++line) {
            dc.TextOut(300, 300 + line * 120, "Diazepam 12.5 ng/mL 0.9998 accepted");
        }
        dc.EndPage();
    }
    dc.EndDoc();
    dc.Detach();
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int pages = 40;
    for (int i = 1; i + 1 < argc; i += 2) {
        (std::strcmp(argv[i], "--runs") == 0 ? runs : pages) = std::atoi(argv[i + 1]);
    }
    setenv("CUPS_SERVER", "/nonexistent/print-system.sock", 0);
    // The first look-up asks the print system; the next ones reuse its listing.
    const double first = qr::bench::BestMilliseconds(1, [] { qr::spool::ListPrinters(); });
    const double lookup = qr::bench::BestMilliseconds(runs, [] { qr::spool::ListPrinters(); });

    size_t streamed = 0;
    qr::gdi::PrinterJobSettings queue;
    queue.deviceName = "Bench";
    queue.submit = [&streamed](const std::string&, const std::string& pdf,
                               const qr::gdi::PageFormat&, std::string& request, DWORD&,
                               std::string&) {
        streamed = pdf.size();
        request = "Bench-1";
        return true;
    };
    const double queued = qr::bench::BestMilliseconds(runs, [&] {
        HDC printer = qr::gdi::CreatePrinterJobDC(queue);
        printPages(printer, pages);
        DeleteDC(printer);
    });
    const std::string file = "/tmp/bench-spool-queue-" + std::to_string(getpid()) + ".pdf";
    qr::gdi::PrinterJobSettings pdf;
    pdf.deviceName = "File";
    const double filed = qr::bench::BestMilliseconds(runs, [&] {
        HDC printer = qr::gdi::CreatePrinterJobDC(pdf);
        printPages(printer, pages, file.c_str());
        DeleteDC(printer);
    });
    unlink(file.c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("printer look-up, no print system: first %.3f ms, then %.3f ms\n", first, lookup);
    std::printf("queue job, %d pages (half turned): %.1f ms, %zu bytes streamed\n", pages, queued,
                streamed);
    std::printf("the same pages as a PDF file: %.1f ms\n", filed);
    std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
