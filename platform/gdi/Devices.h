// Our devices behind HDC: printer jobs writing PDF or PNG files, image pages
// for preview, SVG pages and the screen. All draw through cairo and measure
// text with one font engine, so what is measured on one device is what is
// drawn on any other of the same resolution. See docs/graphics.md.
#pragma once

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/PrinterTypes.h"

#include <cairo.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qr::gdi {

class RecordedPage;

enum class OutputKind {
    Pdf, // one PDF file per document
    Png, // one PNG file per page: <stem>-001.png, <stem>-002.png, ...
};

// The page a printer job device lays out and prints.
struct PageFormat {
    int widthMm10 = 2100;  // paper width in tenths of a millimetre, portrait
    int heightMm10 = 2970; // paper height in tenths of a millimetre, portrait
    short paperSize = DMPAPER_A4;
    short orientation = DMORIENT_PORTRAIT;
    int dpi = 600;
    int copies = 1;
    bool collate = true; // copies as whole documents, not page by page
    short duplex = DMDUP_SIMPLEX;
    bool color = true;
    // The band along every edge that the printer cannot print on, in tenths
    // of a millimetre. Drawing starts inside it: (0, 0) is the corner of the
    // printable area and HORZRES and VERTRES give that area's size.
    int unprintableMm10 = 0;
};

// base with the fields that devMode flags in dmFields (paper size or explicit
// length and width, orientation, print quality and y resolution, copies,
// collation, duplex).
PageFormat ApplyDevMode(PageFormat base, const DEVMODE& devMode);
// Paper dimensions of a DMPAPER_ code (portrait, tenths of a millimetre);
// false for unknown codes.
bool PaperDimensions(short paperSize, int& widthMm10, int& heightMm10);

struct PrinterJobSettings {
    std::string deviceName;
    OutputKind kind = OutputKind::Pdf;
    PageFormat page;
    // PDF documents are written as PDF/A-2b.
    bool pdfa = false;
    // The PDF engine and its workers, unless the job sets its own.
    PdfEncoding pdfEncoding;
    // Chooses the output path when the document starts (a PDF file, or the
    // stem of the PNG files). DOCINFO's lpszOutput, when set, is passed in
    // `path` and is used as it stands unless this changes it. Returning
    // false refuses the job (StartDoc fails, GetLastError from `error`).
    std::function<bool(const DOCINFO& info, std::string& path, DWORD& error, std::string& message)>
        resolveOutput;
    // A print queue's job: when set, the finished PDF document goes to it
    // instead of a file (resolveOutput, given the device name as the path,
    // only decides whether the job may start), with the paper and
    // orientation the document started with and the copies, collation,
    // duplex and colour of its last page. It returns what the job is called (the
    // queue's request id, reported as the document's output) or false with
    // the reason, which fails EndDoc.
    std::function<bool(const std::string& documentName, const std::string& pdf,
                       const PageFormat& job, std::string& request, DWORD& error,
                       std::string& message)>
        submit;
};

// A device for the pages of print jobs; delete it with DeleteDC.
HDC CreatePrinterJobDC(const PrinterJobSettings& settings);
// The files the device's last finished document wrote.
std::vector<std::string> JobOutputFiles(HDC printerJob);
// The page format the device prints its next page with.
PageFormat JobPageFormat(HDC printerJob);

// A single page in memory: widthUnits x heightUnits device units at dpi
// (what GetDeviceCaps reports), rasterised at pixelsPerInch (equal to dpi
// for one pixel per unit). White until drawn on; delete with DeleteDC.
HDC CreateImageDC(int widthUnits, int heightUnits, int dpi, double pixelsPerInch);
bool SaveImagePng(HDC image, const std::string& path, std::string& error);

// A recorded page drawn onto a fresh image or SVG surface of the page's own
// size, written atomically to path.
bool RenderPageToPng(const RecordedPage& page, const std::string& path, double pixelsPerInch,
                     std::string& error);
bool RenderPageToSvg(const RecordedPage& page, const std::string& path, std::string& error);
// A recorded page drawn on a context the caller owns (a window's), its
// corner at the context's current origin, scaled from the page's resolution
// to pixelsPerInch, within the context's clip; the context's state is as it
// was afterwards. The caller paints the paper. False when the page has no
// size.
bool ReplayOnContext(const RecordedPage& page, cairo_t* cr, double pixelsPerInch);

// The width of text up to each of its byte offsets, 0 to text.size(), in
// device units, from one pass over the text with the font selected into dc:
// the characters and advances GetTextExtentPoint32 measures. An offset
// inside a character of several bytes gets kInsideCharacter (FontEngine.h).
// A piece between two character boundaries measures alone the difference of
// its ends' widths (DPtoLP turns it into logical units as
// GetTextExtentPoint32 does), unless the piece alone reads as UTF-8 and the
// whole text does not. False, with every width 0, for a null dc.
bool TextPrefixWidths(HDC dc, std::string_view text, std::vector<int>& widths);

// The spooler's start (qr::spool::Start) installs the factory that turns
// printer names into devices (CDC::CreateDC calls it for every driver but
// "DISPLAY"; without it, CDC::CreateDC opens no printer).
using PrinterDeviceFactory = HDC (*)(LPCSTR driver, LPCSTR device, LPCSTR port,
                                     const DEVMODE* devMode);
void SetPrinterDeviceFactory(PrinterDeviceFactory factory);

} // namespace qr::gdi
