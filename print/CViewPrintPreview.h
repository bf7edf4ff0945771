// Base of the print view: a print loop that runs a whole job on a view with
// no window and no document, and print preview in a frame that stands in
// for the application's main window until the preview ends.
#pragma once

#include "platform/app/CDocTemplate.h"
#include "platform/app/CFrameWnd.h"
#include "platform/app/CView.h"

class CViewPrintPreview : public CView {
    DECLARE_DYNCREATE(CViewPrintPreview)
public:
    CViewPrintPreview() = default;
    ~CViewPrintPreview() override = default;

    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
    // Title of the active document of the application's main window;
    // "Untitled" when there is none.
    virtual CString GetDocumentTitle();

    // One print job on this view: false when printing was not prepared or
    // the PDF file may not be written, true otherwise (also when the job was
    // abandoned or the document failed). A document that fails to start, to
    // print a page or to finish says so with the device's reason.
    bool DoPrintJob();
    // A frame with a view of the template over the main window, running print
    // preview; null when there is no template or the frame cannot be made.
    static CFrameWnd* OpenPreviewFrame(CDocTemplate* docTemplate, int unused);

protected:
    // The application's main window that a preview frame replaced.
    CWnd* m_pSavedMainWnd = nullptr;

private:
    // Prints the page range; false after a page error.
    bool printPages(CDC& dc, CPrintInfo& info);
};
