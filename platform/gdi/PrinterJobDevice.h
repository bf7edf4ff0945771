// The device of a printer: documents of pages written as one PDF file or as
// one PNG file per page, or handed to a print queue as one PDF stream. Each
// page takes the paper and orientation that ResetDC set last; output goes
// through qr::os::AtomicFile, so a failed or aborted document leaves no file
// behind. A PDF is written by cairo or by the native writer (the job's
// PdfEncoding), which also writes the bookmarks, and is finished by
// qr::pdf::FinishPdf (information, XMP, provenance, page labels, identifier,
// PDF/A) before it is written or handed over.
#pragma once

#include "platform/gdi/CairoDevice.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/PdfDocumentWriter.h"
#include "platform/gdi/PdfPageWriter.h"
#include "platform/os/AtomicFile.h"

#include <memory>
#include <string>
#include <vector>

namespace qr::gdi {

class PrinterJobDevice : public CairoDevice {
public:
    explicit PrinterJobDevice(PrinterJobSettings settings);
    ~PrinterJobDevice() override;

    DeviceCaps Caps() const override;
    bool IsPrinterJob() const override { return true; }
    int StartDocument(const DOCINFO* info) override;
    int StartPage() override;
    int EndPage() override;
    int EndDocument() override;
    int AbortDocument() override;
    bool ResetDevice(const DEVMODE& devMode) override;
    void SetDocumentInfo(const qr::pdf::DocumentInfo& info) override { m_info = info; }
    void MarkOutline(int level, const std::string& title) override;
    void LabelPage(const std::string& label) override;
    void SetPdfEncoding(const PdfEncoding& encoding) override { m_encoding = encoding; }

    const std::vector<std::string>& OutputFiles() const { return m_outputs; }
    const PageFormat& Format() const { return m_format; }

protected:
    // With the native engine the primitives go to the page's stream writer.
    void DrawPolyline(const POINT* points, size_t count, const Pen& pen) override;
    void DrawPolygon(const POINT* points, size_t count, const Pen& pen,
                     const Brush& brush) override;
    void DrawEllipse(const RECT& box, const Pen& pen, const Brush& brush) override;
    void FillDeviceRect(const RECT& rect, COLORREF color) override;
    void DrawGlyphs(const SizedFont& font, int x, int baseline, std::string_view text,
                    COLORREF color) override;
    void ApplyClip(const RECT* clip) override;

private:
    // The page's device-to-PDF matrix and size in points (the queue's turn
    // included), as cairo's surface gets them.
    void pageGeometry(double (&matrix)[6], double& width, double& height) const;
    // Whether a glyph whose origin is at (x, y) device units is drawn, margin
    // the page points it may lie beyond the clip's extents: as cairo does,
    // glyphs far outside the clip are dropped, so text extraction reads the
    // same characters.
    bool glyphKept(double x, double y, double margin) const;
    // The extents glyphKept tests against, for the page and clip in force:
    // the clip's, rounded out to whole points, within the page.
    void keepGlyphsNear();
    // A point in device units on the page's surface: points, downwards, as
    // cairo's.
    void toSurface(double x, double y, double& sx, double& sy) const {
        const double(&m)[6] = m_pageMatrix;
        sx = m[0] * x + m[2] * y + m[4];
        sy = m_pageHeight - (m[1] * x + m[3] * y + m[5]);
    }
    // Whether the ink of the glyphs placed on the baseline meets the clip:
    // cairo leaves out a clipped run whose glyphs' ink box, rounded out to
    // whole points, misses the clip's, so text extraction reads what it does
    // in cairo's files.
    bool inkMeetsClip(const SizedFont& font, int baseline) const;
    // The native writer's whole file (m_pdfPieces), before the finishing step.
    bool finishNative(std::string& error);
    bool fail(DWORD code, const std::string& message);
    // Asks resolveOutput, if set, about the document (m_path in and out).
    bool resolve(const DOCINFO& doc);
    // Resolves and opens the document's file (PDF) or checks its folder (PNG).
    bool openOutput(const DOCINFO& doc);
    // Hands the finished PDF to the queue; SP_ERROR with its reason.
    int submitDocument();
    // Drops the document; the message is "WHAT FILE: the reason for err".
    bool failFromFile(const std::string& what, const std::string& file, int err);
    std::string pngPath(int page) const;
    void discard();

    PrinterJobSettings m_settings;
    PageFormat m_format;
    bool m_inDocument = false;
    bool m_inPage = false;
    int m_pages = 0;
    std::string m_path;
    std::string m_documentName;
    // The page format at StartDoc: the queue job's paper, orientation, copies.
    PageFormat m_job;
    // PDF: cairo writes into memory; the finished bytes are mended and then
    // written to the file opened at StartDoc.
    cairo_surface_t* m_pdf = nullptr;
    // The native engine: the document, and the stream of the page drawn.
    PdfEncoding m_encoding;
    std::unique_ptr<PdfDocumentWriter> m_native;
    std::unique_ptr<PdfPageWriter> m_page;
    std::vector<std::uint32_t> m_codePoints;
    std::vector<PdfPageWriter::Glyph> m_placed;
    double m_pageMatrix[6] = {};
    double m_pageWidth = 0; // points
    double m_pageHeight = 0;
    bool m_nativeClipped = false;
    RECT m_nativeClip{};
    // The clip's extents on the page in points, downwards (empty: nothing
    // is drawn), and the points of one device unit.
    double m_keepX0 = 0, m_keepY0 = 0, m_keepX1 = 0, m_keepY1 = 0;
    bool m_keepNone = false;
    double m_unitPoints = 0;
    std::vector<const GlyphInfo*> m_glyphInfos;
    std::string m_pdfBytes;
    // The native writer's file, in the pieces it was made in.
    std::vector<std::string> m_pdfPieces;
    qr::pdf::DocumentInfo m_info;
    // The outline item last added at each level, the parents of the next.
    std::vector<int> m_outlineIds;
    // The label of each page LabelPage named, "" for the others.
    std::vector<std::string> m_pageLabels;
    qr::os::AtomicFile m_file;
    // PNG: the page being drawn, and the pages already written.
    cairo_surface_t* m_image = nullptr;
    std::vector<std::string> m_written;
    std::vector<std::string> m_outputs;
};

// Turns cairo's document dates into PDF dates ("D:" prefix) in place,
// keeping the file's length so the cross-reference offsets stay valid.
bool MendPdfDates(std::string& pdf);

} // namespace qr::gdi
