/*
 * Runs a print dialog in stages around the settings in m_pd. OnInitDialog fills the controls from
 * m_pd, OnOK checks the entries and keeps them in the m_chosen members, and DoModal copies those
 * into m_pd once the base class returns IDOK. When the user cancels, m_pd therefore stays as it
 * was. The opening selection is read from m_pd.hDevNames, so a caller that wants a particular
 * printer shown sets that handle before DoModal.
 */
#include "platform/app/CPrintDialog.h"

#include "platform/app/CWinApp.h"
#include "platform/app/Controls.h"
#include "platform/app/PrinterHandles.h"
#include "platform/gdi/GdiApi.h"
#include "platform/spool/Spooler.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

// The built-in layout is made on the first call and kept in a function static, so the reference
// and the pointer FindTemplate returns stay valid between dialogs.
const qr::app::DialogTemplate& standardTemplate() {
    using qr::app::ControlKind;
    using qr::app::DialogControl;
    static const qr::app::DialogTemplate dialog = [] {
        qr::app::DialogTemplate t;
        t.caption = "Print";
        t.fontFace = "MS Sans Serif";
        t.x = 32;
        t.y = 32;
        t.width = 288;
        t.height = 186;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        const DWORD base = WS_CHILD | WS_VISIBLE;
        t.controls = {
            {1075, ControlKind::GroupBox, "Printer", 8, 4, 272, 84, base},
            {1093, ControlKind::Static, "&Name:", 16, 20, 36, 8, base},
            {qr::app::kPrinterList, ControlKind::ComboBox, "", 52, 18, 152, 152,
             base | CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
            {qr::app::kStatusText, ControlKind::Static, "", 52, 36, 224, 10, base},
            {qr::app::kTypeText, ControlKind::Static, "", 52, 48, 224, 10, base},
            {qr::app::kWhereText, ControlKind::Static, "", 52, 60, 224, 10, base},
            {qr::app::kCommentText, ControlKind::Static, "", 52, 72, 152, 10, base},
            {1072, ControlKind::GroupBox, "Print range", 8, 92, 155, 68, base},
            {qr::app::kAllPagesRadio, ControlKind::RadioButton, "&All", 16, 106, 64, 12,
             base | WS_TABSTOP},
            {qr::app::kPageRangeRadio, ControlKind::RadioButton, "Pa&ges", 16, 122, 36, 12,
             base | WS_TABSTOP},
            {qr::app::kFromPageEdit, ControlKind::Edit, "", 56, 122, 26, 12, base | WS_TABSTOP},
            {qr::app::kToPageEdit, ControlKind::Edit, "", 100, 122, 26, 12, base | WS_TABSTOP},
            {1073, ControlKind::GroupBox, "Copies", 168, 92, 112, 68, base},
            {qr::app::kCopiesEdit, ControlKind::Edit, "", 240, 106, 32, 12, base | WS_TABSTOP},
            {IDOK, ControlKind::Button, "OK", 180, 164, 48, 14,
             base | BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, ControlKind::Button, "Cancel", 232, 164, 48, 14, base | WS_TABSTOP},
        };
        return t;
    }();
    return dialog;
}

// Accepts whole numbers from 1 to 65535, the range of the WORD fields in m_pd. strtol leaves end
// at the first character it cannot use, so "12" passes, "12a" fails because end points at "a", and
// "70000" fails on the upper limit. Empty text is tested separately because strtol stops at its
// terminating zero too. The value is written even on failure, so callers use it only after true.
bool parsePositive(const CString& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.GetString(), &end, 10);
    return !text.IsEmpty() && *end == 0 && value >= 1 && value <= 0xFFFF;
}

// A missing control yields an empty string, which parsePositive rejects, so a template without the
// page fields cannot pass a page range.
CString editText(const CWnd& dialog, int id) {
    CString text;
    if (const CWnd* control = dialog.GetDlgItem(id)) {
        control->GetWindowText(text);
    }
    return text.Trim();
}

} // namespace

// The base class gets a null template name because FindTemplate supplies the template. A setup
// dialog gets PD_PRINTSETUP, while a print dialog gets PD_RETURNDC and so makes a device context
// on OK. PD_RETURNIC is cleared whatever the caller passed, since DoModal only acts on
// PD_RETURNDC.
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CDialog(static_cast<LPCSTR>(nullptr), parent), m_pd() {
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.Flags &= ~PD_RETURNIC;
    m_pd.nCopies = 1;
}

const qr::app::DialogTemplate* CPrintDialog::FindTemplate() const {
    if (m_pd.Flags & PD_ENABLEPRINTTEMPLATE) {
        return qr::app::FindDialogTemplate(m_pd.hInstance, m_pd.lpPrintTemplateName);
    }
    return &standardTemplate();
}

