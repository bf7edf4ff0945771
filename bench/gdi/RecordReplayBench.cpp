// Record-and-replay against direct drawing: 1000 pages, each with 60 lines
// of text and a 2000-point trace, written to PDF three ways, each in its own
// process so its peak memory is its own:
//   cairo   plain cairo calls on a cairo PDF surface;
//   direct  our GDI calls straight onto the PDF printer device;
//   replay  our GDI calls recorded page by page (all pages kept, as a report
//           layout pass does), then every page replayed onto the printer.
// and, writing nothing, the preview window's work:
//   window  the pages recorded as for replay, then each drawn as a frame of
//           a 1000 x 900 window at 100 % (96 pixels an inch), replayed onto
//           the window's cairo context.
// Usage: bench_gdi_record_replay [pages] [output folder]
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceGuards.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDpi = 600;
// Baselines run from 400 to 400 + 59 * 70 = 4530 device units, so changing the count moves how far
// down the page the text reaches.
constexpr int kLines = 60;
constexpr int kPoints = 2000;
const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The same text and trace for every mode, in 600 dpi device units.
std::string lineText(int page, int line) {
    char text[96];
    std::snprintf(text, sizeof text, "Sample %04d-%02d  Area %9.1f  Conc %7.3f ng/mL  RT %5.2f",
                  page, line, 1000.0 + page * 3.7 + line * 11.1, line * 0.137 + page * 0.001,
                  1.5 + line * 0.05);
    return text;
}

// The caller's vector must already hold kPoints elements, because they are overwritten in place
// and never appended.
void fillTrace(int page, std::vector<POINT>& trace) {
    // The seed depends on the page alone, so the same page gets the same noise in each mode and
    // the outputs stay comparable. Page 0 starts from 0, which still works because the generator
    // adds a constant at each step.
    unsigned seed = static_cast<unsigned>(page) * 2654435761u;
    for (int i = 0; i < kPoints; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = static_cast<double>(i) / kPoints;
        // A bump centred on the middle of the trace: at x = 0.5 it is 2000 units high, at x = 0 it
        // is 2000 / (1 + 0.25 * 400), about 19.8, cut to 19.
        const double peak = 2000.0 / (1.0 + (x - 0.5) * (x - 0.5) * 400.0);
        // y grows downwards, so height is subtracted from the base at 6500. The top six bits of
        // the seed add 0 to 63 units of noise, and x runs from 300 to 300 + 1999 * 2 = 4298.
        trace[static_cast<size_t>(i)] =
            POINT{300 + i * 2, 6500 - static_cast<int>(peak) - static_cast<int>(seed >> 26)};
    }
}

void drawPage(CDC& dc, CFont& font, int page, std::vector<POINT>& trace) {
    const qr::gdi::SelectedObject selected(dc, &font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE);
    for (int line = 0; line < kLines; ++line) {
        dc.TextOut(300, 400 + line * 70, CString(lineText(page, line).c_str()));
    }
    fillTrace(page, trace);
    dc.Polyline(trace.data(), kPoints);
}

HDC makePrinter(const std::string& path) {
    qr::gdi::PrinterJobSettings settings;
    settings.deviceName = "Bench";
    settings.page.dpi = kDpi;
    // The path is captured by copy, since the callback is stored in the settings and the argument
    // may be a temporary, as it is in runWindow.
    settings.resolveOutput = [path](const DOCINFO&, std::string& out, DWORD&, std::string&) {
        out = path;
        return true;
    };
    return qr::gdi::CreatePrinterJobDC(settings);
}

bool makeFont(CFont& font) {
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading: 9 * 600 / 72 gives
    // 75 units, the size runCairo also sets.
    lf.lfHeight = -MulDiv(9, kDpi, 72);
    std::strcpy(lf.lfFaceName, "Arial");
    return font.CreateFontIndirect(&lf);
}

// The pages recorded as a layout pass against the printer keeps them.
std::vector<qr::gdi::RecordedPage> recordPages(HDC printer, CFont& font, int pages) {
    std::vector<POINT> trace(kPoints);
    std::vector<qr::gdi::RecordedPage> recorded;
    CDC layout;
    // Queries such as text metrics go to the printer while output goes to the recording DC, so the
    // layout is measured for the device it will be printed on.
    layout.m_hAttribDC = printer;
    layout.m_hDC = qr::gdi::CreateRecordingDC(printer);
    for (int page = 0; page < pages; ++page) {
        drawPage(layout, font, page, trace);
        // One recording DC serves all pages: closing hands over what was drawn since the previous
        // close.
        recorded.push_back(qr::gdi::CloseRecordedPage(layout.m_hDC));
    }
    ::DeleteDC(layout.m_hDC);
    // The recording DC is already deleted and the printer DC belongs to the caller, so both
    // handles are cleared before CDC's destructor runs.
    layout.m_hDC = layout.m_hAttribDC = nullptr;
    return recorded;
}

