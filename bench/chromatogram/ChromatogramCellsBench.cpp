// Chromatogram cells to PDF, the way the chromatogram sections print them:
// each cell's graph built from a dataset chromatogram, drawn into the page
// recording of the layout pass (every page kept), then every page replayed
// onto the PDF printer. Cells, pages and data follow the chart workload of
// the peer benchmark (US Letter, a header block on every page, two columns
// of 3.3 × 2.3 in cells, three rows a page; Gaussian peaks on noise from
// its LCG), so the run compares with its cairo floor; --points sets the
// length of every trace, which spans the same ten minutes. --data-only
// makes the cells' chromatograms and draws nothing, which tells the
// workload's own cost (generating, copying and freeing the points) from the
// chart's.
// Usage: bench_chromatogram_cells [--cells C] [--points P] [--data-only] OUT.pdf
#include "host/dataset/CQuanChromatogram.h"
#include "host/graph/ChromatogramStyle.h"
#include "host/quan/CQuanChromatogramCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceGuards.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kDpi = 600;

int units(double points) {
    return static_cast<int>(std::lround(points * kDpi / 72));
}

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}
    double Next() {
        m_state = m_state * 1664525U + 1013904223U;
        return m_state / 4294967296.0;
    }

private:
    std::uint32_t m_state;
};

std::uint32_t fmix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    h *= 0xc2b2ae35U;
    h ^= h >> 16;
    return h;
}

const char* kPrefix[] = {"Plasma_Std",     "Plasma_QC_Low", "Plasma_QC_Mid",
                         "Plasma_QC_High", "Urine_Blank",   "Serum_Unknown"};

// Chart j of the workload as a dataset chromatogram: its peaks, then one
// noise draw a point; peak 0 is the integrated one.
void makeChromatogram(long j, size_t points, qr::dataset::Sample& sample) {
    Lcg rng(fmix32(static_cast<std::uint32_t>(1000 + j)));
    struct Peak {
        double c, s, h;
    };
    std::vector<Peak> peaks(static_cast<size_t>(3 + j % 4));
    for (auto& p : peaks) {
        p.c = 0.5 + 9.0 * rng.Next();
        p.s = 0.02 + 0.06 * rng.Next();
        p.h = 2000 + 98000 * rng.Next();
    }
    qr::dataset::Chromatogram c;
    c.compound = 1;
    c.description = "Analyte_" + std::to_string(j % 50 + 1);
    c.times.resize(points);
    c.intensities.resize(points);
    for (size_t i = 0; i < points; ++i) {
        const double t = 10.0 * static_cast<double>(i) / static_cast<double>(points - 1);
        double y = 500 + 100 * (2 * rng.Next() - 1);
        for (const auto& p : peaks) {
            if (std::fabs(t - p.c) < 6 * p.s) {
                y += p.h * std::exp(-0.5 * std::pow((t - p.c) / p.s, 2));
            }
        }
        c.times[i] = t;
        c.intensities[i] = y;
    }
    c.integrationStart = std::max(0.0, peaks[0].c - 3 * peaks[0].s);
    c.integrationEnd = std::min(10.0, peaks[0].c + 3 * peaks[0].s);
    char name[32];
    std::snprintf(name, sizeof name, "%s_%05ld", kPrefix[j % 6], j + 1);
    sample.id = static_cast<int>(j + 1);
    sample.rawFile = name;
    qr::dataset::Peak peak;
    peak.compound = 1;
    peak.rt = peaks[0].c;
    peak.height = peaks[0].h;
    peak.area = peaks[0].h * peaks[0].s * 2.5066 * 60;
    sample.peaks.assign(1, peak);
    sample.chromatograms.assign(1, std::move(c));
}

