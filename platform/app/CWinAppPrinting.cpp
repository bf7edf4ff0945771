// The application's printer: settings blocks, defaults, dialog and DC.
#include "platform/app/CPrintDialog.h"
#include "platform/app/CWinApp.h"
#include "platform/app/PrinterHandles.h"
#include "platform/gdi/CDC.h"

void CWinApp::updatePrinterSelection(bool useDefault) {
    // Only when no printer is selected yet is the user's default printer used.
    if (m_hDevNames || !useDefault) {
        return;
    }
    HGLOBAL names = nullptr;
    HGLOBAL mode = nullptr;
    // If no blocks can be made, the selection stays empty and the next call tries again.
    if (qr::app::MakePrinterHandles(qr::app::DefaultPrinterName(), names, mode)) {
        SelectPrinter(names, mode, TRUE);
    }
}

// The handles are compared one by one, so passing a current block back in keeps it alive while a
// replaced one is freed.
void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld) {
    if (freeOld) {
        if (m_hDevNames != devNames) {
            GlobalFree(m_hDevNames);
        }
        if (m_hDevMode != devMode) {
            GlobalFree(m_hDevMode);
        }
    }
    m_hDevNames = devNames;
    m_hDevMode = devMode;
}

// The caller receives the application's own handles, not copies, and must not free them. A null
// argument still selects the default printer, but returns FALSE.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* printDialog) {
    updatePrinterSelection(true);
    if (!printDialog) {
        return FALSE;
    }
    printDialog->hDevNames = m_hDevNames;
    printDialog->hDevMode = m_hDevMode;
    return m_hDevNames != nullptr;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
    updatePrinterSelection(true);
    if (!m_hDevNames) {
        return FALSE;
    }
    // The block stays locked while CreateDC reads it; a null devMode is passed on and needs no
    // unlock.
    const auto* devMode = static_cast<const DEVMODE*>(GlobalLock(m_hDevMode));
    const BOOL ok =
        dc.CreateDC(qr::app::DevNamesDriver(m_hDevNames), qr::app::DevNamesDevice(m_hDevNames),
                    qr::app::DevNamesPort(m_hDevNames), devMode);
    if (devMode) {
        GlobalUnlock(m_hDevMode);
    }
    return ok;
}

// The selection is updated first so that the dialog opens on the printer in use. SelectPrinter
// runs after a cancel too: unchanged handles free nothing, while blocks replaced in DoModal have
// their predecessors, which the dialog left alone, freed here.
INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog) {
    if (!dialog) {
        return IDCANCEL;
    }
    updatePrinterSelection(true);
    dialog->m_pd.hDevNames = m_hDevNames;
    dialog->m_pd.hDevMode = m_hDevMode;
    const INT_PTR result = dialog->DoModal();
    // The dialog's printer (possibly new blocks) becomes the application's.
    SelectPrinter(dialog->m_pd.hDevNames, dialog->m_pd.hDevMode, TRUE);
    return result;
}
