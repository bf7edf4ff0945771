/*
 * Supplies the default steps of the printing protocol, which views override, and gets the printer
 * ready in DoPreparePrinting. Page limits, flags and the device context travel between the steps
 * in CPrintInfo and its dialog's m_pd.
 */
#include "platform/app/CView.h"

#include "platform/app/CDocument.h"
#include "platform/app/CPreviewView.h"
#include "platform/app/CWinApp.h"

#include <memory>

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
    if (m_pDocument) {
        m_pDocument->RemoveView(this);
    }
}

// With the maximum still at 65535, page 1 gives TRUE and page 2 gives FALSE. A view that sets a
// maximum of 10 gets TRUE for page 2 as well.
void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    if (info) {
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
    }
}

BOOL CView::OnPreparePrinting(CPrintInfo*) {
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {
}

void CView::OnPrint(CDC* dc, CPrintInfo*) {
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* view) {
    OnEndPrinting(dc, info);
    if (view) {
        view->MarkClosed();
    }
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    CWinApp* app = AfxGetApp();
    if (!info || !info->m_pPD || !app) {
        return FALSE;
    }
    PRINTDLG& pd = info->m_pPD->m_pd;
    pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    if (info->m_bPreview || info->m_bDirect) {
        if (!pd.hDC) {
            // The dialog runs only for a direct job without a printer. A preview without one goes
            // on to CreatePrinterDC, which returns null without printer names.
            if (!app->GetPrinterDeviceDefaults(&pd) && !info->m_bPreview &&
                app->DoPrintDialog(info->m_pPD) != IDOK) {
                return FALSE; // no printer, and the user chose none
            }
            // The dialog may already have made the context, so one is created only if it is
            // missing.
            if (!pd.hDC && !info->m_pPD->CreatePrinterDC()) {
                return FALSE;
            }
        }
    } else if (app->DoPrintDialog(info->m_pPD) != IDOK) {
        return FALSE;
    }
    if (!pd.hDC) {
        return FALSE;
    }
    info->m_nNumPreviewPages = static_cast<UINT>(app->m_nNumPreviewPages);
    info->m_strPageDesc = "Page %u\nPages %u-%u\n";
    return TRUE;
}

void CView::OnFilePrintPreview() {
    auto preview = std::make_unique<CPreviewView>();
    preview->Run(this);
}
