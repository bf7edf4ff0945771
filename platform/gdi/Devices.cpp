/*
 * Creates the devices behind HDC, merges print settings into a page format, and turns recorded
 * pages into PNG, SVG or cairo output. The rendering functions share one path: refuse a page
 * without size or resolution, build a temporary device with the page's own measures, replay the
 * recording into it, then save if there is a file to write. The job queries check what kind of
 * device a handle has before casting it. The printer factory and the screen device are shared by
 * the whole process.
 */
#include "platform/gdi/Devices.h"

#include "platform/gdi/CairoDevice.h"
#include "platform/gdi/DeviceErrors.h"
#include "platform/gdi/PrinterJobDevice.h"
#include "platform/gdi/RecordingDevice.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/os/AtomicFile.h"

#include <cmath>

namespace qr::gdi {
namespace {

// Null until SetPrinterDeviceFactory is called; a later call replaces the earlier factory.
PrinterDeviceFactory s_factory = nullptr;

struct Paper {
    short code;
    int width;
    int height;
};

// Portrait sizes in tenths of a millimetre.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_LEGAL, 2159, 3556}, {DMPAPER_A3, 2970, 4200},
    {DMPAPER_A4, 2100, 2970},     {11, 1480, 2100} /* A5 */,
};

} // namespace

// An unknown code leaves both outputs untouched. ApplyDevMode relies on this, as it passes the
// fields of its own format directly.
bool PaperDimensions(short paperSize, int& widthMm10, int& heightMm10) {
    for (const Paper& p : kPapers) {
        if (p.code == paperSize) {
            widthMm10 = p.width;
            heightMm10 = p.height;
            return true;
        }
    }
    return false;
}

// Works on a copy of base, and a flagged field with an unusable value keeps what base had.
PageFormat ApplyDevMode(PageFormat base, const DEVMODE& dm) {
    if ((dm.dmFields & DM_PAPERSIZE) &&
        PaperDimensions(dm.dmPaperSize, base.widthMm10, base.heightMm10)) {
        base.paperSize = dm.dmPaperSize;
    }
    // Explicit dimensions count only for a custom size: a paper code, when
    // there is one, wins over dimensions copied along from other settings.
    const bool custom = !(dm.dmFields & DM_PAPERSIZE) || dm.dmPaperSize == 0;
    // Width and length are taken independently, and either one clears the paper code. With an A4
    // base of 2100 by 2970, a custom width of 1000 alone gives 1000 by 2970 with paperSize 0.
    if (custom && (dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperWidth > 0) {
        base.widthMm10 = dm.dmPaperWidth;
        base.paperSize = 0;
    }
    if (custom && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperLength > 0) {
        base.heightMm10 = dm.dmPaperLength;
        base.paperSize = 0;
    }
    if ((dm.dmFields & DM_ORIENTATION) &&
        (dm.dmOrientation == DMORIENT_PORTRAIT || dm.dmOrientation == DMORIENT_LANDSCAPE)) {
        base.orientation = dm.dmOrientation;
    }
    // dmPrintQuality may also hold negative quality codes such as DMRES_HIGH, which are no
    // resolution and leave the dpi alone.
    if ((dm.dmFields & DM_PRINTQUALITY) && dm.dmPrintQuality > 0) {
        base.dpi = dm.dmPrintQuality;
    }
    if ((dm.dmFields & DM_COPIES) && dm.dmCopies > 0) {
        base.copies = dm.dmCopies;
    }
    if (dm.dmFields & DM_COLLATE) {
        base.collate = dm.dmCollate != DMCOLLATE_FALSE;
    }
    if ((dm.dmFields & DM_DUPLEX) && dm.dmDuplex >= DMDUP_SIMPLEX &&
        dm.dmDuplex <= DMDUP_HORIZONTAL) {
        base.duplex = dm.dmDuplex;
    }
    if (dm.dmFields & DM_COLOR) {
        base.color = dm.dmColor != DMCOLOR_MONOCHROME;
    }
    return base;
}

HDC CreatePrinterJobDC(const PrinterJobSettings& settings) {
    return new PrinterJobDevice(settings);
}

std::vector<std::string> JobOutputFiles(HDC dc) {
    if (!dc || !dc->IsPrinterJob()) {
        return {};
    }
    // The static cast is valid only while IsPrinterJob returns true for no other class than
    // PrinterJobDevice.
    return static_cast<PrinterJobDevice*>(dc)->OutputFiles();
}

PageFormat JobPageFormat(HDC dc) {
    if (!dc || !dc->IsPrinterJob()) {
        // A handle that is no printer job yields the default format (A4 portrait, 600 dpi), which
        // callers cannot tell from a real one.
        return {};
    }
    return static_cast<PrinterJobDevice*>(dc)->Format();
}

bool TextPrefixWidths(HDC dc, std::string_view text, std::vector<int>& widths) {
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        // One entry per offset including the end, so two bytes of text give three zeros.
        widths.assign(text.size() + 1, 0);
        return false;
    }
    dc->TextPrefixWidths(text, widths);
    return true;
}

