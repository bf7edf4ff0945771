// A frame window: holds one active view (created from the creation
// context's view class) and shows its document. As in the framework, a
// frame deletes itself when its window is destroyed, so frames are made
// with new (or by dynamic creation), never on the stack.
#pragma once

#include "platform/app/CWnd.h"

class CView;
class CDocument;
class CDocTemplate;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;

    // Creates the frame (captioned with the application's name) and, when
    // the context names a view class, its view. FALSE when either fails.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    // A view of the context's class as the frame's child; null when the
    // class cannot be created or is not a view.
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const;
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The views' OnInitialUpdate, then the frame shown when makeVisible.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

    UINT m_nIDHelp = 0;

protected:
    void PostNcDestroy() override;

private:
    CView* m_pViewActive = nullptr;
};
