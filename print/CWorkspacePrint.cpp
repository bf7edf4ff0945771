/*
 * Prints or previews a report by driving a view through prepare, begin, per-page and end
 * callbacks. DoPrinting and DoPrintPreview store the request in a static; OnPreparePrinting
 * resolves its ranges, creates the report driver and settles the printer. OnBeginPrinting then
 * lays the report out and sets the page range, OnPrepareDC and OnPrint handle one page at a time,
 * and OnEndPrinting drops the driver. The request, the mode flags and the remembered printer name
 * are shared by all views, so they must be set before a job is prepared and not changed while it
 * runs.
 */
#include "print/CWorkspacePrint.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/app/ApplicationServices.h"
#include "host/dataset/CQuanDataManager.h"
#include "platform/app/CDocument.h"
#include "platform/app/CWinApp.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/os/FileChecks.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/spool/JobControl.h"
#include "platform/spool/Spooler.h"
#include "print/CReportDriver.h"
#include "print/CSolvaneDialog.h"
#include "print/ReportDocumentInfo.h"
#include "resources/PrintDialogResources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The preview template creates the view through its runtime class, which needs this macro and the
// default constructor.
IMPLEMENT_DYNCREATE(CWorkspacePrint, CViewPrintPreview)

CString CWorkspacePrint::m_strDeviceName;
// The three flags keep their values between jobs. DoPrinting sets them all, DoPrintPreview only
// m_bViewprint.
bool CWorkspacePrint::s_sbSoftCopy = false;
bool CWorkspacePrint::m_bViewprint = false;
bool CWorkspacePrint::m_bBatchprint = false;
// Also carries state from pass to pass: OnPreparePrinting stores the sample cursor here, and
// DoPrinting reads it to decide whether to go on.
CQuanReportInfo CWorkspacePrint::s_request;
// Kept for the next preview. The application owns it once it is added, so DoPrintPreview checks
// that it is still held before using it again.
CSingleDocTemplate* CWorkspacePrint::s_pPreviewTemplate = nullptr;

namespace {

constexpr const char* kExplorerAdvancedKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
constexpr const char* kPrintingSection = "Printing";
constexpr const char* kPrintAllEntry = "PrintAll";
// The spelling is part of the stored entry's name; changing it would lose the setting users have
// saved.
constexpr const char* kSeparateSamplesEntry = "UseSeperateSamples";

// The largest sample count and compound count over the groups.
void largestCounts(CQuanDataManager& manager, int groups, int& samples, int& compounds) {
    // Both start at 0, which is also the result when there are no groups.
    samples = 0;
    compounds = 0;
    // Groups count from 1. The two maxima may come from different groups: 3 samples and 4
    // compounds in one, 5 and 2 in another, give 5 and 4.
    for (int g = 1; g <= groups; ++g) {
        const int n = manager.GetNumberOfSamples(g);
        const int c = manager.GetNumberOfCompounds(manager.GetGroupMethodID(g));
        samples = n > samples ? n : samples;
        compounds = c > compounds ? c : compounds;
    }
}

// An entry that was never written and a missing application object both read as 0, so the options
// start switched off.
int profileInt(const char* entry) {
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(kPrintingSection, entry, 0)) : 0;
}

void writeProfileInt(const char* entry, bool value) {
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kPrintingSection, entry, value ? 1 : 0);
    }
}

// The path of a PDF file in the folder. The file name comes from a document
// title, which must not lead the file out of the folder.
CString pdfPath(const CString& folder, const CString& pdfName) {
    // Only the name goes through SafeFileName; the folder keeps its separators.
    return folder + "/" + CString(qr::spool::SafeFileName(pdfName.str()));
}

// Whether the application still holds the template (a template belongs to
// the application object it was added to, and goes with it).
bool appHoldsTemplate(CDocTemplate* docTemplate) {
    // The pointer is compared and never dereferenced, so a template that was already destroyed can
    // be asked about. Without an application the answer is false.
    CWinApp* app = AfxGetApp();
    for (POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr; pos;) {
        if (app->GetNextDocTemplate(pos) == docTemplate) {
            return true;
        }
    }
    return false;
}

} // namespace

