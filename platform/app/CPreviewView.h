// Print preview without a display: prepares printing of the print view (in
// preview mode, so no dialog), lays the job out on the printer's device
// context, renders every page into an image device of that page's size and
// orientation (honouring ResetDC in OnPrepareDC), shows the pages through
// the application's preview host and then ends the preview through the print
// view's OnEndPrintPreview.
#pragma once

#include "platform/app/CView.h"
#include "platform/app/Hosts.h"

#include <string>
#include <vector>

class CPreviewView : public CView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView() = default;
    ~CPreviewView() override;

    // The whole preview; false when printing could not be prepared or the
    // pages could not be shown (the host's error went to a message box).
    // printView must not be used by the caller afterwards: ending the
    // preview may destroy it.
    bool Run(CView* printView);
    void OnDraw(CDC*) override {}

    // Called by CView::OnEndPrintPreview.
    void MarkClosed() { m_closed = true; }
    bool IsClosed() const { return m_closed; }
    int PageCount() const { return m_pageCount; }

    // Resolution of the preview images.
    double m_pixelsPerInch = 96.0;
    // A job of unknown length stops here at the latest.
    static constexpr UINT kMaxPages = 9999;

    CView* m_pPrintView = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    CDC* m_pPreviewDC = nullptr;

private:
    bool renderPages(std::vector<qr::app::PreviewPage>& pages);
    void freeAll(std::vector<qr::app::PreviewPage>& pages);

    HDC m_screen = nullptr;
    bool m_closed = false;
    int m_pageCount = 0;
};