// Names are compared without regard to case. Without a match the texts stay as they are, and a
// detail whose control is absent from the template is skipped. The port stands in for an empty
// location.
void CPrintDialog::fillPrinterDetails(const CString& printer) {
    for (const qr::spool::Printer& p : qr::spool::ListPrinters()) {
        if (CString(p.name.c_str()).CompareNoCase(printer) != 0) {
            continue;
        }
        const struct {
            int id;
            std::string text;
        } details[] = {{qr::app::kStatusText, p.isDefault ? "Default printer; Ready" : "Ready"},
                       {qr::app::kTypeText, p.driver},
                       {qr::app::kWhereText, p.location.empty() ? p.port : p.location},
                       {qr::app::kCommentText, p.comment}};
        for (const auto& detail : details) {
            if (CWnd* control = GetDlgItem(detail.id)) {
                control->SetWindowText(detail.text.c_str());
            }
        }
    }
}

BOOL CPrintDialog::OnInitDialog() {
    // The printer already in m_pd wins over the default one, so the dialog reopens on the printer
    // in use.
    CString current = qr::app::DevNamesDevice(m_pd.hDevNames);
    if (current.IsEmpty()) {
        current = qr::app::DefaultPrinterName();
    }
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(qr::app::kPrinterList))) {
        list->ResetContent();
        for (const qr::spool::Printer& printer : qr::spool::ListPrinters()) {
            list->AddString(printer.name.c_str());
        }
        // A printer that is no longer listed falls back to the first entry. The text is then read
        // back from the list, so the details describe the entry really selected and not the one
        // asked for.
        if (list->SelectString(-1, current) == CB_ERR) {
            list->SetCurSel(0);
        }
        CString selected;
        list->GetWindowText(selected);
        fillPrinterDetails(selected);
    }
    // With PD_USEDEVMODECOPIES a positive count in the settings block replaces nCopies: if nCopies
    // is 1 and dmCopies is 3, the field shows 3. A zero count is shown as 1.
    int copies = m_pd.nCopies > 0 ? m_pd.nCopies : 1;
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (const LPDEVMODE mode = GetDevMode(); mode && mode->dmCopies > 0) {
            copies = mode->dmCopies;
        }
        GlobalUnlock(m_pd.hDevMode);
    }
    if (CWnd* edit = GetDlgItem(qr::app::kCopiesEdit)) {
        edit->SetWindowText(CString(std::to_string(copies)));
    }
    const bool pages = (m_pd.Flags & PD_PAGENUMS) != 0;
    if (auto* all = dynamic_cast<CButton*>(GetDlgItem(qr::app::kAllPagesRadio))) {
        all->SetCheck(pages ? BST_UNCHECKED : BST_CHECKED);
    }
    if (auto* range = dynamic_cast<CButton*>(GetDlgItem(qr::app::kPageRangeRadio))) {
        range->SetCheck(pages ? BST_CHECKED : BST_UNCHECKED);
        range->EnableWindow((m_pd.Flags & PD_NOPAGENUMS) == 0);
    }
    if (CWnd* from = GetDlgItem(qr::app::kFromPageEdit)) {
        from->SetWindowText(CString(std::to_string(m_pd.nFromPage)));
    }
    if (CWnd* to = GetDlgItem(qr::app::kToPageEdit)) {
        to->SetWindowText(CString(std::to_string(m_pd.nToPage)));
    }
    return CDialog::OnInitDialog();
}

