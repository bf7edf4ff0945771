// A view shows a document in a frame and prints it: the printing protocol
// calls OnPreparePrinting (which normally calls DoPreparePrinting),
// OnBeginPrinting, then per page OnPrepareDC and OnPrint, and OnEndPrinting.
// Views delete themselves when their window is destroyed.
#pragma once

#include "platform/app/CPrintInfo.h"
#include "platform/app/CWnd.h"

class CDC;
class CDocument;
class CPreviewView;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    // Leaves the document.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CDocument* m_pDocument = nullptr;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnInitialUpdate() {}
    // With a print job of unknown length (maximum page 0xFFFF) only page 1
    // is printed unless the view says otherwise.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // The preview closed: OnEndPrinting, then the preview view is done.
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);

    // Direct jobs and previews take the application's printer without a
    // dialog; otherwise the print dialog m_pPD runs and 0 is returned when it
    // is cancelled. On success m_pPD->m_pd.hDC is the printer's device context.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // Runs the print preview of this view (CPreviewView): the pages go to the
    // application's preview host. The view may be destroyed by its own
    // OnEndPrintPreview; nothing touches it after that.
    void OnFilePrintPreview();

protected:
    void PostNcDestroy() override { delete this; }
};
