/*
 * Creates a frame window with a view inside it and connects that view to a document. LoadFrame
 * makes the hidden window and calls CreateView; InitialUpdateFrame later runs the views' first
 * update, sets the caption and shows the window. CSingleDocTemplate loads the document between the
 * two calls, so the views first update with its contents in place.
 */
#include "platform/app/CFrameWnd.h"

#include "platform/app/CDocument.h"
#include "platform/app/CView.h"
#include "platform/app/CWinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    CString caption;
    // A string resource with the frame's id comes first, then the application's name, then an
    // empty caption.
    if (!qr::app::LoadString(AfxGetResourceHandle(), resourceId, caption)) {
        const CWinApp* app = AfxGetApp();
        caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    }
    // A frame starts hidden; InitialUpdateFrame shows it.
    if (!Create(nullptr, caption, style & ~WS_VISIBLE, CRect(0, 0, 800, 600), parent, 0)) {
        return FALSE;
    }
    // When the view fails, the window already exists and is left for the caller to destroy, as
    // CDocTemplate::CreateNewFrame does.
    if (context && context->m_pNewViewClass && !CreateView(context)) {
        return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->m_pNewViewClass ||
        !context->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CView))) {
        return nullptr;
    }
    CObject* object = context->m_pNewViewClass->CreateObject();
    if (!object) {
        return nullptr;
    }
    auto* view = static_cast<CView*>(object);
    CRect client;
    GetClientRect(&client);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, id, context);
    // Without a document the view is still created, just not attached to one.
    if (context->m_pCurrentDoc) {
        context->m_pCurrentDoc->AddView(view);
    }
    if (!m_pViewActive) {
        SetActiveView(view);
    }
    return view;
}

CView* CFrameWnd::GetActiveView() const {
    // A view destroyed on its own is no longer active.
    for (CWnd* child : Children()) {
        // The pointers are compared, not dereferenced, because m_pViewActive may still hold the
        // address of a destroyed view.
        if (child == m_pViewActive) {
            return m_pViewActive;
        }
    }
    return nullptr;
}

void CFrameWnd::SetActiveView(CView* view, BOOL) {
    m_pViewActive = view;
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    if (!GetActiveView()) {
        for (CWnd* child : Children()) {
            if (child->IsKindOf(RUNTIME_CLASS(CView))) {
                SetActiveView(static_cast<CView*>(child));
                break;
            }
        }
    }
    // Walks a copy, so an OnInitialUpdate that adds child windows does not change the list under
    // the loop.
    for (CWnd* child : std::vector<CWnd*>(Children())) {
        if (child->IsKindOf(RUNTIME_CLASS(CView))) {
            static_cast<CView*>(child)->OnInitialUpdate();
        }
    }
    // Title "plan.txt" and application name "App" give "plan.txt - App"; with an empty title the
    // caption from LoadFrame stays.
    if (document && !document->GetTitle().IsEmpty()) {
        const CWinApp* app = AfxGetApp();
        CString caption = document->GetTitle();
        if (app && app->m_pszAppName) {
            caption += " - ";
            caption += app->m_pszAppName;
        }
        SetWindowText(caption);
    }
    if (makeVisible) {
        ShowWindow(SW_SHOW);
    }
}

void CFrameWnd::PostNcDestroy() {
    m_pViewActive = nullptr;
    // After DestroyWindow the frame pointer is therefore dead, and callers must not use or delete
    // it.
    delete this;
}
