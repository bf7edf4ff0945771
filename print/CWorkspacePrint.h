// The print entry: DoPrinting and DoPrintPreview run the document/view
// printing protocol on a view with no document (and, for printing, no
// window). The view creates the report driver when printing is prepared,
// lets it lay the whole report out when printing begins, prints one laid-out
// page per OnPrint and switches the printer's orientation per page.
//
// It also runs separate-samples jobs (one pass per selected sample), the
// soft-copy mode (the report written to a PDF file through the "Adobe PDF"
// printer) and gives the application its printer back after a soft copy.
#pragma once

#include "platform/pdf/DocumentInfo.h"
#include "print/CQuanReportInfo.h"
#include "print/CViewPrintPreview.h"

class CReportDriver;
class CSingleDocTemplate;

class CWorkspacePrint : public CViewPrintPreview {
    DECLARE_DYNCREATE(CWorkspacePrint)
public:
    CWorkspacePrint() = default;
    ~CWorkspacePrint() override;

    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    CString GetDocumentTitle() override;

    // Prints a report; the flags are soft copy, view print and batch print.
    static void DoPrinting(CQuanReportInfo& request, bool softCopy, bool viewPrint,
                           bool batchPrint);
    static void DoPrintPreview(CQuanReportInfo& request);

    static void SetPrintOptionsFlag(const bool& softCopy) { s_sbSoftCopy = softCopy; }
    static void SetViewPrintFlag(const bool& viewPrint) { m_bViewprint = viewPrint; }
    static void SetBatchPrintFlag(const bool& batchPrint) { m_bBatchprint = batchPrint; }

    // The name a job is spooled under and its PDF file is named after.
    static CString GetDocName(const CString& name);
    // DEVNAMES and DEVMODE blocks for a printer; 0 when it cannot be read.
    static int GetPrinterDevice(char* printerName, void** devNames, void** devMode);
    static CString GetDefaultWorkspacePrinter();

    // PDF output. IsFileOpen: 1 when the PDF may be written, else 0 after a
    // message with the file and the reason (none in batch printing).
    // CreatePDF arms the "Adobe PDF" printer for this thread's next document
    // (qr::spool::ArmJobControl): other jobs wait until that document starts
    // or qr::spool::DisarmJobControl is called. 0 after a message when the
    // printer cannot be armed.
    static void GeneratePDFFileName(CString name, CString& out);
    static int IsFileOpen(CString name);
    static int CreatePDF(CString name);
    static bool IsPathShared(const char* folder);
    static CString GetApplicationDir();

    static CString m_strDeviceName;
    static bool s_sbSoftCopy;
    static bool m_bViewprint;
    static bool m_bBatchprint;

    CReportDriver* GetDriver() const { return m_pDriver; }

private:
    static void SetReportInfo(const CQuanReportInfo& request) { s_request = request; }
    static const CQuanReportInfo& GetReportInfo() { return s_request; }

    // Makes "Adobe PDF" the application's printer and the dialog's.
    static void selectPdfPrinter(CPrintInfo* info);
    // Makes the printer the job replaced (m_strDeviceName) the application's again.
    static void restorePrinter();
    // The folder PDF files go to: the format store's first file, cut at its
    // last path separator; "" when the store names no file.
    static CString pdfFolder();
    // Why a job whose margins leave no room prints nothing: the margins and
    // the printable area of the page.
    static CString noRoomText(CDC& dc);

    static CQuanReportInfo s_request;
    static CSingleDocTemplate* s_pPreviewTemplate;

    CReportDriver* m_pDriver = nullptr;
    // The request of the pass as prepared (ranges resolved), and what its
    // PDF says about itself.
    CQuanReportInfo m_passRequest;
    qr::pdf::DocumentInfo m_documentInfo;
};
