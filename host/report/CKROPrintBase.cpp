/*
 * Runs the layout pass by swapping the handle inside the caller's CDC for a recording one, so that
 * report drawing lands in m_pages. Generate opens page 1, NewPage closes a page and opens the
 * next, and endLayout stores the last page and puts the output handle back. A non-null
 * m_hRecording means that a pass is open. PrintPage replays the stored pages afterwards.
 */
#include "host/report/CKROPrintBase.h"

#include "host/report/CKROReportBase.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/DeviceContext.h"

CKROPrintBase::~CKROPrintBase() {
    // With a pass still open this writes to the CDC given to Generate, so that CDC must outlive
    // this object or the pass must be ended first.
    endLayout();
}

void CKROPrintBase::SetContext(CDC* dc, CPrintInfo* info) {
    m_pDC = dc;
    m_pInfo = info;
}

int CKROPrintBase::Generate(CDC* dc, CPrintInfo* info) {
    // Must come before the pages are cleared, because ending an open pass appends its last page to
    // m_pages.
    endLayout();
    SetContext(dc, info);
    m_pages.clear();
    m_nCurrentPage = 1;
    CreateFonts(dc, m_fontOptions);
    // The recording measures like the printer and starts with the output's
    // drawing state, so nothing a report does can tell the difference.
    m_pLayoutDC = dc;
    m_hSavedOutput = dc->m_hDC;
    m_hRecording = qr::gdi::CreateRecordingDC(dc->m_hAttribDC, dc->m_hDC);
    dc->m_hDC = m_hRecording;
    beginPage();
    return m_nCurrentPage;
}

void CKROPrintBase::beginPage() {
    // Reports lay out from (0, 0) of the area inside the margins.
    const CRect margins = MarginsInDeviceUnits(m_pLayoutDC);
    ::SetViewportOrgEx(m_hRecording, margins.left, margins.top, nullptr);
}

void CKROPrintBase::endLayout() {
    if (!m_hRecording) {
        return;
    }
    // The open page is stored even if nothing was drawn on it, so a finished pass has at least one
    // page.
    m_pages.push_back(qr::gdi::CloseRecordedPage(m_hRecording));
    if (m_pLayoutDC && m_pLayoutDC->m_hDC == m_hRecording) {
        m_pLayoutDC->m_hDC = m_hSavedOutput;
    }
    ::DeleteDC(m_hRecording);
    m_hRecording = nullptr;
    m_hSavedOutput = nullptr;
    m_pLayoutDC = nullptr;
}

bool CKROPrintBase::IsSpaceAvailable(int y, int height) const {
    // An exact fit counts: on a page 1000 units high, 100 units fit at y 900 but 101 do not.
    return y + height <= GetPageSize().cy;
}

int CKROPrintBase::GetPageCount(CDC* dc) {
    // For another dc the pass stays open, and the count covers closed pages only.
    if (m_hRecording && dc == m_pLayoutDC) {
        endLayout();
    }
    return static_cast<int>(m_pages.size());
}

int CKROPrintBase::NewPage(int y, int headerY) {
    if (!m_hRecording) {
        return y;
    }
    // The footer is drawn before the page closes and the number goes up, so it lands on the old
    // page and sees the old number; DoHeader already sees the new one.
    DoFooter(y);
    m_pages.push_back(qr::gdi::CloseRecordedPage(m_hRecording));
    ++m_nCurrentPage;
    beginPage();
    return DoHeader(headerY);
}

int CKROPrintBase::NewPage(int y) {
    return NewPage(y, 0);
}

void CKROPrintBase::SwitchToPage(int page) {
    if (m_hRecording || page < 1 || page > static_cast<int>(m_pages.size())) {
        return;
    }
    m_nCurrentPage = page;
}

CSize CKROPrintBase::GetPageSize() const {
    if (!m_pDC) {
        return CSize();
    }
    const CSize extent = m_pDC->GetWindowExt();
    const CRect margins = MarginsInDeviceUnits(m_pDC);
    return CSize(extent.cx - margins.left - margins.right,
                 extent.cy - margins.top - margins.bottom);
}

int CKROPrintBase::HeaderHeight() {
    return CKROOutputBase::HeaderHeight();
}

bool CKROPrintBase::IsPrinting() const {
    return m_pDC && m_pDC->IsPrinting() && !(m_pInfo && m_pInfo->m_bPreview);
}

void CKROPrintBase::DoFooter(int y) {
    if (m_pCurrentReport) {
        m_pCurrentReport->Footer(y);
    }
}

int CKROPrintBase::DoHeader(int y) {
    return y;
}

void CKROPrintBase::PreparePrinting(CPrintInfo* info, int pages) {
    if (!info) {
        return;
    }
    info->SetMinPage(1);
    // An empty layout still gets a maximum of 1, so it never falls below the minimum page.
    info->SetMaxPage(static_cast<UINT>(pages > 0 ? pages : 1));
}

void CKROPrintBase::SetMargin(const CRect& margins) {
    m_margins = margins;
    // Margins set while a page is open hold from that page on.
    if (m_hRecording) {
        beginPage();
    }
}

CRect CKROPrintBase::MarginsInDeviceUnits(CDC* dc) const {
    if (!dc) {
        return CRect();
    }
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    // With the default margin of 20 hundredths of an inch, 600 dpi gives 120 device units.
    return CRect(MulDiv(m_margins.left, dpiX, 100), MulDiv(m_margins.top, dpiY, 100),
                 MulDiv(m_margins.right, dpiX, 100), MulDiv(m_margins.bottom, dpiY, 100));
}

void CKROPrintBase::PrintPage(CDC* dc, CPrintInfo* info) {
    // Called for its side effect: it ends a pass open on dc, so the replay draws on the real
    // output and not into the recording.
    GetPageCount(dc);
    if (!dc || !info || info->m_nCurPage < 1 || info->m_nCurPage > m_pages.size()) {
        return;
    }
    qr::gdi::RecordedPage& page = m_pages[info->m_nCurPage - 1];
    qr::gdi::Replay(page, *dc);
    // A printer job takes each page once, so a long report need not hold
    // every page it has printed until the job ends.
    if (const qr::gdi::DeviceContext* device = qr::gdi::Device(dc->m_hDC);
        device && device->IsPrinterJob()) {
        // The emptied page keeps its place in m_pages, so page numbers and the count stay the
        // same.
        page = page.WithoutCommands();
    }
}
