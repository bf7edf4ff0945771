/*
 * Keeps the one application object and routes what the framework needs from it: profile access,
 * message boxes, the wait cursor and the replaceable hosts. The constructor registers the object
 * in g_app, which the Afx functions read, and the destructor withdraws it. Message boxes and the
 * dialog host still work without an application, through the default objects. The hosts are plain
 * pointers that are not deleted here.
 */
#include "platform/app/CWinApp.h"

#include "platform/app/CDocTemplate.h"
#include "platform/app/Resources.h"
#include "platform/os/ConfigFolder.h"
#include "platform/os/Process.h"
#include "platform/os/ProfileFile.h"
#include "platform/spool/Spooler.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_app = nullptr;
qr::app::StderrMessageSink g_defaultSink;
qr::app::AutoConfirmDialogHost g_defaultDialogHost;

// Built on the first call and shared by later ones.
qr::app::PngFolderPreviewHost& defaultPreviewHost() {
    static qr::app::PngFolderPreviewHost host(qr::os::ConfigFile("preview"));
    return host;
}

// The profile object is made anew for each access, so a changed m_pszProfileName takes effect at
// the next read or write.
qr::os::ProfileFile profileOf(const CWinApp& app) {
    return qr::os::ProfileFile::ForApplication(app.m_pszProfileName ? app.m_pszProfileName
                                                                    : app.m_pszAppName);
}
} // namespace

CWinApp::CWinApp(LPCSTR appName)
    : m_messageSink(&g_defaultSink), m_dialogHost(&g_defaultDialogHost),
      m_previewHost(&defaultPreviewHost()) {
    if (appName && *appName) {
        m_appName = appName;
    } else {
        const std::string exe = qr::os::ExecutablePath();
        // "/usr/bin/report" gives "report". Without a slash, rfind returns npos, and adding 1
        // wraps to 0, which keeps the whole name.
        m_appName = exe.substr(exe.rfind('/') + 1);
        if (m_appName.empty()) {
            m_appName = "quanreport";
        }
    }
    // This points into m_appName, so changing that string later could leave both name pointers
    // invalid.
    m_pszAppName = m_appName.c_str();
    m_pszProfileName = m_pszAppName;
    g_app = this;
    qr::spool::Start(); // from here on CDC::CreateDC opens printers
}

// The main window goes first, while the templates and their documents still exist. g_app is
// cleared last, so AfxGetApp still works while windows and documents close, and only if no later
// application object has replaced this one.
CWinApp::~CWinApp() {
    if (CWnd* main = CWnd::FromHandle(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr)) {
        main->DestroyWindow();
    }
    for (POSITION pos = m_templates.GetHeadPosition(); pos;) {
        delete static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    }
    m_templates.RemoveAll();
    GlobalFree(m_hDevMode);
    GlobalFree(m_hDevNames);
    if (g_app == this) {
        g_app = nullptr;
    }
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int fallback) {
    if (!section || !entry) {
        return static_cast<UINT>(fallback);
    }
    return static_cast<UINT>(profileOf(*this).GetInt(section, entry, fallback));
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
    std::string error;
    return section && entry && profileOf(*this).WriteInt(section, entry, value, error);
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR fallback) {
    if (section && entry) {
        if (auto value = profileOf(*this).GetString(section, entry)) {
            return CString(*value);
        }
    }
    return CString(fallback ? fallback : "");
}

// The null tests must stay in this order: a null entry deletes the whole section whatever the
// value is, and a null value deletes just the entry.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
    if (!section) {
        return FALSE;
    }
    std::string error;
    qr::os::ProfileFile profile = profileOf(*this);
    if (!entry) {
        return profile.DeleteSection(section, error);
    }
    if (!value) {
        return profile.DeleteEntry(section, entry, error);
    }
    return profile.WriteString(section, entry, value, error);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    // Adding a template twice would make the destructor delete it twice, so duplicates are
    // ignored.
    if (docTemplate && !m_templates.Find(docTemplate)) {
        m_templates.AddTail(docTemplate);
    }
}

// Calls nest, and the sink hears only about the outermost pair. Codes +1, +1, -1, -1 take the
// count through 1, 2, 1, 0 and report busy once and idle once. An extra -1 stays at 0 and reports
// nothing.
void CWinApp::DoWaitCursor(int code) {
    const int before = m_waitCursorCount;
    m_waitCursorCount = std::max(0, m_waitCursorCount + (code > 0 ? 1 : code < 0 ? -1 : 0));
    if (!m_progressSink) {
        return;
    }
    if (before == 0 && m_waitCursorCount > 0) {
        m_progressSink->Busy(true);
    } else if (before > 0 && m_waitCursorCount == 0) {
        m_progressSink->Busy(false);
    } else if (code == 0 && m_waitCursorCount > 0) {
        m_progressSink->Busy(true); // shown again after a message box took it away
    }
}

void CWinApp::ReportProgress(const std::string& text) {
    if (m_progressSink) {
        m_progressSink->Progress(text);
    }
}

void CWinApp::SetMessageSink(qr::app::MessageSink* sink) {
    m_messageSink = sink ? sink : &g_defaultSink;
}

void CWinApp::SetDialogHost(qr::app::DialogHost* host) {
    m_dialogHost = host ? host : &g_defaultDialogHost;
}

void CWinApp::SetPreviewHost(qr::app::PreviewHost* host) {
    m_previewHost = host ? host : &defaultPreviewHost();
}

void CWinApp::SetProgressSink(qr::app::ProgressSink* sink) {
    m_progressSink = sink;
}

int CWinApp::DoMessageBox(LPCSTR text, UINT type, UINT helpId) {
    const int answer = m_messageSink->Show(text ? text : "", type, helpId);
    DoWaitCursor(0);
    return answer;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWinThread* AfxGetThread() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->GetMainWnd() : nullptr;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
    if (g_app) {
        return g_app->DoMessageBox(text, type, helpId);
    }
    return g_defaultSink.Show(text ? text : "", type, helpId);
}

// A string that cannot be loaded is replaced by its number, such as "Message 123". A help id of -1
// means the string id serves as the help id too.
int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    if (!qr::app::LoadString(AfxGetResourceHandle(), stringId, text)) {
        text.Format("Message %u", stringId);
    }
    return AfxMessageBox(text, type, helpId == UINT(-1) ? stringId : helpId);
}

qr::app::DialogHost* qr::app::CurrentDialogHost() {
    return g_app ? &g_app->GetDialogHost() : &g_defaultDialogHost;
}
