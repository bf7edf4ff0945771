/*
 * Connects the framework to the terminal for as long as the application object lives. The
 * constructor installs the message and progress sinks and registers the dataset template, through
 * which OpenDataset later loads the document; the destructor takes the sinks out again. The format
 * store is reached through the shared services, so the folder set by SetPdfFolder is state outside
 * this object.
 */
#include "cli/QuanReportApp.h"

#include "host/app/ApplicationServices.h"
#include "platform/app/CDocTemplate.h"
#include "platform/app/CFrameWnd.h"
#include "print/CWorkspacePrint.h"

#include <cstdio>
#include <unistd.h>

namespace qr::cli {

QuanReportApp::QuanReportApp()
    : CWinApp("quanreport"), m_progress(stderr, isatty(STDERR_FILENO) != 0) {
    m_messages.SetProgress(&m_progress);
    SetMessageSink(&m_messages);
    SetProgressSink(&m_progress);
    // The dataset's template is the application's first, so the report
    // finds the document there.
    AddDocTemplate(new CSingleDocTemplate(1, RUNTIME_CLASS(DatasetDocument),
                                          RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(DatasetView)));
}

QuanReportApp::~QuanReportApp() {
    m_progress.Clear();
    // The store is not a member, so its file name is emptied here. The sinks are members and are
    // destroyed before the CWinApp base, so the framework has to let go of them first.
    qr::hostapp::Services().FormatStore().SetFile(0, CString());
    SetMessageSink(nullptr);
    SetProgressSink(nullptr);
}

DatasetDocument* QuanReportApp::OpenDataset(const std::string& path) {
    POSITION pos = GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = GetNextDocTemplate(pos);
    CDocument* document = docTemplate->OpenDocumentFile(path.c_str(), TRUE);
    // The cast gives null both for a failed open and for a document of another class, so
    // Document() is null after either.
    m_document = dynamic_cast<DatasetDocument*>(document);
    if (!m_document) {
        return nullptr;
    }
    POSITION view = m_document->GetFirstViewPosition();
    // A document without a view leaves the main window as it was.
    if (CView* first = view ? m_document->GetNextView(view) : nullptr) {
        m_pMainWnd = first->GetParentFrame();
    }
    return m_document;
}

bool QuanReportApp::LoadFormat(const std::string& file, const std::string& prefix,
                               std::string& error, std::vector<std::string>& warnings) {
    const bool read = m_format.LoadReportFormatFromFile(file.c_str(), prefix.c_str());
    const auto& problems = m_format.GetFileProblems();
    if (!read) {
        // The reader's message names the file and the reason.
        error = problems.empty() ? "cannot read the report format file " + file : problems.front();
        return false;
    }
    warnings.assign(problems.begin(), problems.end());
    return true;
}

void QuanReportApp::PrintOutput(const std::string& line) {
    m_progress.Clear();
    std::printf("%s\n", line.c_str());
    // Flushing shows the line at once even when standard output is a pipe or a file, which stdio
    // buffers in blocks.
    std::fflush(stdout);
}

void QuanReportApp::SetPdfFolder(const std::string& folder) {
    // The store names a file; only its folder is used. The folder stays as
    // the user gave it, so the print job's messages name its files so too.
    std::string file = folder;
    // "out" and "out/" both become "out/quanreport.fmt".
    if (file.empty() || file.back() != '/') {
        file += '/';
    }
    qr::hostapp::Services().FormatStore().SetFile(0, CString((file + "quanreport.fmt").c_str()));
}

bool QuanReportApp::UsePrinter(const std::string& name) {
    std::string copy = name;
    void* devNames = nullptr;
    void* devMode = nullptr;
    // The call takes a writable character buffer, hence the copy of the name. When it fails, the
    // application's printer stays as it was.
    if (!CWorkspacePrint::GetPrinterDevice(copy.data(), &devNames, &devMode)) {
        return false;
    }
    SelectPrinter(static_cast<HGLOBAL>(devNames), static_cast<HGLOBAL>(devMode), TRUE);
    return true;
}

} // namespace qr::cli