void makeFont(CFont& font, int points, bool bold) {
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(points, kDpi, 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    font.CreateFontIndirect(&lf);
}

struct Fonts {
    CFont title, normal, bold;
    Fonts() {
        makeFont(title, 10, true);
        makeFont(normal, 9, false);
        makeFont(bold, 9, true);
    }
};

void drawHeader(CDC& dc, Fonts& fonts, int page, int pages) {
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    {
        const qr::gdi::SelectedObject f(dc, &fonts.title);
        dc.TextOut(units(36), units(46),
                   "Quantitation Report - Method: QM_Plasma_v3 - Batch: B2024-0117");
    }
    const qr::gdi::SelectedObject f(dc, &fonts.normal);
    CString number;
    number.Format("Page %d of %d", page, pages);
    dc.TextOut(units(576) - dc.GetTextExtent(number).cx, units(46), number);
    dc.TextOut(units(36), units(58), "Dataset: /data/projects/P0042/results/B2024-0117_quant.qdb");
    dc.TextOut(units(36), units(82), "Last Altered: Wednesday, January 17, 2024 14:32:05");
    dc.TextOut(units(36), units(94), "Printed: Thursday, January 18, 2024 09:15:42");
    CPen rule(PS_SOLID, units(0.75), 0);
    const qr::gdi::SelectedObject p(dc, &rule);
    for (const double y : {100.0, 103.0}) {
        dc.MoveTo(units(36), units(y));
        dc.LineTo(units(576), units(y));
    }
}

// The cell's frame, label and chart, as the sections build it.
void drawChart(CDC& dc, Fonts& fonts, CQuanChromatogramCtrl& ctrl, long j,
               const qr::dataset::Sample& sample, const CQuanChromatogram& chromatogram) {
    const double cx = 36 + 270 * (j % 2);
    const double cy = 112 + 175.6 * static_cast<double>((j % 6) / 2);
    const CRect cell(units(cx), units(cy), units(cx + 237.6), units(cy + 165.6));
    {
        CPen frame(PS_SOLID, units(0.5), 0x999999);
        const qr::gdi::SelectedObject p(dc, &frame);
        const auto hollow = qr::gdi::SelectedObject::Stock(dc, NULL_BRUSH);
        dc.Rectangle(&cell);
        const qr::gdi::SelectedObject f(dc, &fonts.bold);
        dc.SetTextAlign(TA_BASELINE | TA_LEFT);
        CString label;
        label.Format("#%ld Analyte_%03ld  %s", j + 1, j % 50 + 1, sample.rawFile.c_str());
        dc.TextOut(cell.left + units(4), cell.top + units(11), label);
    }

    auto* graph = new CQuanChromatogramGraph;
    graph->SetID(0);
    graph->SetTraceType(0);
    graph->SetChromatogram(&chromatogram);
    graph->SetSolid(false);
    graph->SetOriginLineY(false);
    graph->SetShowBaselineTags(true);
    graph->SetShowFilledPeaks(true);
    graph->SetFillColor(0xC0C0C0);
    graph->SetGraphColour(0x808080);
    graph->SetDisplayStyle(qr::graph::chro::kStyleBaseZero0);
    graph->SetAnnotation(qr::graph::chro::kAnnotationPeakTopTime);
    graph->SetAnnotationDP(2);
    ctrl.InsertGraph(graph);
    ctrl.SetLinkVertical(true);
    ctrl.SetPrintColours();
    ctrl.SetPrintFonts(&dc, 8, 6);
    ctrl.AutoRange(false);
    CRect area = cell;
    area.DeflateRect(units(4), units(4));
    area.top += units(14);
    ctrl.SetArea(&dc, area, false, false);
    ctrl.OnPrint(&dc, nullptr);
    ctrl.RemoveAllGraphs(true);
}

// The time from `begin` to now, added to `total`.
void addSince(std::chrono::steady_clock::time_point begin, double& total) {
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A cell's data: its dataset sample and the chromatogram made from it.
struct CellData {
    qr::dataset::Sample sample;
    CChromatograms set;
};

// One cell: frame, label, and the chart as the sections build it.
// dataSeconds adds the time spent making the cell's chromatogram and
// freeing it, which is the workload's cost, not the chart's.
void drawCell(CDC& dc, Fonts& fonts, CQuanChromatogramCtrl& ctrl, long j, size_t points,
              bool dataOnly, double& dataSeconds) {
    auto begin = std::chrono::steady_clock::now();
    auto data = std::make_unique<CellData>();
    qr::dataset::Sample& sample = data->sample;
    makeChromatogram(j, points, sample);
    CQuanChromatogram* chromatogram = CQuanChromatogram::Create();
    chromatogram->Assign(sample.chromatograms.front(), sample, 1);
    data->set.Add(chromatogram);
    addSince(begin, dataSeconds);
    if (!dataOnly) {
        drawChart(dc, fonts, ctrl, j, sample, *chromatogram);
    }
    begin = std::chrono::steady_clock::now();
    data.reset();
    addSince(begin, dataSeconds);
}

HDC makePrinter(const std::string& path, qr::gdi::PdfEngine engine) {
    qr::gdi::PrinterJobSettings settings;
    settings.pdfEncoding.engine = engine;
    settings.deviceName = "Bench";
    settings.page.dpi = kDpi;
    settings.page.paperSize = DMPAPER_LETTER;
    settings.page.widthMm10 = 2159;
    settings.page.heightMm10 = 2794;
    settings.resolveOutput = [path](const DOCINFO&, std::string& out, DWORD&, std::string&) {
        out = path;
        return true;
    };
    return qr::gdi::CreatePrinterJobDC(settings);
}

} // namespace

int main(int argc, char** argv) {
    long cells = 400;
    size_t points = 2000;
    bool dataOnly = false;
    qr::gdi::PdfEngine engine = qr::gdi::PdfEngine::Cairo;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cells" && i + 1 < argc) {
            cells = std::atol(argv[++i]);
        } else if (arg == "--data-only") {
            dataOnly = true;
        } else if (arg == "--native") {
            engine = qr::gdi::PdfEngine::Native;
        } else if (arg == "--points" && i + 1 < argc) {
            points = static_cast<size_t>(std::atol(argv[++i]));
        } else {
            out = arg;
        }
    }
    if (out.empty() || cells < 1 || points < 2) {
        std::fprintf(
            stderr,
            "usage: bench_chromatogram_cells [--cells C] [--points P] [--data-only] [--native] "
            "OUT.pdf\n");
        return 2;
    }
    const auto begin = std::chrono::steady_clock::now();
    CDC printer;
    printer.Attach(makePrinter(out, engine));
    Fonts fonts;
    CQuanChromatogramCtrl ctrl;
    const int pages = static_cast<int>((cells + 5) / 6);
    double dataSeconds = 0;

    // The layout pass: every page recorded and kept.
    std::vector<qr::gdi::RecordedPage> recorded;
    CDC layout;
    layout.m_hAttribDC = printer.m_hDC;
    layout.m_hDC = qr::gdi::CreateRecordingDC(printer.m_hDC);
    layout.SetBkMode(TRANSPARENT);
    for (int page = 0; page < pages; ++page) {
        drawHeader(layout, fonts, page + 1, pages);
        for (long j = page * 6L; j < std::min<long>(cells, page * 6L + 6); ++j) {
            drawCell(layout, fonts, ctrl, j, points, dataOnly, dataSeconds);
        }
        recorded.push_back(qr::gdi::CloseRecordedPage(layout.m_hDC));
    }
    ::DeleteDC(layout.m_hDC);
    layout.m_hDC = layout.m_hAttribDC = nullptr;
    const auto laidOut = std::chrono::steady_clock::now();

    if (printer.StartDoc("Chromatogram cells") <= 0) {
        std::fprintf(stderr, "cannot start %s\n", out.c_str());
        return 1;
    }
    size_t bytes = 0;
    for (const auto& page : recorded) {
        printer.StartPage();
        qr::gdi::Replay(page, printer);
        printer.EndPage();
        bytes += page.ByteSize();
    }
    if (printer.EndDoc() <= 0) {
        std::fprintf(stderr, "cannot finish %s\n", out.c_str());
        return 1;
    }
    const auto end = std::chrono::steady_clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](auto a, auto b) {
        return std::chrono::duration<double>(b - a).count();
    };
    std::printf("%ld cells of %zu points, %d pages: layout %.3f s (data %.3f s), print %.3f s, "
                "chart %.3f s, recordings %.1f MiB, peak %.1f MiB\n",
                cells, points, pages, seconds(begin, laidOut), dataSeconds, seconds(laidOut, end),
                seconds(begin, end) - dataSeconds, static_cast<double>(bytes) / 1048576.0,
                usage.ru_maxrss / 1024.0);
    return 0;
}
