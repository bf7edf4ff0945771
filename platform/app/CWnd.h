// Headless windows: a window is an object with a caption, a rectangle, a
// parent, an ID, visible and enabled flags and child windows, so frames,
// views and dialogs behave as the framework's without a display. A window
// exists (has a handle) between its creation and DestroyWindow.
#pragma once

#include "platform/app/CCmdTarget.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"

#include <vector>

class CFrameWnd;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window (and its children) if it still exists.
    ~CWnd() override;

    // Creates the window: it gets a handle, joins the parent's children and
    // takes the visible and disabled flags from the style.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    // Destroys the children, leaves the parent, drops the handle, then
    // PostNcDestroy (where frames and views delete themselves).
    virtual BOOL DestroyWindow();

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The live window with this handle, null when there is none.
    static CWnd* FromHandle(HWND handle);

    BOOL ShowWindow(int command); // returns whether it was visible before
    BOOL IsWindowVisible() const;
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const { text = m_text; }
    int GetWindowText(LPSTR buffer, int size) const;
    int GetWindowTextLength() const { return m_text.GetLength(); }
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL EnableWindow(BOOL enable = TRUE); // returns whether it was disabled before
    BOOL IsWindowEnabled() const { return m_enabled; }
    DWORD GetStyle() const { return m_style; }

    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    void SetDlgCtrlID(int id) { m_id = static_cast<UINT>(id); }
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const { return m_parent; }
    CWnd* SetParent(CWnd* parent);
    // The nearest frame among the ancestors.
    CFrameWnd* GetParentFrame() const;
    const std::vector<CWnd*>& Children() const { return m_children; }

    CWnd* SetFocus(); // returns the window that had the focus
    static CWnd* GetFocus();

    // A child control reports a notification (a click, a change): the
    // parent's message map handles it.
    virtual void OnChildNotify(UINT id, UINT code);

protected:
    virtual void PostNcDestroy() {}

    CString m_text;
    CRect m_rect;
    CWnd* m_parent = nullptr;
    UINT m_id = 0;
    DWORD m_style = 0;
    bool m_visible = false;
    bool m_enabled = true;
    std::vector<CWnd*> m_children;
};