// After a finished job OnEndPrinting has already set the pointer to null and this does nothing; it
// matters for a view whose job stopped after the driver was made.
CWorkspacePrint::~CWorkspacePrint() {
    delete m_pDriver;
}

// Draws nothing, because OnPrint hands each page to the driver itself and does not come through
// here.
void CWorkspacePrint::OnDraw(CDC*) {
}

// Runs a first pass and then, for a separate-samples job, further passes on the same view until no
// sample remains. With three samples selected, the first pass prints one and the loop the other
// two. A view print has just the one pass.
void CWorkspacePrint::DoPrinting(CQuanReportInfo& request, bool softCopy, bool viewPrint,
                                 bool batchPrint) {
    // The request and the flags go in before DoPrintJob, since its callbacks take them from the
    // statics.
    SetReportInfo(request);
    m_bViewprint = viewPrint;
    s_sbSoftCopy = softCopy;
    m_bBatchprint = batchPrint;

    auto* view = new CWorkspacePrint;
    if (!view->DoPrintJob()) {
        delete view;
        // A failed first pass gives the application its printer back too.
        restorePrinter();
        return;
    }
    if (!m_bViewprint) {
        // Read again rather than taken from the parameter: the first pass may have turned separate
        // printing on, from the dialog or the remembered setting, and has stored its sample
        // cursor.
        CQuanReportInfo copy = GetReportInfo();
        if (copy.GetPrintSeparate()) {
            // The user is asked once. Later passes keep the ranges chosen in the first and go to
            // the printer directly.
            copy.SetShowDialog(false);
            SetReportInfo(copy);
            while (copy.GetPrintSamplesRemain()) {
                view->DoPrintJob();
                // This refers to the static itself, so it shows what OnPreparePrinting stored
                // during the pass, while the copy still has the cursor from before it.
                const CQuanReportInfo& after = GetReportInfo();
                // A pass that could not even take its sample would repeat forever.
                if (after.GetSeparateCursor() == copy.GetSeparateCursor()) {
                    break;
                }
                copy = after;
            }
            copy.ClearPrintSeparate();
        }
    }
    delete view;
    restorePrinter();
}

// Does nothing while the remembered name is empty, because GetPrinterDevice rejects an empty name;
// that is the case until a soft copy has been prepared.
void CWorkspacePrint::restorePrinter() {
    void* devNames = nullptr;
    void* devMode = nullptr;
    if (GetPrinterDevice(m_strDeviceName.GetBuffer(), &devNames, &devMode)) {
        if (CWinApp* app = AfxGetApp()) {
            // The application takes over both memory blocks. Without an application nobody would,
            // so the other branch frees them.
            app->SelectPrinter(static_cast<HGLOBAL>(devNames), static_cast<HGLOBAL>(devMode), TRUE);
        } else {
            GlobalFree(static_cast<HGLOBAL>(devNames));
            GlobalFree(static_cast<HGLOBAL>(devMode));
        }
    }
    m_strDeviceName.ReleaseBuffer();
}

void CWorkspacePrint::DoPrintPreview(CQuanReportInfo& request) {
    SetReportInfo(request);
    // The application may have gone and taken the template with it, which would leave this pointer
    // dangling.
    if (!s_pPreviewTemplate || !appHoldsTemplate(s_pPreviewTemplate)) {
        // The null document class means the view gets no document, which is why GetDocumentTitle
        // asks the driver for one.
        s_pPreviewTemplate = new CSingleDocTemplate(120, nullptr, RUNTIME_CLASS(CFrameWnd),
                                                    RUNTIME_CLASS(CWorkspacePrint));
        if (CWinApp* app = AfxGetApp()) {
            app->AddDocTemplate(s_pPreviewTemplate);
        }
    }
    // Cleared before the frame opens, so that the preview is prepared like a normal print, with
    // its ranges resolved and passed to the driver.
    m_bViewprint = false;
    OpenPreviewFrame(s_pPreviewTemplate, 0);
}

