/*
 * Prints a three-page example report to a PDF file through the "Adobe PDF" printer.
 * PrintThreePageReport works in two passes over one device context: first the engine and body lay
 * out the pages, turning the extents between them, then the document is started and the engine
 * prints the pages one by one. The printer's settings and the output path have to be in place
 * before the context is opened. Both passes take the orientations from kOrientations, so a page is
 * printed in the shape it was laid out for.
 */
#include "examples/three_page_report/ThreePageReport.h"

#include "host/report/CKROPrintBase.h"
#include "host/report/CKROReportBase.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/DeviceGuards.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace qr::examples {
namespace {

// Indexed by page - 1, so page 2 is the landscape one. The layout loop's bound of 3 has to match
// the length of this list.
constexpr short kOrientations[] = {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT};

// The engine of the example: its header is a title line and a rule.
class ExampleEngine : public CKROPrintBase {
public:
    // Returns the y at which the body may begin. From 0, with a title height of 40 and a normal
    // height of 20, the rule is at 40 and the body starts at 60.
    int DoHeader(int y) override {
        CDC* dc = GetDC();
        dc->SetTextAlign(TA_LEFT | TA_TOP);
        TitleFont();
        CString title;
        title.Format("Three-page report, page %d", GetCurrentPage());
        dc->TextOut(0, y, title);
        y += TitleHeight();
        drawRule(*dc, y);
        NormalFont();
        return y + NormalHeight();
    }

private:
    void drawRule(CDC& dc, int y) {
        CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
        // Declared after the pen and so destroyed before it, while the pen still exists. The brush
        // in drawTriangle follows the same order.
        const qr::gdi::SelectedObject selected(dc, &pen);
        dc.MoveTo(0, y);
        dc.LineTo(GetPageSize().cx, y);
    }
};

// The body: one block per page and a footer line.
class ExampleBody : public CKROReportBase {
public:
    ExampleBody() : CKROReportBase(nullptr) {}

    // The caller chooses y, so nothing is added for the printed line.
    int Footer(int y) override {
        NormalFont();
        TextOut(0, y, "Footer of the example report");
        return y;
    }

