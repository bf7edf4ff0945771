/*
 * Simulated user actions change a control's state first and then reach the owning window as a
 * notification. ClickControl finds the child and either lets a button update its check state or
 * notifies the window directly. The combo box keeps its strings, selected index and window text in
 * step.
 */
#include "platform/app/Controls.h"

#include <algorithm>
#include <strings.h>

IMPLEMENT_DYNCREATE(CButton, CWnd)
IMPLEMENT_DYNCREATE(CEdit, CWnd)
IMPLEMENT_DYNCREATE(CStatic, CWnd)
IMPLEMENT_DYNCREATE(CComboBox, CWnd)

void CButton::Click() {
    // The button kinds are numbers, not flags, so the masked value is compared whole:
    // BS_AUTORADIOBUTTON (9) and BS_AUTOCHECKBOX (3) share a bit.
    const DWORD kind = m_style & BS_TYPEMASK;
    if (kind == BS_AUTOCHECKBOX) {
        m_check = m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (kind == BS_AUTORADIOBUTTON) {
        m_check = BST_CHECKED;
    }
    // Comes after the check state has changed, so a handler that calls GetCheck sees the new
    // value.
    if (m_parent) {
        m_parent->OnChildNotify(m_id, BN_CLICKED);
    }
}

int CComboBox::AddString(LPCSTR text) {
    const std::string item = text ? text : "";
    auto at = m_items.end();
    if (m_style & CBS_SORT) {
        // An upper bound puts a new string after those equal to it without regard to case, so
        // equal strings stay in the order they were added.
        at = std::upper_bound(m_items.begin(), m_items.end(), item,
                              [](const std::string& a, const std::string& b) {
                                  return strcasecmp(a.c_str(), b.c_str()) < 0;
                              });
    }
    // Taken before the insertion, which invalidates the iterator.
    const auto index = static_cast<int>(at - m_items.begin());
    m_items.insert(at, item);
    // Keeps the same string selected: adding "beta" to "alpha", "gamma" in a sorted box gives
    // index 1, and a selection of 1 moves to 2. With no selection, -1 is below every index and
    // stays.
    if (m_selection >= index) {
        ++m_selection;
    }
    return index;
}

void CComboBox::ResetContent() {
    m_items.clear();
    m_selection = CB_ERR;
    m_text.Empty();
}

int CComboBox::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        m_selection = CB_ERR;
        m_text.Empty();
        return CB_ERR;
    }
    m_selection = index;
    m_text = m_items[static_cast<size_t>(index)].c_str();
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
    text = index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].c_str() : "";
}

int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
    // A startAfter of -1 searches from the first string; 2 starts at index 3. The search ends at
    // the last string without wrapping round.
    for (int i = std::max(startAfter + 1, 0); i < GetCount(); ++i) {
        if (strcasecmp(m_items[static_cast<size_t>(i)].c_str(), text ? text : "") == 0) {
            return i;
        }
    }
    return CB_ERR;
}

int CComboBox::SelectString(int startAfter, LPCSTR text) {
    const int index = FindStringExact(startAfter, text);
    // A failed search leaves the current selection and text alone, whereas SetCurSel with a bad
    // index clears both.
    return index == CB_ERR ? CB_ERR : SetCurSel(index);
}

bool qr::app::ClickControl(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    if (!control || !control->IsWindowEnabled()) {
        return false;
    }
    if (control->IsKindOf(RUNTIME_CLASS(CButton))) {
        static_cast<CButton*>(control)->Click();
    } else {
        window.OnChildNotify(static_cast<UINT>(id), BN_CLICKED);
    }
    return true;
}