CString CWorkspacePrint::GetDocName(const CString& name) {
    const CQuanReportInfo& request = GetReportInfo();
    // A job that is not split needs no suffix to tell its passes apart.
    if (m_bViewprint || !request.GetPrintSeparate()) {
        return name;
    }
    CString base = name;
    if (s_sbSoftCopy) {
        // The PDF file name is cut at the last "." of the document name, so
        // the base keeps none: otherwise every pass would get the same file.
        const int dot = base.ReverseFind('.');
        // A dot in first place is no extension, so the name is not cut to nothing: ".d" becomes
        // "_d".
        if (dot > 0) {
            base = base.Left(dot);
        }
        base.Replace('.', '_');
    }
    CString result;
    // For a soft copy of "run.1.d" with groups "1", compounds "2" and samples "3", the base
    // becomes "run_1" and the result "run_1_1_2_3". The samples part differs from pass to pass,
    // which keeps one PDF from replacing another.
    result.Format("%s_%s_%s_%s", base.GetString(), request.GetGroups().GetString(),
                  request.GetCompounds().GetString(), request.GetSamples().GetString());
    return result;
}

// On success the caller owns both global memory blocks and must free them or hand them on. On
// failure the two output pointers are left untouched.
int CWorkspacePrint::GetPrinterDevice(char* printerName, void** devNames, void** devMode) {
    HANDLE printer = nullptr;
    if (!devNames || !devMode || !printerName || !*printerName ||
        !OpenPrinter(printerName, &printer, nullptr)) {
        return 0;
    }
    DWORD needed = 0;
    // The first call has no buffer and only yields the size needed; the second fills the buffer.
    GetPrinter(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !GetPrinter(printer, 2, buffer.data(), needed, &needed)) {
        ClosePrinter(printer);
        return 0;
    }
    ClosePrinter(printer);
    // The strings and the DEVMODE it points to lie in the same buffer, which must live until they
    // have been copied below.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());

    // A driver keeps private data right after the DEVMODE structure. Copying only the structure
    // would lose those settings.
    const size_t modeSize = sizeof(DEVMODE) + info->pDevMode->dmDriverExtra;
    HGLOBAL modeBlock = GlobalAlloc(GHND, modeSize);
    std::memcpy(GlobalLock(modeBlock), info->pDevMode, modeSize);
    GlobalUnlock(modeBlock);

    // The lengths include the terminating zero, since readers of DEVNAMES expect zero-terminated
    // strings.
    const size_t driverLength = std::strlen(info->pDriverName) + 1;
    const size_t deviceLength = std::strlen(info->pPrinterName) + 1;
    const size_t portLength = std::strlen(info->pPortName) + 1;
    HGLOBAL namesBlock =
        GlobalAlloc(GHND, sizeof(DEVNAMES) + driverLength + deviceLength + portLength);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(namesBlock));
    auto* text = reinterpret_cast<char*>(names);
    // The offsets count from the start of the block, and the strings follow the 8-byte header.
    // With lengths 4, 7 and 5, terminators included, they are 8, 12 and 19, and the block is 24
    // bytes long.
    names->wDriverOffset = sizeof(DEVNAMES);
    names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driverLength);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + deviceLength);
    names->wDefault = 0;
    std::memcpy(text + names->wDriverOffset, info->pDriverName, driverLength);
    std::memcpy(text + names->wDeviceOffset, info->pPrinterName, deviceLength);
    std::memcpy(text + names->wOutputOffset, info->pPortName, portLength);
    GlobalUnlock(namesBlock);

    *devNames = namesBlock;
    *devMode = modeBlock;
    return 1;
}

CString CWorkspacePrint::GetDefaultWorkspacePrinter() {
    DWORD size = 0;
    // Called without a buffer just to learn the size, terminator included. It stays 0 when there
    // is no default printer, and the result is then an empty name.
    GetDefaultPrinter(nullptr, &size);
    CString name;
    if (size > 0 && GetDefaultPrinter(name.GetBuffer(static_cast<int>(size)), &size)) {
        name.ReleaseBuffer();
    } else {
        name.Empty();
    }
    return name;
}