    // Returns the top of the triangle, not the space below it; the page loop does not use the
    // value.
    int PrintPage(int page, int y) {
        BoldFont();
        CString heading;
        heading.Format("Bold heading on page %d", page);
        TextOut(0, y, heading);
        y += BoldHeight();
        NormalFont();
        TextOut(0, y, "Normal text: the quick brown fox jumps over the lazy dog.");
        y += NormalHeight();
        // Tab stops at one and two inches: 600 and 1200 on a device with 600 dots per inch.
        const int tabs[] = {m_pDC->GetDeviceCaps(LOGPIXELSX), 2 * m_pDC->GetDeviceCaps(LOGPIXELSX)};
        m_pDC->TabbedTextOut(0, y, "Compound\tArea\tHeight", 2, tabs, 0);
        y += NormalHeight();
        m_pDC->TabbedTextOut(0, y, "Atrazine\t12345\t678", 2, tabs, 0);
        y += 2 * NormalHeight();
        drawTriangle(y);
        return y;
    }

private:
    void drawTriangle(int y) {
        // Half an inch. At 600 dots per inch the unit is 300 and the corners are (300, y), (900,
        // y) and (600, y + 600), a triangle standing on its point.
        const int unit = m_pDC->GetDeviceCaps(LOGPIXELSX) / 2;
        const POINT points[] = {{unit, y}, {3 * unit, y}, {2 * unit, y + 2 * unit}};
        CBrush brush(RGB(128, 128, 128));
        const qr::gdi::SelectedObject selected(*m_pDC, &brush);
        m_pDC->Polygon(points, 3);
    }
};

// The settings of the printer, as the print dialog would hand them over.
std::vector<char> printerSettings(const char* printer) {
    HANDLE handle = nullptr;
    if (!OpenPrinter(const_cast<char*>(printer), &handle, nullptr)) {
        return {};
    }
    // With mode 0 the call returns the number of bytes needed. A driver may keep data of its own
    // behind the DEVMODE, so the buffer takes this size and not that of the structure.
    const LONG size =
        DocumentProperties(nullptr, handle, const_cast<char*>(printer), nullptr, nullptr, 0);
    std::vector<char> settings(size > 0 ? static_cast<size_t>(size) : 0);
    if (size <= 0 || DocumentProperties(nullptr, handle, const_cast<char*>(printer),
                                        reinterpret_cast<DEVMODE*>(settings.data()), nullptr,
                                        DM_OUT_BUFFER) < 0) {
        // An empty buffer is the sign of failure the caller tests for, so half-filled settings are
        // not handed back. The printer is closed on this path as well.
        settings.clear();
    }
    ClosePrinter(handle);
    return settings;
}

// Tells the PDF printer where this program's next document goes, as the
// report system does for its PDF files.
bool armPdfPrinter(const std::string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, nullptr, 0, KEY_SET_VALUE,
                       nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const std::string program = qr::os::ExecutablePath();
    // The value is named after this program's path and holds the output path. The size counts the
    // terminating null, as REG_SZ data requires.
    const LONG rc =
        RegSetValueEx(key, program.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                      static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// Turns the device context's extents to the orientation, as a report does
// when a section wants the other one.
void turnExtents(CDC& dc, short orientation) {
    CSize window = dc.GetWindowExt();
    CSize viewport = dc.GetViewportExt();
    const bool wide = window.cx > window.cy;
    // Swaps when shape and orientation disagree. A window of 4960 by 7016 is not wide, so
    // landscape turns it to 7016 by 4960 and portrait leaves it alone.
    if ((orientation == DMORIENT_PORTRAIT) == wide) {
        dc.SetWindowExt(window.cy, window.cx);
        dc.SetViewportExt(viewport.cy, viewport.cx);
    }
}

std::string deviceError(const char* what) {
    return std::string(what) + ": " + qr::gdi::LastDeviceErrorMessage();
}

} // namespace

ThreePageResult PrintThreePageReport(const std::string& folder) {
    qr::spool::Start(); // no application object starts it here
    ThreePageResult result;
    const std::string path =
        std::filesystem::absolute(std::filesystem::path(folder) / "three-page-report.pdf").string();
    std::vector<char> settings = printerSettings(qr::spool::kAdobePdfPrinter);
    if (settings.empty()) {
        result.error = "the \"Adobe PDF\" printer is not available";
        return result;
    }
    // Points into settings, which must be neither resized nor destroyed while devMode is in use,
    // up to the last ResetDC.
    auto* devMode = reinterpret_cast<DEVMODE*>(settings.data());
    // A driver heeds dmOrientation only when this flag is set, and the print loop relies on that.
    devMode->dmFields |= DM_ORIENTATION;
    if (!armPdfPrinter(path)) {
        result.error = "cannot write the printer job control setting";
        return result;
    }

    CDC dc;
    if (!dc.CreateDC(nullptr, qr::spool::kAdobePdfPrinter, nullptr, devMode)) {
        result.error = deviceError("cannot open the \"Adobe PDF\" printer");
        return result;
    }
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    ExampleEngine engine;
    ExampleBody body;
    engine.SetMargin(CRect(50, 50, 50, 50));
    engine.Generate(&dc, &info);
    body.SetContext(&dc, &info, &engine);

    // Each page is a section of its own: it ends with its footer, then the
    // extents turn to the next page's orientation before that page opens, so
    // its header is laid out on the new shape.
    int y = engine.DoHeader(0);
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) {
            turnExtents(dc, kOrientations[page - 1]);
            // The body is detached while the new page opens and attached again afterwards; this
            // loop prints the footers itself.
            engine.SetCurrentReport(nullptr);
            y = engine.NewPage(0, 0);
            engine.SetCurrentReport(&body);
        }
        body.PrintPage(page, y);
        // One line above the bottom edge. The page size is read after the turn, so the footer
        // follows the page's own height.
        body.Footer(engine.GetPageSize().cy - engine.NormalHeight());
    }
    const int pages = engine.GetPageCount(&dc);

    DOCINFO doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "Three-page report";
    // StartDoc returns a job number above zero; zero or less is a failure.
    if (dc.StartDoc(&doc) <= 0) {
        result.error = deviceError("cannot start the document");
        return result;
    }
    for (int page = 1; page <= pages; ++page) {
        devMode->dmOrientation = kOrientations[page - 1];
        // The orientation has to change between pages: a device context cannot be reset between
        // StartPage and EndPage.
        dc.ResetDC(devMode);
        // Tells the engine which of the laid-out pages to print, counted from 1.
        info.m_nCurPage = static_cast<UINT>(page);
        if (dc.StartPage() < 0) {
            // The message is formed before AbortDoc, so it reflects the state the failed call left
            // behind.
            result.error = deviceError("cannot start a page");
            dc.AbortDoc();
            return result;
        }
        engine.PrintPage(&dc, &info);
        if (dc.EndPage() < 0) {
            result.error = deviceError("cannot finish a page");
            dc.AbortDoc();
            return result;
        }
    }
    if (dc.EndDoc() < 0) {
        result.error = deviceError("cannot finish the document");
        return result;
    }
    // Reached after EndDoc has succeeded; the earlier returns carry an error and no path.
    result.ok = true;
    result.pdfPath = path;
    return result;
}

} // namespace qr::examples
