// Dialog controls as headless child windows: buttons and check boxes with a
// check state, edits with text and a selection, static text, and combo boxes
// with a list of strings and a current selection.
#pragma once

#include "platform/app/CWnd.h"

#include <string>
#include <vector>

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;

constexpr DWORD ES_NUMBER = 0x2000;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_NOPREFIX = 0x0080;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int CB_ERR = -1;

class CButton : public CWnd {
    DECLARE_DYNCREATE(CButton)
public:
    int GetCheck() const { return m_check; }
    void SetCheck(int check) { m_check = check; }
    // A click: auto check boxes toggle, then the parent hears BN_CLICKED.
    void Click();

private:
    int m_check = BST_UNCHECKED;
};

class CEdit : public CWnd {
    DECLARE_DYNCREATE(CEdit)
public:
    void SetSel(int start, int end) {
        m_selStart = start;
        m_selEnd = end;
    }
    void GetSel(int& start, int& end) const {
        start = m_selStart;
        end = m_selEnd;
    }

private:
    int m_selStart = 0;
    int m_selEnd = 0;
};

class CStatic : public CWnd {
    DECLARE_DYNCREATE(CStatic)
};

class CComboBox : public CWnd {
    DECLARE_DYNCREATE(CComboBox)
public:
    int AddString(LPCSTR text); // keeps the list sorted when the box has CBS_SORT
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_selection; }
    int SetCurSel(int index); // CB_ERR (and no selection) when out of range
    void GetLBText(int index, CString& text) const;
    int FindStringExact(int startAfter, LPCSTR text) const; // without regard to case
    int SelectString(int startAfter, LPCSTR text);

private:
    std::vector<std::string> m_items;
    int m_selection = CB_ERR;
};

namespace qr::app {
// Clicks the control `id` of a dialog or window as a user would: buttons
// and check boxes through CButton::Click, anything else notifies its parent.
// False when the window has no such control or the control is disabled.
bool ClickControl(CWnd& window, int id);
} // namespace qr::app
