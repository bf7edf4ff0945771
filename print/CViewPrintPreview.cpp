/*
 * Runs a print job from its setup to the last page, and opens a separate frame for print preview.
 * DoPrintJob prepares the job, borrows the printer DC, arms the PDF output for soft copies, starts
 * the document and leaves the page loop to printPages. It then ends or aborts the document and
 * reports a failure after the cleanup. The preview path makes its frame the application's main
 * window, and OnEndPrintPreview reverses that swap through m_pSavedMainWnd.
 */
#include "print/CViewPrintPreview.h"

#include "platform/app/CDocument.h"
#include "platform/app/CWinApp.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/spool/JobControl.h"
#include "print/CWorkspacePrint.h"

IMPLEMENT_DYNCREATE(CViewPrintPreview, CView)

namespace {

constexpr const char* kFailedToStartText = "Failed to start the print job.";
constexpr const char* kFailedToPrintText = "Failed to print the document.";

// A prompt for a document that failed, followed by the reason the device
// gives.
CString withDeviceReason(const char* prompt) {
    CString text(prompt);
    const std::string& reason = qr::gdi::LastDeviceErrorMessage();
    if (!reason.empty()) {
        text += " ";
        text += reason.c_str();
    }
    return text;
}

// The page range as the loop walks it: start, the end value it stops at,
// and the step.
struct PageRange {
    UINT start;
    UINT end;
    int step;
};

UINT clampPage(UINT page, UINT lowest, UINT highest) {
    return page < lowest ? lowest : (page > highest ? highest : page);
}

// The end is exclusive and the range may run backwards. Within pages 1 to 5, a request from 2 to 4
// gives start 2, end 5, step 1; from 4 to 2 it gives start 4, end 1, step -1.
PageRange pageRange(const CPrintInfo& info) {
    const UINT lowest = info.GetMinPage();
    const UINT highest = info.GetMaxPage();
    PageRange range;
    range.end = clampPage(info.GetToPage(), lowest, highest);
    range.start = clampPage(info.GetFromPage(), lowest, highest);
    range.step = range.end >= range.start ? 1 : -1;
    // An end of 0xFFFF is not moved by the step.
    if (range.end != 0xFFFF) {
        range.end = static_cast<UINT>(static_cast<int>(range.end) + range.step);
    }
    return range;
}

} // namespace

void CViewPrintPreview::OnDraw(CDC*) {
}

BOOL CViewPrintPreview::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}

CString CViewPrintPreview::GetDocumentTitle() {
    CWinThread* thread = AfxGetThread();
    CWnd* mainWnd = thread ? thread->GetMainWnd() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(mainWnd);
    CDocument* document = frame ? frame->GetActiveDocument() : nullptr;
    return document ? document->GetTitle() : CString("Untitled");
}

// The result covers preparation and arming only: an abandoned job, or one that fails once armed,
// still returns true, the latter after a message box.
bool CViewPrintPreview::DoPrintJob() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info)) {
        return false;
    }
    const CString docName = CWorkspacePrint::GetDocName(GetDocumentTitle());
    if (CWorkspacePrint::s_sbSoftCopy && !CWorkspacePrint::IsFileOpen(docName)) {
        return false;
    }
    DOCINFO docInfo{};
    docInfo.cbSize = 20;
    docInfo.lpszDocName = docName;

    CDC dc;
    if (!info.m_bDocObject) {
        // dc only borrows this handle; the Detach near the end keeps its destructor from deleting
        // it.
        dc.Attach(info.m_pPD->m_pd.hDC);
        dc.m_bPrinting = TRUE;
    }
    info.m_rectDraw.SetRect(0, 0, 0, 0);
    OnBeginPrinting(&dc, &info);

    // The rectangle is zeroed before OnBeginPrinting, which can set all four values to -1 to call
    // the job off. No document is started then, but the cleanup below still runs.
    const bool abandoned = info.m_rectDraw == CRect(-1, -1, -1, -1);
    // The PDF printer is armed only now, right before the document starts,
    // so the job-control lock is held no longer than it must be.
    const bool armed =
        abandoned || !CWorkspacePrint::s_sbSoftCopy || CWorkspacePrint::CreatePDF(docName) != 0;
    bool started = false;
    if (!abandoned && armed && !info.m_bDocObject) {
        started = dc.StartDoc(&docInfo) != SP_ERROR;
    }
    // Whatever happened, no armed value outlives the start of the document.
    qr::spool::DisarmJobControl();
    CString failure;
    if (!abandoned && armed && !started && !info.m_bDocObject) {
        failure = withDeviceReason(kFailedToStartText);
    }
    // A document object goes through neither StartDoc nor the page loop; it gets one OnPrint call
    // for the whole job.
    if (started || (!abandoned && info.m_bDocObject)) {
        if (info.m_bDocObject) {
            OnPrepareDC(&dc, &info);
            OnPrint(&dc, &info);
        } else if (!printPages(dc, info)) {
            // The device's reason is read before AbortDoc, so the abort cannot replace it.
            failure = withDeviceReason(kFailedToPrintText);
            dc.AbortDoc();
        } else if (dc.EndDoc() < 0) {
            failure = withDeviceReason(kFailedToPrintText);
        } else if (CWinApp* app = AfxGetApp()) {
            // Output files are collected only after EndDoc succeeds, and while dc still holds the
            // handle they are looked up by.
            for (const std::string& path : qr::gdi::JobOutputFiles(dc.m_hDC)) {
                app->AddOutputFile(path);
            }
        }
    }

    if (CWnd* mainWnd = AfxGetMainWnd()) {
        mainWnd->EnableWindow(TRUE);
    }
    OnEndPrinting(&dc, &info);
    dc.Detach();
    // The message comes last, once the main window is enabled again and the DC is detached.
    if (!failure.IsEmpty()) {
        AfxMessageBox(failure);
    }
    return armed;
}