// If the printer cannot be read, the user gets a message and both the application and the dialog
// keep the printer they had.
void CWorkspacePrint::selectPdfPrinter(CPrintInfo* info) {
    void* devNames = nullptr;
    void* devMode = nullptr;
    CString pdfPrinter(qr::spool::kAdobePdfPrinter);
    if (!GetPrinterDevice(pdfPrinter.GetBuffer(), &devNames, &devMode)) {
        AfxMessageBox("Failed to select Adobe PDF driver", MB_OK);
        return;
    }
    if (CWinApp* app = AfxGetApp()) {
        app->SelectPrinter(static_cast<HGLOBAL>(devNames), static_cast<HGLOBAL>(devMode), TRUE);
    }
    // The dialog and the application hold the same two handles, not copies of the blocks.
    info->m_pPD->m_pd.hDevMode = static_cast<HGLOBAL>(devMode);
    info->m_pPD->m_pd.hDevNames = static_cast<HGLOBAL>(devNames);
    // Comes last because the device context is made from the two handles just set.
    info->m_pPD->CreatePrinterDC();
}

// Works on a copy of the request and leaves the resolved one in m_passRequest for the later
// callbacks. Returns 0, which ends the job, without a data manager or when DoPreparePrinting
// refuses, as when the user cancels the dialog.
BOOL CWorkspacePrint::OnPreparePrinting(CPrintInfo* info) {
    CQuanReportInfo request = GetReportInfo();
    CQuanDataManager* manager = request.GetDataManager();
    if (!manager) {
        return 0;
    }
    const int groups = manager->GetNumberOfGroups();
    int samples = 0;
    int compounds = 0;
    CSolvaneDialog* dialog = nullptr;
    if (m_bViewprint) {
        // The print info arrives with a dialog of its own, which has to be deleted before its
        // pointer is replaced.
        delete info->m_pPD;
        info->m_pPD = new CPrintDialog(FALSE, PD_RETURNDC, nullptr);
        if (!m_pDriver) {
            m_pDriver = new CReportDriver(manager, request.GetFormatInfo(), 0, true);
        }
    } else {
        // The counts serve twice: as the limits of the dialog and as the ends of the ranges filled
        // in for an empty selection.
        largestCounts(*manager, groups, samples, compounds);
        if (request.GetShowDialog()) {
            delete info->m_pPD;
            dialog = new CSolvaneDialog(FALSE, PD_USEDEVMODECOPIES, nullptr);
            // The print info holds the dialog from here on; the local pointer also tells the code
            // below that there are user choices to read back.
            info->m_pPD = dialog;
            // The instance, the template name and the flag belong together: the common dialog
            // shows a custom template only when all three are set.
            dialog->m_pd.hInstance = qr::resources::ReportResourceModule();
            dialog->m_pd.lpPrintTemplateName = MAKEINTRESOURCE(qr::resources::kPrintDialogId);
            dialog->m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
            dialog->SetLimits(groups, samples, compounds);
            dialog->m_bAll = profileInt(kPrintAllEntry) != 0;
            dialog->m_bPrintSeparate = profileInt(kSeparateSamplesEntry) != 0;
            CUIntArray list;
            request.GetSamples(list);
            dialog->SetSamples(list);
            request.GetCompounds(list);
            dialog->SetCompounds(list);
            request.GetGroups(list);
            dialog->SetGroups(list);
        }
        // OnEndPrinting deletes the driver after each pass, so every pass of a separate-samples
        // job normally gets a new one here.
        if (!m_pDriver) {
            m_pDriver = new CReportDriver(manager, request.GetFormatInfo(), 0, false);
        }
    }
    if (m_pDriver) {
        m_pDriver->SetMargin(CRect(20, 20, 20, 20));
        m_pDriver->SetFontOptions(CKROFontOptions());
        m_pDriver->PreparePrinting(info, 1);
    }
    if (s_sbSoftCopy) {
        // Remembered for restorePrinter, which runs after the last pass.
        m_strDeviceName = GetDefaultWorkspacePrinter();
        selectPdfPrinter(info);
    }
    // A direct job skips the print dialog and uses the printer already selected.
    info->m_bDirect = !request.GetShowDialog();
    const BOOL result = DoPreparePrinting(info);
    if (!result) {
        return 0;
    }
    // The user may have picked another printer in the dialog, but a soft copy has to go to the PDF
    // printer, so it is selected once more.
    if (s_sbSoftCopy && info->m_pPD->GetDeviceName() != qr::spool::kAdobePdfPrinter) {
        selectPdfPrinter(info);
    }
    // A view print takes the request as it came: no ranges are filled in and none are passed to
    // the driver.
    if (m_bViewprint) {
        m_passRequest = request;
        return result;
    }

    if (dialog) {
        request.SetReportAll(dialog->m_bAll != FALSE);
        writeProfileInt(kPrintAllEntry, dialog->m_bAll != FALSE);
        CUIntArray list;
        dialog->GetGroups(list);
        request.SetGroups(list);
        dialog->GetSamples(list);
        request.SetSamples(list);
        dialog->GetCompounds(list);
        request.SetCompounds(list);
        request.SetPrintSeparate(dialog->m_bPrintSeparate != FALSE);
        writeProfileInt(kSeparateSamplesEntry, dialog->m_bPrintSeparate != FALSE);
    } else if (request.GetUseRememberedSeparate() && profileInt(kSeparateSamplesEntry) != 0 &&
               !request.GetPrintSeparate()) {
        // Without a dialog the saved check box counts only if the request asks for it.
        request.SetPrintSeparate(true);
    }

    // An empty selection means everything, as "all" does. With 2 groups and at most 12 samples and
    // 5 compounds, the ranges become 1 to 2, 1 to 12 and 1 to 5. This has to precede the
    // separate-samples step, which needs a filled sample list.
    if (request.GetReportAll() || request.GetGroups().IsEmpty()) {
        request.SetGroups(1, groups);
    }
    if (request.GetReportAll() || request.GetSamples().IsEmpty()) {
        request.SetSamples(1, samples);
    }
    if (request.GetReportAll() || request.GetCompounds().IsEmpty()) {
        request.SetCompounds(1, compounds);
    }
    if (request.GetPrintSeparate()) {
        const int sample = request.GetNextPrintSample();
        // The pass is narrowed to one sample: 7 gives the range 7 to 7.
        request.SetSamples(sample, sample);
        // Stored for two readers: DoPrinting compares the cursor to see whether the pass got
        // anywhere, and GetDocName puts this sample into the document name.
        SetReportInfo(request);
    }
    m_passRequest = request;
    CUIntArray list;
    request.GetGroups(list);
    // The driver must have its ranges before OnBeginPrinting calls Generate, which lays the report
    // out.
    m_pDriver->SetGroups(list);
    request.GetSamples(list);
    m_pDriver->SetSamples(list);
    request.GetCompounds(list);
    m_pDriver->SetCompounds(list);
    return result;
}

