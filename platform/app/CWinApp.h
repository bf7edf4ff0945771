// The one application object: its name and profile, main window, document
// templates, printer selection, wait cursor, and the hosts through which the
// framework meets a person (Hosts.h).
#pragma once

#include "platform/app/CWnd.h"
#include "platform/app/Hosts.h"
#include "platform/core/CPtrList.h"
#include "platform/core/GlobalMemory.h"

#include <string>
#include <vector>

class CDC;
class CDocTemplate;
class CPrintDialog;
struct PRINTDLG;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWnd* m_pMainWnd = nullptr;
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name is the application's and its profile's ("<name>.ini"); by
    // default the executable's file name.
    explicit CWinApp(LPCSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    // Destroys the main window, then frees the document templates (closing
    // their documents) and the printer settings.
    ~CWinApp() override;

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    int m_nNumPreviewPages = 0;

    // Profile: an INI file in the configuration folder (qr::os::ProfileFile).
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int fallback);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR fallback = nullptr);
    // A null value deletes the entry, a null entry the whole section.
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

    // Templates belong to the application from here on.
    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templates.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
        return static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    }

    // Printer: settings blocks (DEVNAMES, DEVMODE) of the printer in use.
    // SelectPrinter takes ownership of the new blocks, freeing the old ones
    // when freeOld.
    void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld = TRUE);
    // The printer in use, from the user's default printer when none was
    // selected. FALSE when there is no printer at all.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* printDialog);
    // A device context for the printer in use; FALSE when there is none.
    BOOL CreatePrinterDC(CDC& dc);
    // Shows a print dialog with the printer in use; on OK its printer
    // becomes the application's.
    virtual INT_PTR DoPrintDialog(CPrintDialog* dialog);

    // Wait cursor: +1 begins, -1 ends, 0 restores (after a message box).
    virtual void DoWaitCursor(int code);
    int WaitCursorCount() const { return m_waitCursorCount; }
    // Tells the progress sink what a long job is doing (section, page, ...).
    void ReportProgress(const std::string& text);
    // The files the application's print jobs wrote, in the order their
    // documents ended; the print job adds each document's files.
    void AddOutputFile(const std::string& path) { m_outputFiles.push_back(path); }
    const std::vector<std::string>& GetOutputFiles() const { return m_outputFiles; }

    // Hosts; null restores the default. The caller keeps them alive.
    void SetMessageSink(qr::app::MessageSink* sink);
    void SetDialogHost(qr::app::DialogHost* host);
    void SetPreviewHost(qr::app::PreviewHost* host);
    void SetProgressSink(qr::app::ProgressSink* sink);
    qr::app::MessageSink& GetMessageSink() const { return *m_messageSink; }
    qr::app::DialogHost& GetDialogHost() const { return *m_dialogHost; }
    qr::app::PreviewHost& GetPreviewHost() const { return *m_previewHost; }
    qr::app::ProgressSink* GetProgressSink() const { return m_progressSink; }

    // The message box of the application (AfxMessageBox lands here).
    virtual int DoMessageBox(LPCSTR text, UINT type, UINT helpId);

private:
    void updatePrinterSelection(bool useDefault);

    std::string m_appName;
    CPtrList m_templates;
    int m_waitCursorCount = 0;
    qr::app::MessageSink* m_messageSink;
    qr::app::DialogHost* m_dialogHost;
    qr::app::PreviewHost* m_previewHost;
    qr::app::ProgressSink* m_progressSink = nullptr;
    std::vector<std::string> m_outputFiles;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
// The application's message box; without an application object, the
// default sink (standard error). Returns the button pressed.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = UINT(-1));

namespace qr::app {
// The dialog host of the application, or the default one.
DialogHost* CurrentDialogHost();
} // namespace qr::app
