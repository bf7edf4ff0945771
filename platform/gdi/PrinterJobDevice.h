// The device of a printer: documents of pages written as one PDF file or as
// one PNG file per page, or handed to a print queue as one PDF stream. Each
// page takes the paper and orientation that ResetDC set last; output goes
// through qr::os::AtomicFile, so a failed or aborted document leaves no file
// behind. A PDF gets its bookmarks from cairo and is finished by
// qr::pdf::FinishPdf (information, XMP, provenance, page labels, identifier,
// PDF/A) before it is written or handed over.
#pragma once

#include "platform/gdi/CairoDevice.h"
#include "platform/gdi/Devices.h"
#include "platform/os/AtomicFile.h"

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

    const std::vector<std::string>& OutputFiles() const { return m_outputs; }
    const PageFormat& Format() const { return m_format; }

private:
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
    std::string m_pdfBytes;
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
