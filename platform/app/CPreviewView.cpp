#include "platform/app/CPreviewView.h"

#include "platform/app/CWinApp.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"

IMPLEMENT_DYNCREATE(CPreviewView, CView)

CPreviewView::~CPreviewView() {
    if (m_pPreviewDC) {
        // The attribute device belongs to the print dialog, the output was ours.
        m_pPreviewDC->ReleaseAttribDC();
        m_pPreviewDC->ReleaseOutputDC();
        delete m_pPreviewDC;
    }
    if (m_screen) {
        ::ReleaseDC(nullptr, m_screen);
    }
    delete m_pPreviewInfo;
}

bool CPreviewView::renderPages(std::vector<qr::app::PreviewPage>& pages) {
    CPrintInfo& info = *m_pPreviewInfo;
    CDC& dc = *m_pPreviewDC;
    const HDC printer = info.m_pPD->m_pd.hDC;
    const UINT last = std::min<UINT>(info.GetMaxPage(), info.GetMinPage() + kMaxPages - 1);
    for (UINT page = info.GetMinPage(); page <= last; ++page) {
        info.m_nCurPage = page;
        dc.SetOutputDC(m_screen);
        // The view may switch the printer's orientation for this page here.
        m_pPrintView->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) {
            break;
        }
        qr::app::PreviewPage image;
        image.widthUnits = ::GetDeviceCaps(printer, HORZRES);
        image.heightUnits = ::GetDeviceCaps(printer, VERTRES);
        image.landscape = image.widthUnits > image.heightUnits;
        image.image = qr::gdi::CreateImageDC(image.widthUnits, image.heightUnits,
                                             ::GetDeviceCaps(printer, LOGPIXELSX), m_pixelsPerInch);
        if (!image.image) {
            return false;
        }
        // The page is recorded as it is drawn and the image replayed from
        // the recording, so a window can draw the same page at any zoom.
        const HDC recording = qr::gdi::CreateRecordingDC(image.image);
        dc.SetOutputDC(recording);
        m_pPrintView->OnPrepareDC(&dc, &info); // as after StartPage: state set up again
        info.m_rectDraw = CRect(0, 0, image.widthUnits, image.heightUnits);
        dc.DPtoLP(&info.m_rectDraw);
        m_pPrintView->OnPrint(&dc, &info);
        dc.SetOutputDC(m_screen);
        image.recording = qr::gdi::CloseRecordedPage(recording);
        ::DeleteDC(recording);
        qr::gdi::Replay(image.recording, image.image);
        pages.push_back(image);
    }
    dc.SetOutputDC(m_screen);
    return true;
}

void CPreviewView::freeAll(std::vector<qr::app::PreviewPage>& pages) {
    for (qr::app::PreviewPage& page : pages) {
        ::DeleteDC(page.image);
    }
    pages.clear();
}

bool CPreviewView::Run(CView* printView) {
    CWinApp* app = AfxGetApp();
    if (!printView || !app) {
        return false;
    }
    m_pPrintView = printView;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    m_pPreviewDC = new CDC;
    m_pPreviewDC->m_bPrinting = TRUE;
    m_screen = ::GetDC(nullptr);
    m_pPreviewDC->SetOutputDC(m_screen);

    bool ok = printView->OnPreparePrinting(m_pPreviewInfo) && m_pPreviewInfo->m_pPD->m_pd.hDC;
    std::vector<qr::app::PreviewPage> pages;
    if (ok) {
        m_pPreviewDC->SetAttribDC(m_pPreviewInfo->m_pPD->m_pd.hDC);
        printView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
        ok = renderPages(pages);
        if (!ok) {
            AfxMessageBox("The preview pages cannot be made: not enough memory for the images.",
                          MB_OK | MB_ICONEXCLAMATION);
        }
    }
    m_pageCount = static_cast<int>(pages.size());
    if (ok) {
        std::string error;
        ok = app->GetPreviewHost().Show(pages, error);
        if (!ok) {
            AfxMessageBox(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    freeAll(pages);
    // The preview ends the same way whether or not it could be shown, so the
    // print view can put back what it changed for the preview (its frame,
    // the main window).
    printView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, POINT{}, this);
    m_pPrintView = nullptr;
    return ok;
}
