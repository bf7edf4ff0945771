// Sample template speed: parsing a page layout (the section reads it again
// before every page it prints) and loading and saving a report format that
// holds many template pages. Reports the best time of several runs and the
// peak resident memory.
//
//   bench_template [--runs R] [--columns C] [--rows R] [--pages P] [--windows W]
#include "bench/support/BestTime.h"
#include "format/CReportFormat.h"
#include "host/controls/CMemIniFile.h"
#include "host/template/CCompoundPrintTemplate.h"
#include "host/template/CCompoundTemplate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

struct Shape {
    int runs = 5;
    int columns = 20;
    int rows = 20;
    int pages = 50;
    int windows = 12;
};

// Builds a format in memory and returns the settings text it saves, which main then loads again
// and again. The default shape gives 50 pages of 12 windows, 600 windows with two traces each.
CMemIniFile formatFile(const Shape& shape) {
    CReportFormat format;
    for (int p = 0; p < shape.pages; ++p) {
        // The reference is used before the next page is appended, as growing the list may move its
        // pages.
        CCompoundTemplate& page = format.m_SampleTemplatePages.emplace_back();
        for (int w = 0; w < shape.windows; ++w) {
            CCompoundWindowTemplate window;
            window.SetCompoundName(("Compound " + std::to_string(w)).c_str());
            window.SetTemplateID("( 1, 1 )");
            CCompoundTraceArray traces;
            traces.AddTrace("360.4 > 219.0", "quantifier");
            traces.AddTrace("360.4 > 319.4", "qualifier");
            window.SetTraceList(traces);
            page.AddCompound(window);
        }
    }
    CMemIniFile file;
    format.SaveReportFormatToIni(file, "");
    return file;
}

} // namespace

// Arguments are read as pairs of name and number: an unknown name is skipped with its value, and a
// last name without a value is ignored.
int main(int argc, char** argv) {
    Shape shape;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) {
            shape.runs = value;
        } else if (std::strcmp(argv[i], "--columns") == 0) {
            shape.columns = value;
        } else if (std::strcmp(argv[i], "--rows") == 0) {
            shape.rows = value;
        } else if (std::strcmp(argv[i], "--pages") == 0) {
            shape.pages = value;
        } else if (std::strcmp(argv[i], "--windows") == 0) {
            shape.windows = value;
        }
    }
    CCompoundPrintTemplate grid;
    grid.SetDefaultTemplate(shape.columns, shape.rows, 297, 210);
    const std::string layoutText = grid.GetTemplateText();
    // Each run parses into a new template object, so nothing kept from an earlier parse shortens
    // the time.
    const double parse = qr::bench::BestMilliseconds(shape.runs, [&] {
        CCompoundPrintTemplate layout;
        // A failed parse would give a meaningless short time, so the benchmark stops instead of
        // reporting it.
        if (!layout.LoadTemplateText(layoutText, "bench.xml")) {
            std::abort();
        }
    });
    std::printf("layout %dx%d (%zu bytes): parse %.3f ms\n", shape.columns, shape.rows,
                layoutText.size(), parse);

    const CMemIniFile file = formatFile(shape);
    // The source text stays unchanged and each run saves into an empty file, so the runs do equal
    // work and the saved text does not pile up. The two steps are timed together.
    const double roundTrip = qr::bench::BestMilliseconds(shape.runs, [&] {
        CReportFormat format;
        format.LoadReportFormatFromIni(file, "");
        CMemIniFile saved;
        format.SaveReportFormatToIni(saved, "");
    });
    std::printf("format with %d pages of %d windows (%zu bytes): load and save %.3f ms\n",
                shape.pages, shape.windows, file.GetText().size(), roundTrip);
    // This peak covers the whole process, including the building of the layout and the format.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