HDC CreateImageDC(int widthUnits, int heightUnits, int dpi, double pixelsPerInch) {
    if (widthUnits <= 0 || heightUnits <= 0 || dpi <= 0 || pixelsPerInch <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return new ImageDevice(widthUnits, heightUnits, dpi, pixelsPerInch);
}

bool SaveImagePng(HDC image, const std::string& path, std::string& error) {
    // The cast also yields null for a null handle, so both cases end in the same error.
    auto* device = dynamic_cast<ImageDevice*>(image);
    if (!device) {
        error = "not an image device context";
        return false;
    }
    return device->SavePng(path, error);
}

bool RenderPageToPng(const RecordedPage& page, const std::string& path, double pixelsPerInch,
                     std::string& error) {
    const SIZE size = page.PageSize();
    if (size.cx <= 0 || size.cy <= 0 || page.DpiX() <= 0) {
        error = "the page has no size; nothing to write to " + path;
        return false;
    }
    ImageDevice image(size.cx, size.cy, page.DpiX(), pixelsPerInch);
    Replay(page, &image);
    return image.SavePng(path, error);
}

bool RenderPageToSvg(const RecordedPage& page, const std::string& path, std::string& error) {
    const SIZE size = page.PageSize();
    if (size.cx <= 0 || size.cy <= 0 || page.DpiX() <= 0) {
        error = "the page has no size; nothing to write to " + path;
        return false;
    }
    SvgDevice svg(size.cx, size.cy, page.DpiX());
    Replay(page, &svg);
    // Finish must succeed before the text is taken; if it fails, nothing is written to path.
    return svg.Finish(error) && qr::os::WriteFileAtomically(path, svg.Text(), error);
}

bool ReplayOnContext(const RecordedPage& page, cairo_t* cr, double pixelsPerInch) {
    const SIZE size = page.PageSize();
    if (!cr || size.cx <= 0 || size.cy <= 0 || page.DpiX() <= 0 || pixelsPerInch <= 0) {
        return false;
    }
    ContextDevice device(cr, size.cx, size.cy, page.DpiX(), pixelsPerInch);
    Replay(page, &device);
    return true;
}

void SetPrinterDeviceFactory(PrinterDeviceFactory factory) {
    s_factory = factory;
}
PrinterDeviceFactory CurrentPrinterDeviceFactory() {
    return s_factory;
}

// InitState needs the page size from Caps, which is pure virtual in the base, so it has to run
// here.
ScreenDevice::ScreenDevice() {
    InitState();
}

DeviceCaps ScreenDevice::Caps() const {
    return PageCaps(1920, 1080, 96, 96, DT_RASDISPLAY);
}

// Built on first use and kept in static storage, so callers must not delete it.
ScreenDevice& ScreenDevice::Instance() {
    static ScreenDevice screen;
    return screen;
}

} // namespace qr::gdi
