/*
 * Windows are plain objects linked into a tree by parent pointers and child lists, and nothing is
 * drawn. Create makes an object live by giving it a handle and entering it in a process-wide set,
 * which FromHandle consults. SetParent is where both ends of the parent link are changed, so
 * creation and teardown go through it. Teardown takes the children first, then removes the
 * references to the window from its parent, the live set, the focus and the application.
 */
#include "platform/app/CWnd.h"

#include "platform/app/CFrameWnd.h"
#include "platform/app/CWinApp.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {
// Windows that exist; the framework keeps the same table to map handles to objects.
std::unordered_set<CWnd*>& liveWindows() {
    static std::unordered_set<CWnd*> windows;
    return windows;
}
CWnd* g_focus = nullptr;
} // namespace

// Repeats the teardown of DestroyWindow without PostNcDestroy, which could try to delete an object
// already being destroyed. After an earlier DestroyWindow the handle is null and this block is
// skipped.
CWnd::~CWnd() {
    if (m_hWnd) {
        // Only the window's own part may run here: derived parts are gone.
        for (CWnd* child : std::vector<CWnd*>(m_children)) {
            child->DestroyWindow();
        }
        SetParent(nullptr);
        liveWindows().erase(this);
        if (g_focus == this) {
            g_focus = nullptr;
        }
        m_hWnd = nullptr;
    }
    // Stands outside the handle test because an object without a window can still be recorded as
    // the main window, and that pointer must not outlive it.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
}

BOOL CWnd::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
    if (m_hWnd) {
        return FALSE;
    }
    // The handle is the object's own address, so it is unique among live windows and FromHandle
    // can cast it back.
    m_hWnd = reinterpret_cast<HWND>(this);
    liveWindows().insert(this);
    m_text = windowName ? windowName : "";
    m_style = style;
    m_rect = CRect(rect.left, rect.top, rect.right, rect.bottom);
    m_id = id;
    m_visible = (style & WS_VISIBLE) != 0;
    m_enabled = (style & WS_DISABLED) == 0;
    SetParent(parent);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) {
        return FALSE;
    }
    // Walks a copy, because each child removes itself from m_children through SetParent while it
    // is destroyed.
    for (CWnd* child : std::vector<CWnd*>(m_children)) {
        child->DestroyWindow();
    }
    SetParent(nullptr);
    liveWindows().erase(this);
    if (g_focus == this) {
        g_focus = nullptr;
    }
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr; // the application has no main window any more
    }
    // Cleared before PostNcDestroy so that a destructor started there finds no window left to tear
    // down. Nothing after that call may touch a member.
    m_hWnd = nullptr;
    m_visible = false;
    PostNcDestroy(); // may delete this
    return TRUE;
}

CWnd* CWnd::FromHandle(HWND handle) {
    // The cast pointer is only compared with the set's entries, never dereferenced, so a handle
    // whose window is gone yields null.
    auto* window = reinterpret_cast<CWnd*>(handle);
    return handle && liveWindows().count(window) ? window : nullptr;
}

BOOL CWnd::ShowWindow(int command) {
    const BOOL was = m_visible;
    m_visible = command != SW_HIDE;
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    // Visible only when every ancestor is visible too.
    for (const CWnd* w = this; w; w = w->m_parent) {
        if (!w->m_visible) {
            return FALSE;
        }
    }
    return TRUE;
}

void CWnd::SetWindowText(LPCSTR text) {
    m_text = text ? text : "";
}

int CWnd::GetWindowText(LPSTR buffer, int size) const {
    if (!buffer || size <= 0) {
        return 0;
    }
    // One byte is kept for the terminator: with size 5 and the text "Report", count is 4 and the
    // buffer receives "Repo" and a zero.
    const int count = std::min(size - 1, m_text.GetLength());
    std::memcpy(buffer, m_text.GetString(), static_cast<size_t>(count));
    buffer[count] = 0;
    return count;
}

void CWnd::GetWindowRect(LPRECT rect) const {
    if (rect) {
        *rect = m_rect;
    }
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (rect) {
        *rect = CRect(0, 0, m_rect.Width(), m_rect.Height());
    }
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    m_rect = CRect(x, y, x + width, y + height);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect) {
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   repaint);
    }
}

BOOL CWnd::EnableWindow(BOOL enable) {
    const BOOL wasDisabled = !m_enabled;
    m_enabled = enable != FALSE;
    return wasDisabled;
}

// Searches direct children only. When several share an ID, the one that joined the parent first
// wins.
CWnd* CWnd::GetDlgItem(int id) const {
    for (CWnd* child : m_children) {
        if (child->m_id == static_cast<UINT>(id)) {
            return child;
        }
    }
    return nullptr;
}

CWnd* CWnd::SetParent(CWnd* parent) {
    CWnd* old = m_parent;
    // Leaving the old list comes first, so setting the same parent again moves the window to the
    // end of the child order instead of listing it twice.
    if (old) {
        std::erase(old->m_children, this);
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
    }
    return old;
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts at the parent, so a frame that asks gets the frame around it, not itself.
    for (CWnd* w = m_parent; w; w = w->m_parent) {
        if (w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            return static_cast<CFrameWnd*>(w);
        }
    }
    return nullptr;
}

CWnd* CWnd::SetFocus() {
    CWnd* old = g_focus;
    // Calling this on an object without a handle clears the focus, so g_focus does not come to
    // point at a window that was never created.
    g_focus = m_hWnd ? this : nullptr;
    return old;
}

CWnd* CWnd::GetFocus() {
    return g_focus;
}

void CWnd::OnChildNotify(UINT id, UINT code) {
    OnCmdMsg(id, code);
}
