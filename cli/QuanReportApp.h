// The quanreport application object: it owns the hosts through which the
// framework meets the user on a terminal, the dataset document (the first
// document of its first document template), the report format with the
// format information, and the format store's PDF folder.
#pragma once

#include "cli/DatasetDocument.h"
#include "cli/TerminalSinks.h"
#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "platform/app/CWinApp.h"

#include <memory>
#include <string>

namespace qr::cli {

class QuanReportApp : public CWinApp {
public:
    QuanReportApp();
    ~QuanReportApp() override;

    // Opens the dataset as the document; its frame becomes the main window.
    // Null when the file cannot be loaded (the message box named it).
    DatasetDocument* OpenDataset(const std::string& path);
    // Loads the report format from the file's sections with the prefix;
    // false with error naming the file when it cannot be read. Settings the
    // file gets wrong are listed in warnings (file and line) and take their
    // defaults.
    bool LoadFormat(const std::string& file, const std::string& prefix, std::string& error,
                    std::vector<std::string>& warnings);
    // PDF files go to folder (the format store's file of type 0 lies there).
    void SetPdfFolder(const std::string& folder);
    // Makes the named printer the application's; false when there is none.
    bool UsePrinter(const std::string& name);

    DatasetDocument* Document() const { return m_document; }
    CReportFormat& Format() { return m_format; }
    CFormatInfo& FormatInfo() { return m_formatInfo; }
    StderrLineSink& Messages() { return m_messages; }
    // One line of standard output (a file written), after the progress line
    // is cleared: on a terminal both streams share the screen.
    void PrintOutput(const std::string& line);

private:
    StderrLineSink m_messages;
    TerminalProgressSink m_progress;
    CReportFormat m_format;
    CFormatInfo m_formatInfo{&m_format};
    DatasetDocument* m_document = nullptr; // owned by its template
};

} // namespace qr::cli
