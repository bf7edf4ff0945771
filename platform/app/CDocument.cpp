/*
 * Keeps a document's title, path and list of views, and ties their lifetimes together. AddView and
 * RemoveView change the list and the view's back pointer as a pair. Closing destroys the views'
 * frames, discards the contents and, with m_bAutoDelete, deletes the document, which then leaves
 * its template.
 */
#include "platform/app/CDocument.h"

#include "platform/app/CDocTemplate.h"
#include "platform/app/CFrameWnd.h"
#include "platform/app/CView.h"

#include <fcntl.h>
#include <unistd.h>

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)

CDocument::~CDocument() {
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    }
    if (m_pDocTemplate) {
        m_pDocTemplate->RemoveDocument(this);
    }
}

void CDocument::SetTitle(LPCSTR title) {
    m_strTitle = title ? title : "";
}

void CDocument::SetPathName(LPCSTR path, BOOL addToMru) {
    m_strPathName = path ? path : "";
    if (addToMru || m_strTitle.IsEmpty()) {
        // For "/docs/plan.txt" the slash is at 5 and the title becomes "plan.txt". Without a slash
        // the result is -1, so Mid(0) keeps the whole string.
        const int slash = m_strPathName.ReverseFind('/');
        SetTitle(m_strPathName.Mid(slash + 1));
    }
}

void CDocument::AddView(CView* view) {
    if (!view || m_viewList.Find(view)) {
        return;
    }
    m_viewList.AddTail(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    if (POSITION pos = m_viewList.Find(view)) {
        m_viewList.RemoveAt(pos);
        view->m_pDocument = nullptr;
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
    // Opened just to test that it can be read, before DeleteContents, so a failed open leaves the
    // current contents alone.
    const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return FALSE;
    }
    ::close(fd);
    DeleteContents();
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Closing the frames destroys the views, which leave this document.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
        if (CFrameWnd* frame = view->GetParentFrame()) {
            frame->DestroyWindow();
            // Destroying a frame can take several views off the list, so the saved position may be
            // gone; the walk restarts at the head.
            pos = m_viewList.GetHeadPosition();
        }
    }
    DeleteContents();
    if (m_bAutoDelete) {
        // Has to stay the last step, since no member may be touched after it.
        delete this;
    }
}
