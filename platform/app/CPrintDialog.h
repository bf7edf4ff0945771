// The print dialog: the user picks a printer by name from the spooler's list
// and the number of copies, then OK or Cancel. It runs on its own built-in
// template or, with PD_ENABLEPRINTTEMPLATE, on the template that m_pd names
// (hInstance, lpPrintTemplateName), which must keep the standard controls
// (printer list 1139, copies 1154, OK, Cancel). On OK the chosen printer's
// settings are in m_pd.hDevNames / hDevMode and, with PD_RETURNDC, its
// device context in m_pd.hDC.
#pragma once

#include "platform/app/CDialog.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PrinterTypes.h"

struct PRINTDLG {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 0;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    void* lpfnPrintHook = nullptr;
    void* lpfnSetupHook = nullptr;
    LPCSTR lpPrintTemplateName = nullptr;
    LPCSTR lpSetupTemplateName = nullptr;
    HGLOBAL hPrintTemplate = nullptr;
    HGLOBAL hSetupTemplate = nullptr;
};
using LPPRINTDLG = PRINTDLG*;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

namespace qr::app {
// The standard controls of a print dialog.
constexpr int kPrinterList = 1139;
constexpr int kPropertiesButton = 1025;
constexpr int kStatusText = 1099;
constexpr int kTypeText = 1098;
constexpr int kWhereText = 1101;
constexpr int kCommentText = 1100;
constexpr int kPrintToFileCheck = 1040;
constexpr int kCopiesEdit = 1154;
constexpr int kAllPagesRadio = 1056;
constexpr int kPageRangeRadio = 1058;
constexpr int kFromPageEdit = 1152;
constexpr int kToPageEdit = 1153;
} // namespace qr::app

class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    // The dialog's settings blocks and device context belong to whoever
    // asked for them (the application or CPrintInfo) and are not freed here.
    ~CPrintDialog() override = default;

    PRINTDLG m_pd;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // The settings of the chosen printer, locked; null when there are none.
    LPDEVMODE GetDevMode() const;
    HDC GetPrinterDC() const;
    // A device context for m_pd's printer (replacing and deleting the old
    // m_pd.hDC); null when it cannot be made.
    HDC CreatePrinterDC();
    int GetCopies() const;
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

protected:
    const qr::app::DialogTemplate* FindTemplate() const override;

private:
    void fillPrinterDetails(const CString& printer);

    CString m_chosenPrinter;
    int m_chosenCopies = 1;
    WORD m_chosenFrom = 0;
    WORD m_chosenTo = 0;
    bool m_chosenRange = false;
};