void CWorkspacePrint::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (!m_pDriver) {
        return;
    }
    // The page count is known only after the whole report is laid out; -1 means there is nothing
    // to set a page range from.
    const int pages = m_pDriver->Generate(dc, info);
    // Needs the driver alive, since the document title comes from it.
    const qr::print::PassSettings pass{GetDocName(GetDocumentTitle()).str(),
                                       info->m_pPD->GetDeviceName().str(), s_sbSoftCopy,
                                       m_bViewprint};
    m_documentInfo = qr::print::DocumentInfoOfPass(m_passRequest, *m_pDriver, pass);
    if (qr::gdi::DeviceContext* device = qr::gdi::Device(dc->m_hDC)) {
        device->SetPdfEncoding(m_passRequest.GetPdfEncoding());
    }
    if (pages != -1) {
        // The dialog and the print info both get the full range, so a 7-page report runs from page
        // 1 to 7.
        info->m_pPD->m_pd.nFromPage = 1;
        info->m_pPD->m_pd.nToPage = static_cast<WORD>(pages);
        info->SetMinPage(1);
        info->SetMaxPage(static_cast<UINT>(pages));
    } else if (info->m_rectDraw == CRect(-1, -1, -1, -1)) {
        // Shown only if the drawing rectangle is the special value of four -1s; any other layout
        // that returns -1 gets no message here.
        AfxMessageBox(noRoomText(*dc), MB_OK);
    }
}