// Returns false only when a page fails to start or end; a stop through m_bContinuePrinting counts
// as success.
bool CViewPrintPreview::printPages(CDC& dc, CPrintInfo& info) {
    const PageRange range = pageRange(info);
    // The test is != because the step can be negative: printing from 3 down to 1 stops at 0.
    for (info.m_nCurPage = range.start; info.m_nCurPage != range.end;
         info.m_nCurPage = static_cast<UINT>(static_cast<int>(info.m_nCurPage) + range.step)) {
        // This first call lets the view end the job before a page is started, and it sets the
        // mapping that DPtoLP uses for the drawing rectangle.
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) {
            break;
        }
        info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(dc.m_hAttribDC, HORZRES),
                                ::GetDeviceCaps(dc.m_hAttribDC, VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        if (dc.StartPage() < 0) {
            return false;
        }
        // Repeated because StartPage can reset the DC's attributes, the mapping among them.
        OnPrepareDC(&dc, &info);
        OnPrint(&dc, &info);
        if (dc.EndPage() < 0) {
            return false;
        }
    }
    return true;
}

// Returns null, with the main window untouched, when there is no template or the frame cannot be
// created.
CFrameWnd* CViewPrintPreview::OpenPreviewFrame(CDocTemplate* docTemplate, int) {
    if (!docTemplate) {
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    CWnd* mainWnd = app ? app->m_pMainWnd : nullptr;
    CFrameWnd* frame = docTemplate->CreateNewFrame(nullptr, dynamic_cast<CFrameWnd*>(mainWnd));
    if (!frame) {
        return nullptr;
    }
    if (mainWnd) {
        mainWnd->ShowWindow(SW_HIDE);
    }
    docTemplate->InitialUpdateFrame(frame, nullptr, TRUE);
    auto* view = dynamic_cast<CViewPrintPreview*>(frame->GetActiveView());
    // The old main window must be stored before the preview opens, since OnEndPrintPreview
    // restores it from here.
    if (view) {
        view->m_pSavedMainWnd = mainWnd;
    }
    if (app) {
        app->m_pMainWnd = frame;
    }
    // The frame takes over the caption and position of the hidden window, so it appears in its
    // place.
    if (mainWnd) {
        CString caption;
        mainWnd->GetWindowText(caption);
        frame->SetWindowText(caption);
        CRect rect;
        mainWnd->GetWindowRect(&rect);
        frame->MoveWindow(&rect, TRUE);
    }
    if (view) {
        view->OnFilePrintPreview();
    }
    return frame;
}

void CViewPrintPreview::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point,
                                          CPreviewView* view) {
    CView::OnEndPrintPreview(dc, info, point, view);
    CWnd* saved = m_pSavedMainWnd;
    if (saved) {
        saved->ShowWindow(SW_SHOW);
    }
    // The old main window must be back in place before the frame is destroyed: MFC quits the
    // application when its main window goes. The view goes with its frame, so no member may be
    // used after DestroyWindow.
    if (CWinApp* app = AfxGetApp()) {
        app->m_pMainWnd = saved;
    }
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->DestroyWindow();
    }
}
