// Dialog data exchange: DoDataExchange moves values between a dialog's
// members and its controls, in the direction m_bSaveAndValidate gives.
// A failed validation calls Fail, which gives the focus to the control
// prepared last and abandons the rest of the exchange; UpdateData then
// returns FALSE.
#pragma once

#include "platform/app/CWnd.h"
#include "platform/core/CString.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control about to be exchanged; null (and a failure) when missing.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Does not return: the exchange stops here.
    [[noreturn]] void Fail();

    int LastControlId() const { return m_idLastControl; }

private:
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

namespace qr::app {
// Thrown by CDataExchange::Fail and caught by CWnd::UpdateData; it never
// leaves the framework.
struct DataExchangeFailure {};
} // namespace qr::app

void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Saving refuses a text that is not a whole number ("Please enter an integer.").
void DDX_Text(CDataExchange* dx, int id, int& value);
