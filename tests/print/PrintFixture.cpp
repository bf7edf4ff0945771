/*
 * Sets up the host application a print test runs in and reads back what the job produced. The
 * constructor wires the application, document, format store and job-control key together, and the
 * destructor undoes the two settings that live outside the fixture object. Tests change the shared
 * format and pass a request on to the print code. The results are then read from the output folder
 * by running pdftotext and pdfinfo, and from the message sink.
 */
#include "tests/print/PrintFixture.h"

#include "host/app/ApplicationServices.h"
#include "platform/app/CDocTemplate.h"
#include "platform/app/CDocument.h"
#include "platform/app/CFrameWnd.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"
#include "print/CWorkspacePrint.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace qr::test {

namespace {

// The document template needs a view class it can create from its runtime class, hence the
// DYNCREATE pair; the view draws nothing.
class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(TestView, CView)

} // namespace

PrintFixture::PrintFixture() {
    // Set before the dataset is loaded, so messages from the rest of the setup are captured too.
    m_app.SetMessageSink(&m_messages);
    std::string error;
    EXPECT_TRUE(m_manager.Load(SourceDir() + "/examples/demo.json", error)) << error;
    auto* docTemplate = new CSingleDocTemplate(1, RUNTIME_CLASS(CDocument),
                                               RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(TestView));
    m_app.AddDocTemplate(docTemplate);
    auto* document = new CDocument;
    // The header checks look for this title on the pages, and the tests expect the PDF to be
    // called demo.pdf.
    document->SetTitle("demo.json");
    docTemplate->AddDocument(document);
    qr::hostapp::Services().FormatStore().SetFile(0, CString(m_output.file("quanreport.fmt")));
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                   nullptr, &key, nullptr);
    RegCloseKey(key);
    // The device name is static and would otherwise carry over from one test to the next.
    CWorkspacePrint::m_strDeviceName.Empty();
}

PrintFixture::~PrintFixture() {
    qr::hostapp::Services().FormatStore().SetFile(0, CString());
    RegDeleteKey(HKEY_CURRENT_USER, qr::spool::kJobControlKey);
}

CQuanReportInfo PrintFixture::Request() {
    CQuanReportInfo request;
    request.SetDataManager(&m_manager);
    request.SetFormatInfo(&m_formatInfo);
    return request;
}

std::vector<std::string> PrintFixture::PdfFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_output.path())) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path().filename().string());
        }
    }
    // directory_iterator gives no fixed order, and tests index into the result.
    std::sort(files.begin(), files.end());
    return files;
}

std::string PrintFixture::PageText(const std::string& pdf, int page) const {
    const std::string p = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + m_output.file(pdf) + "' -");
}

int PrintFixture::PageCount(const std::string& pdf) const {
    const std::string info = RunCommand("pdfinfo '" + m_output.file(pdf) + "'");
    int pages = 0;
    const size_t at = info.find("Pages:");
    if (at != std::string::npos) {
        std::sscanf(info.c_str() + at, "Pages: %d", &pages);
    }
    return pages;
}

std::vector<std::string> PrintFixture::Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : m_messages.messages) {
        texts.push_back(message.text);
    }
    return texts;
}

std::string PrintFixture::SectionOf(const std::string& pageText) {
    // "Tallisor " is 9 characters long. In "Tallisor Compound Summary Report" start is 0 and end
    // is 25, so 16 characters from position 9 are returned.
    const size_t start = pageText.find("Tallisor ");
    const size_t end = pageText.find(" Report", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    return pageText.substr(start + 9, end - start - 9);
}

int PrintFixture::SectionRank(const std::string& section) {
    static const char* const order[] = {
        "Compound Summary", "Sample Summary",  "Totals",     "Calibration",  "Compound",
        "Sample",           "Audit",           "Statistics", "Overview",     "Method",
        "Experiment",       "Sample Template", "PICS",       "Matrix Factor"};
    for (int i = 0; i < 14; ++i) {
        if (section == order[i]) {
            return i;
        }
    }
    // An unknown title ranks behind the 14 known ones.
    return 99;
}

bool PrintFixture::PageNumber(const std::string& pageText, int& number, int& of) {
    const size_t at = pageText.find("Page ");
    // Both numbers must parse: "Page 3" alone sets number but returns false.
    return at != std::string::npos &&
           std::sscanf(pageText.c_str() + at, "Page %d of %d", &number, &of) == 2;
}

} // namespace qr::test
