/*
 * Runs a dialog from template to result. DoModal finds the template, creates the window and its
 * controls, lets OnInitDialog fill them and gives control to the host; clicks come back through
 * OnChildNotify to OnOK or OnCancel, and EndDialog stores the result. These steps share m_running,
 * which is set just before OnInitDialog and cleared by EndDialog; clicks that arrive while it is
 * false are ignored. UpdateData turns the exception of a failed exchange into FALSE.
 */
#include "platform/app/CDialog.h"

#include "platform/app/CWinApp.h"
#include "platform/app/Controls.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {
}

CDialog::~CDialog() {
    DestroyControls();
}

const qr::app::DialogTemplate* CDialog::FindTemplate() const {
    return qr::app::FindDialogTemplate(AfxGetResourceHandle(), m_lpszTemplateName);
}

bool CDialog::CreateFromTemplate(const qr::app::DialogTemplate& dialog) {
    using qr::app::ControlKind;
    const CRect rect(dialog.x, dialog.y, dialog.x + dialog.width, dialog.y + dialog.height);
    if (!Create(nullptr, dialog.caption.c_str(), dialog.style | WS_VISIBLE, rect, m_pParentWnd,
                0)) {
        return false;
    }
    for (const qr::app::DialogControl& control : dialog.controls) {
        std::unique_ptr<CWnd> window;
        DWORD style = control.style | WS_CHILD;
        switch (control.kind) {
        case ControlKind::Button:
            window = std::make_unique<CButton>();
            break;
        case ControlKind::CheckBox:
            window = std::make_unique<CButton>();
            // The button type is a number in the low bits, not a set of flags, so the template's
            // type is cleared before the new one goes in. Otherwise a leftover 4 (BS_RADIOBUTTON)
            // combined with 3 (BS_AUTOCHECKBOX) would give 7, a group box.
            style = (style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
            break;
        case ControlKind::RadioButton:
            window = std::make_unique<CButton>();
            style = (style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
            break;
        case ControlKind::GroupBox:
            window = std::make_unique<CButton>();
            style = (style & ~BS_TYPEMASK) | BS_GROUPBOX;
            break;
        case ControlKind::Edit:
            window = std::make_unique<CEdit>();
            break;
        case ControlKind::Static:
            window = std::make_unique<CStatic>();
            break;
        case ControlKind::ComboBox:
            window = std::make_unique<CComboBox>();
            break;
        }
        window->Create(
            nullptr, control.caption.c_str(), style,
            CRect(control.x, control.y, control.x + control.width, control.y + control.height),
            this, control.id);
        // m_controls owns the control objects, which live until DestroyControls clears the vector.
        m_controls.push_back(std::move(window));
    }
    return true;
}

void CDialog::DestroyControls() {
    // The windows go before the objects that wrap them are freed. The destructor calls this again
    // after DoModal already has, so a repeated call must stay harmless.
    DestroyWindow();
    m_controls.clear();
}

INT_PTR CDialog::DoModal() {
    const qr::app::DialogTemplate* dialog = FindTemplate();
    qr::app::DialogHost* host = qr::app::CurrentDialogHost();
    if (!dialog || !host || !CreateFromTemplate(*dialog)) {
        DestroyControls();
        return -1;
    }
    m_nModalResult = -1;
    // Set before OnInitDialog, so that an EndDialog called there clears it: the host is then
    // skipped and the given result is returned.
    m_running = true;
    // TRUE asks for the default focus, the first enabled child with WS_TABSTOP. An override that
    // places the focus itself returns FALSE.
    if (OnInitDialog()) {
        for (CWnd* child : Children()) {
            if ((child->GetStyle() & WS_TABSTOP) && child->IsWindowEnabled()) {
                child->SetFocus();
                break;
            }
        }
    }
    if (m_running) {
        host->Run(*this);
    }
    if (m_running) {
        // The host left the dialog open: nobody confirmed it.
        m_running = false;
        m_nModalResult = IDCANCEL;
    }
    DestroyControls();
    return m_nModalResult;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return; // the dialog stays open on the control that failed
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_running = false;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const qr::app::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {
}

void CDialog::OnChildNotify(UINT id, UINT code) {
    // OnCmdMsg gets the first chance: when it handles the click, the default OnOK or OnCancel
    // below is not called.
    if (!m_running || OnCmdMsg(id, code) || code != BN_CLICKED) {
        return;
    }
    if (id == static_cast<UINT>(IDOK)) {
        OnOK();
    } else if (id == static_cast<UINT>(IDCANCEL)) {
        OnCancel();
    }
}