// Each failed check returns before EndDialog, so the dialog stays open with the user's entries.
// Nothing is written to m_pd here; DoModal does that from the m_chosen members.
void CPrintDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    CString printer;
    if (CWnd* list = GetDlgItem(qr::app::kPrinterList)) {
        list->GetWindowText(printer);
    } else {
        // A template without a printer list keeps the printer it opened with.
        printer = GetDeviceName();
        if (printer.IsEmpty()) {
            printer = qr::app::DefaultPrinterName();
        }
    }
    if (printer.IsEmpty()) {
        AfxMessageBox("No printer is selected. Choose a printer from the list.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A template without a copies field skips the check and gives one copy.
    long copies = 1;
    if (GetDlgItem(qr::app::kCopiesEdit) &&
        !parsePositive(editText(*this, qr::app::kCopiesEdit), copies)) {
        AfxMessageBox("The number of copies must be between 1 and 65535.",
                      MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(qr::app::kCopiesEdit)) {
            edit->SetFocus();
        }
        return;
    }
    // Cleared first because the dialog object can be run again, and a range from an earlier run
    // must not survive when the range button is now off.
    m_chosenRange = false;
    const auto* range = dynamic_cast<CButton*>(GetDlgItem(qr::app::kPageRangeRadio));
    if (range && range->GetCheck() == BST_CHECKED) {
        long from = 0, to = 0;
        // Both numbers must parse before the limits are tested. With limits 1 and 10, entering 2
        // and 12 is refused because 12 is above nMaxPage.
        if (!parsePositive(editText(*this, qr::app::kFromPageEdit), from) ||
            !parsePositive(editText(*this, qr::app::kToPageEdit), to) || from < m_pd.nMinPage ||
            to > m_pd.nMaxPage) {
            CString message;
            message.Format("Enter page numbers from %u to %u.", m_pd.nMinPage, m_pd.nMaxPage);
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_chosenRange = true;
        m_chosenFrom = static_cast<WORD>(from);
        m_chosenTo = static_cast<WORD>(to);
    }
    m_chosenPrinter = printer;
    m_chosenCopies = static_cast<int>(copies);
    EndDialog(IDOK);
}

INT_PTR CPrintDialog::DoModal() {
    const INT_PTR result = CDialog::DoModal();
    if (result != IDOK) {
        return result;
    }
    // Choosing the same printer again keeps its blocks, and with them the settings already made
    // for it. New blocks are made only for another printer or when there is no settings block yet.
    if (m_chosenPrinter.CompareNoCase(GetDeviceName()) != 0 || !m_pd.hDevMode) {
        HGLOBAL names = nullptr;
        HGLOBAL mode = nullptr;
        // The new blocks are made before the old ones are released, so a failure here leaves m_pd
        // with the handles it had.
        if (!qr::app::MakePrinterHandles(m_chosenPrinter, names, mode)) {
            AfxMessageBox("The printer " + m_chosenPrinter + " cannot be used.",
                          MB_OK | MB_ICONEXCLAMATION);
            return IDCANCEL;
        }
        // The application's blocks stay with the application; others were ours to replace.
        const CWinApp* app = AfxGetApp();
        if (!app || m_pd.hDevNames != app->m_hDevNames) {
            GlobalFree(m_pd.hDevNames);
        }
        if (!app || m_pd.hDevMode != app->m_hDevMode) {
            GlobalFree(m_pd.hDevMode);
        }
        m_pd.hDevNames = names;
        m_pd.hDevMode = mode;
    }
    // The copy count goes either into the settings block or into nCopies. Three copies give
    // dmCopies 3 and nCopies 1 with the flag, and nCopies 3 without it, so the count is not
    // applied twice. GetCopies chooses by the same flag.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (LPDEVMODE devMode = GetDevMode()) {
            devMode->dmCopies = static_cast<short>(m_chosenCopies);
            devMode->dmFields |= DM_COPIES;
        }
        GlobalUnlock(m_pd.hDevMode);
        m_pd.nCopies = 1;
    } else {
        m_pd.nCopies = static_cast<WORD>(m_chosenCopies);
    }
    // Both range flags are cleared before one is set, so PrintAll is true again when the user did
    // not choose a range.
    m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    if (m_chosenRange) {
        m_pd.Flags |= PD_PAGENUMS;
        m_pd.nFromPage = m_chosenFrom;
        m_pd.nToPage = m_chosenTo;
    }
    // This comes last because the device context is made from the names and settings stored above.
    // If it fails the result is IDCANCEL, yet m_pd may already hold new blocks, so a caller must
    // take over the handles whatever the result.
    if ((m_pd.Flags & PD_RETURNDC) && !CreatePrinterDC()) {
        AfxMessageBox("The printer " + m_chosenPrinter + " cannot be used.",
                      MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    return IDOK;
}

CString CPrintDialog::GetDeviceName() const {
    return qr::app::DevNamesDevice(m_pd.hDevNames);
}

CString CPrintDialog::GetDriverName() const {
    return qr::app::DevNamesDriver(m_pd.hDevNames);
}

CString CPrintDialog::GetPortName() const {
    return qr::app::DevNamesPort(m_pd.hDevNames);
}

LPDEVMODE CPrintDialog::GetDevMode() const {
    return static_cast<LPDEVMODE>(GlobalLock(m_pd.hDevMode));
}

HDC CPrintDialog::GetPrinterDC() const {
    return m_pd.hDC;
}

// The old handle is set to null right after deletion, so the early return for missing names does
// not leave a deleted context in m_pd. The settings block stays locked until CreateDC has
// returned, because devMode points into it.
HDC CPrintDialog::CreatePrinterDC() {
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    if (!m_pd.hDevNames) {
        return nullptr;
    }
    const LPDEVMODE devMode = GetDevMode();
    m_pd.hDC = ::CreateDC(GetDriverName(), GetDeviceName(), GetPortName(), devMode);
    if (devMode) {
        GlobalUnlock(m_pd.hDevMode);
    }
    return m_pd.hDC;
}

// Without a settings block the count is 1.
int CPrintDialog::GetCopies() const {
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        const LPDEVMODE devMode = GetDevMode();
        const int copies = devMode ? devMode->dmCopies : 1;
        GlobalUnlock(m_pd.hDevMode);
        return copies;
    }
    return m_pd.nCopies;
}
