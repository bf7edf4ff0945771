// A host application for print-job tests: the application object with a
// capturing message sink, the demo dataset as its document, a new report
// format, a PDF folder and the PDF printer's job-control key, as the program
// sets them up.
#pragma once

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "platform/app/CWinApp.h"
#include "print/CQuanReportInfo.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qr::test {

class PrintFixture : public ::testing::Test {
protected:
    PrintFixture();
    ~PrintFixture() override;

    // The request for the whole dataset.
    CQuanReportInfo Request();
    // PDF files in the output folder, sorted.
    std::vector<std::string> PdfFiles() const;
    std::string PageText(const std::string& pdf, int page) const;
    int PageCount(const std::string& pdf) const;
    std::vector<std::string> Messages() const;
    // The section a page belongs to, from its report title line.
    static std::string SectionOf(const std::string& pageText);
    // Position of a section in print order.
    static int SectionRank(const std::string& section);
    // "Page N of M" of a page's text; false when there is none.
    static bool PageNumber(const std::string& pageText, int& number, int& of);

    CWinApp m_app{"printtest"};
    qr::app::CapturingMessageSink m_messages;
    TempDir m_output;
    CQuanDataManager m_manager;
    CReportFormat m_format;
    CFormatInfo m_formatInfo{&m_format};
};

} // namespace qr::test