void CWorkspacePrint::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // Only a real print changes the device mode; drawing for a preview goes straight to the base
    // class.
    if (dc && info && dc->IsPrinting() && m_pDriver) {
        const CString device = info->m_pPD->GetDeviceName();
        const LPDEVMODE dialogMode = info->m_pPD->GetDevMode();
        // The page's own mode replaces the current one, so the number of copies chosen in the
        // dialog has to be carried over. Without a dialog mode it is 1.
        const short copies = dialogMode ? dialogMode->dmCopies : 1;
        if (DEVMODE* pageMode =
                m_pDriver->GetPageDevMode(device, static_cast<int>(info->m_nCurPage))) {
            pageMode->dmCopies = copies;
            ::ResetDC(dc->m_hAttribDC, pageMode);
            // The driver hands over a block that is released with free, not delete.
            std::free(pageMode);
        }
    }
    // Runs after the device mode was changed, so the base class prepares the context in its final
    // state.
    CView::OnPrepareDC(dc, info);
}

void CWorkspacePrint::OnPrint(CDC* dc, CPrintInfo* info) {
    if (CWinApp* app = AfxGetApp()) {
        CString progress;
        progress.Format("Printing page %u of %u", info->m_nCurPage, info->GetMaxPage());
        app->ReportProgress(progress.str());
    }
    if (m_pDriver) {
        // Page numbers go on after the page's content.
        m_pDriver->PrintPage(dc, info);
        m_pDriver->PrintPageNumbers(dc, info);
        if (qr::gdi::DeviceContext* device = qr::gdi::Device(dc->m_hDC)) {
            // Each page sets the same information, worked out once in OnBeginPrinting.
            device->SetDocumentInfo(m_documentInfo);
        }
        m_pDriver->MarkPage(dc, static_cast<int>(info->m_nCurPage));
    }
}

void CWorkspacePrint::OnEndPrinting(CDC*, CPrintInfo*) {
    delete m_pDriver;
    // Null lets the next pass on this view create a new driver and keeps the destructor from
    // deleting this one twice.
    m_pDriver = nullptr;
}

// The name is known only between OnPreparePrinting and OnEndPrinting, while the driver exists;
// outside that span it is "Untitled".
CString CWorkspacePrint::GetDocumentTitle() {
    CDocument* document = m_pDriver ? m_pDriver->GetDocument() : nullptr;
    return document ? document->GetTitle() : CString("Untitled");
}

// Cuts the extension only if Explorer shows extensions: "report.txt" then gives "report.pdf". If
// Explorer hides them, the name counts as having none and gives "report.txt.pdf".
void CWorkspacePrint::GeneratePDFFileName(CString name, CString& out) {
    out = name;
    DWORD hide = 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kExplorerAdvancedKey, 0, KEY_QUERY_VALUE, &key) ==
        ERROR_SUCCESS) {
        DWORD size = sizeof hide;
        DWORD type = 0;
        if (RegQueryValueEx(key, "HideFileExt", nullptr, &type, reinterpret_cast<BYTE*>(&hide),
                            &size) != ERROR_SUCCESS) {
            // A failed read counts as extensions being shown, whatever it left in the variable.
            hide = 0;
        }
        RegCloseKey(key);
    }
    if (hide == 0) {
        // The extension is the last name's: the dots of a folder in the
        // title ("../x") are not one.
        const int slash = std::max(out.ReverseFind('/'), out.ReverseFind('\\'));
        const int dot = out.ReverseFind('.');
        // Either position is -1 when not found. "../x" has its last dot at 1 and its slash at 2,
        // so nothing is cut; in "a/b.d" the dot at 3 lies after the slash at 1, which gives "a/b".
        if (dot > slash) {
            out = out.Left(dot);
        }
    }
    out += ".pdf";
}