int runGdi(int pages, const std::string& path, bool record) {
    CDC dc;
    dc.Attach(makePrinter(path));
    CFont font;
    if (!makeFont(font)) {
        return 1;
    }
    std::vector<POINT> trace(kPoints);
    // All recording is finished before the document starts, so the replay mode's peak memory
    // includes every page at once. In direct mode the vector stays empty.
    const std::vector<qr::gdi::RecordedPage> recorded =
        record ? recordPages(dc.m_hDC, font, pages) : std::vector<qr::gdi::RecordedPage>{};
    if (dc.StartDoc("Benchmark") <= 0) {
        return 1;
    }
    for (int page = 0; page < pages; ++page) {
        dc.StartPage();
        if (record) {
            qr::gdi::Replay(recorded[static_cast<size_t>(page)], dc);
        } else {
            drawPage(dc, font, page, trace);
        }
        dc.EndPage();
    }
    return dc.EndDoc() > 0 ? 0 : 1;
}

int runWindow(int pages) {
    CDC printer;
    // No document is started on this printer; it serves as the reference device the pages are
    // recorded against.
    printer.Attach(makePrinter("/dev/null"));
    CFont font;
    if (!makeFont(font)) {
        return 1;
    }
    const std::vector<qr::gdi::RecordedPage> recorded = recordPages(printer.m_hDC, font, pages);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1000, 900);
    cairo_t* cr = cairo_create(window);
    bool ok = true;
    for (const qr::gdi::RecordedPage& page : recorded) {
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        // The save and restore pair undoes the page offset and clip. Without it each frame would
        // shift further and its clip would be intersected with the previous ones.
        cairo_save(cr);
        // An A4 page at 96 pixels an inch is about 794 x 1123, and (1000 - 794) / 2 = 103 centres
        // it. It ends at 16 + 1123 = 1139, so the part below 900 falls outside the window.
        cairo_translate(cr, 103, 16);
        cairo_rectangle(cr, 0, 0, 794, 1123);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // The replay stands before the && so that later pages are still drawn, and timed, after
        // one fails.
        ok = qr::gdi::ReplayOnContext(page, cr, 96) && ok;
        cairo_restore(cr);
    }
    cairo_surface_flush(window);
    cairo_destroy(cr);
    cairo_surface_destroy(window);
    return ok ? 0 : 1;
}

// A short write is returned as an error, which cairo keeps in the surface's status for runCairo to
// check at the end.
cairo_status_t toFile(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

int runCairo(int pages, const std::string& path) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontFile, 0, &face) != 0) {
        return 1;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 1;
    }
    // PDF surfaces are measured in points, so a device unit is 0.12 point and the 4961 x 7016 page
    // becomes about 595 x 842, which is A4. The same scale on the context lets the drawing below
    // use device units.
    const double scale = 72.0 / kDpi;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(toFile, file, 4961 * scale, 7016 * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, fontFace);
    cairo_set_font_size(cr, MulDiv(9, kDpi, 72));
    std::vector<POINT> trace(kPoints);
    for (int page = 0; page < pages; ++page) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int line = 0; line < kLines; ++line) {
            cairo_move_to(cr, 300, 400 + line * 70);
            cairo_show_text(cr, lineText(page, line).c_str());
        }
        fillTrace(page, trace);
        // The half unit puts the one-unit-wide line on the centres of device units rather than on
        // their edges.
        cairo_move_to(cr, trace[0].x + 0.5, trace[0].y + 0.5);
        for (int i = 1; i < kPoints; ++i) {
            cairo_line_to(cr, trace[static_cast<size_t>(i)].x + 0.5,
                          trace[static_cast<size_t>(i)].y + 0.5);
        }
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through toFile, so it has to come before the status
    // check and before the file is closed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(fontFace);
    std::fclose(file);
    return ok ? 0 : 1;
}

struct Result {
    double seconds = 0;
    long peakKb = 0;
    int status = 0;
};

template <typename Run>
Result inChild(Run run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // _exit skips the exit handlers and stdio buffers inherited from the parent, so a run must
        // close its own files before it returns.
        _exit(run());
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would give the largest
    // peak of all children so far.
    wait4(pid, &status, 0, &usage);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    // The runs return 0 or 1, so 100 marks a child that did not exit normally, for example one
    // killed by a signal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    struct Mode {
        const char* name;
        Result result;
    };
    // Initializers are evaluated in order and inChild waits for its child, so the modes run one
    // after another and do not compete for the machine.
    Mode modes[] = {
        {"cairo", inChild([&] { return runCairo(pages, folder + "/bench-cairo.pdf"); })},
        {"direct", inChild([&] { return runGdi(pages, folder + "/bench-direct.pdf", false); })},
        {"replay", inChild([&] { return runGdi(pages, folder + "/bench-replay.pdf", true); })},
        {"window", inChild([&] { return runWindow(pages); })},
    };
    std::printf("%-8s %8s %10s %10s\n", "mode", "seconds", "pages/s", "peak MB");
    for (const Mode& m : modes) {
        if (m.result.status != 0) {
            std::printf("%-8s failed (status %d)\n", m.name, m.result.status);
            return 1;
        }
        std::printf("%-8s %8.2f %10.1f %10.1f\n", m.name, m.result.seconds,
                    pages / m.result.seconds, m.result.peakKb / 1024.0);
    }
    // The indexes rely on the order of modes above: 2 is replay and 0 is cairo. With 6 s against 4
    // s this prints 1.50.
    std::printf("replay / cairo time: %.2f\n", modes[2].result.seconds / modes[0].result.seconds);
    return 0;
}
