/*
 * Moves one value at a time between a dialog's controls and variables, in either direction. The
 * DDX functions first prepare their control, which records its id and whether it is used as an
 * edit, and then copy the value. When the control is missing or its content is refused, Fail uses
 * that record to place the focus and throws, so the exchanges that would follow do not run.
 */
#include "platform/app/CDataExchange.h"

#include "platform/app/CWinApp.h"
#include "platform/app/Controls.h"
#include "platform/app/Resources.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

HWND CDataExchange::PrepareCtrl(int id) {
    m_idLastControl = id;
    m_bEditLastControl = false;
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control) {
        // A control the template lacks is a programming error; stop here
        // rather than exchange with nothing.
        Fail();
    }
    return control->GetSafeHwnd();
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND handle = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag; in the other order Fail would not select the
    // text.
    m_bEditLastControl = true;
    return handle;
}

void CDataExchange::Fail() {
    // The focus moves only while saving; a failure while loading just throws.
    if (m_bSaveAndValidate && m_pDlgWnd) {
        if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            control->SetFocus();
            if (m_bEditLastControl && control->IsKindOf(RUNTIME_CLASS(CEdit))) {
                static_cast<CEdit*>(control)->SetSel(0, -1); // the whole text, ready to retype
            }
        }
    }
    throw qr::app::DataExchangeFailure{};
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    CWnd* control = CWnd::FromHandle(dx->PrepareCtrl(id));
    auto* button = control && control->IsKindOf(RUNTIME_CLASS(CButton))
                       ? static_cast<CButton*>(control)
                       : nullptr;
    if (!button) {
        dx->Fail();
    }
    if (dx->m_bSaveAndValidate) {
        value = button->GetCheck();
    } else {
        button->SetCheck(value);
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    CWnd* control = CWnd::FromHandle(dx->PrepareEditCtrl(id));
    if (dx->m_bSaveAndValidate) {
        control->GetWindowText(value);
    } else {
        control->SetWindowText(value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    CWnd* control = CWnd::FromHandle(dx->PrepareEditCtrl(id));
    if (!dx->m_bSaveAndValidate) {
        control->SetWindowText(CString(std::to_string(value)));
        return;
    }
    CString text;
    control->GetWindowText(text);
    text.Trim();
    char* end = nullptr;
    // strtol reports overflow through errno but does not reset it, so a stale ERANGE would refuse
    // a good number.
    errno = 0;
    const long number = std::strtol(text.GetString(), &end, 10);
    // Refuses empty text, trailing characters and numbers outside int: "12a" leaves end at the
    // 'a', and 3000000000 exceeds INT_MAX even where long can hold it. Fail throws, so value keeps
    // its old content.
    if (text.IsEmpty() || *end != 0 || errno == ERANGE || number < INT_MIN || number > INT_MAX) {
        AfxMessageBox(AFX_IDP_PARSE_INT, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = static_cast<int>(number);
}