CString CWorkspacePrint::noRoomText(CDC& dc) {
    // Without a format the sentence is still complete, just without the margin values.
    const CFormatInfo* formatInfo = GetReportInfo().GetFormatInfo();
    const CReportFormat* format = formatInfo ? formatInfo->GetReportFormat() : nullptr;
    CString text("The report cannot be printed: the margins of its format");
    if (format) {
        // Margins are held in hundredths of an inch, so 75 is shown as 0.75.
        text.AppendFormat(" (left %.2f in, right %.2f in, top %.2f in, bottom %.2f in)",
                          format->m_nReportLeftMargin / 100.0, format->m_nReportRightMargin / 100.0,
                          format->m_nReportTopMargin / 100.0,
                          format->m_nReportBottomMargin / 100.0);
    }
    const CSize page = dc.GetWindowExt();
    // Extent divided by pixels per inch gives inches: 4800 at 600 per inch is 8.00. The cast keeps
    // the fraction that integer division would drop.
    text.AppendFormat(" leave no room on the page, whose printable area is %.2f x %.2f in.",
                      page.cx / static_cast<double>(dc.GetDeviceCaps(LOGPIXELSX)),
                      page.cy / static_cast<double>(dc.GetDeviceCaps(LOGPIXELSY)));
    return text;
}

CString CWorkspacePrint::pdfFolder() {
    return qr::hostapp::Services().FormatStore().GetFolder(0);
}

// Despite the name, 1 means the job may go ahead. It builds the path with the same steps as
// CreatePDF, and the two must stay alike or the check would be made on a different file.
int CWorkspacePrint::IsFileOpen(CString name) {
    CString pdf;
    GeneratePDFFileName(name, pdf);
    const CString folder = pdfFolder();
    if (folder.IsEmpty()) {
        return 0;
    }
    const bool shared = IsPathShared(folder);
    const CString path = pdfPath(folder, pdf);
    std::string reason;
    const DWORD error = qr::os::OpenExistingForWrite(path.str(), reason);
    switch (error) {
    case ERROR_SUCCESS:
        // The file exists and could be opened for writing, yet on a network folder an existing
        // file is not replaced.
        if (shared) {
            CString text;
            text.Format("%s cannot be overwritten", path.GetString());
            AfxMessageBox(text, MB_OK);
            return 0;
        }
        return 1;
    // No file of that name exists yet, so nothing would be overwritten.
    case ERROR_FILE_NOT_FOUND:
        return 1;
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_PATH_NOT_FOUND:
        if (!m_bBatchprint) {
            CString text(SystemErrorText(error));
            // A sharing violation is shown in the system's words alone; the other two errors get a
            // lead-in that says what failed.
            if (error != ERROR_SHARING_VIOLATION) {
                text.Format("Cannot create/overwrite pdf file: %s", SystemErrorText(error));
            }
            text += " ";
            text += reason.c_str();
            AfxMessageBox(text, MB_OK);
        }
        return 0;
    // Any other error also stops the job, but without a message.
    default:
        return 0;
    }
}

int CWorkspacePrint::CreatePDF(CString name) {
    CString pdf;
    GeneratePDFFileName(name, pdf);
    const CString folder = pdfFolder();
    if (folder.IsEmpty()) {
        return 0; // as IsFileOpen: no folder, no job
    }
    const CString target = pdfPath(folder, pdf);
    // Armed, the printer takes this path as the document starts, and no
    // other job can set or take the value in between.
    std::string error;
    // The first argument is the full path of the running program, since GetApplicationDir does not
    // cut off the file name.
    if (qr::spool::ArmJobControl(GetApplicationDir().str(), target.str(), error)) {
        return 1;
    }
    CString text;
    text.Format("Cannot create/overwrite pdf file: %s: %s", target.GetString(), error.c_str());
    AfxMessageBox(text, MB_OK);
    return 0;
}

// A null folder counts as not shared.
bool CWorkspacePrint::IsPathShared(const char* folder) {
    return folder && qr::os::IsNetworkFolder(folder);
}

// Returns the path of the executable including its file name; the null module handle stands for
// the program itself.
CString CWorkspacePrint::GetApplicationDir() {
    // Zero-filled, so the result is an empty string if the call fails.
    char path[MAX_PATH] = {};
    GetModuleFileName(nullptr, path, MAX_PATH);
    return CString(path);
}
