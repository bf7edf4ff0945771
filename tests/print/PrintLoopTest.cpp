// The print loop on a view without window or document, the print dialog's
// range checks, print preview in place of the main window, and a page range
// printed to a print queue.
#include "platform/app/CDialog.h"
#include "platform/app/CFrameWnd.h"
#include "platform/app/Controls.h"
#include "platform/gdi/CDC.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"
#include "print/CSolvaneDialog.h"
#include "print/CWorkspacePrint.h"
#include "resources/PrintDialogResources.h"
#include "tests/print/PrintFixture.h"
#include "tests/support/PrivateCups.h"

#include <filesystem>

using qr::test::PrintFixture;

namespace {

// A view that prints a page range of its own and notes the pages it prints.
class RangeView : public CViewPrintPreview {
public:
    // With m_bDirect set, the job is prepared without showing the print dialog. The page limits
    // and the range are set after DoPreparePrinting, so nothing it stores there can replace the
    // test's values. A failed preparation returns FALSE, which ends the job before any page.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->m_bDirect = TRUE;
        if (!DoPreparePrinting(info)) {
            return FALSE;
        }
        info->SetMinPage(minPage);
        info->SetMaxPage(maxPage);
        info->m_pPD->m_pd.nFromPage = static_cast<WORD>(fromPage);
        info->m_pPD->m_pd.nToPage = static_cast<WORD>(toPage);
        return TRUE;
    }
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        // Ends the job from inside the loop, as a view does that learns its length while printing.
        // With stopAfter 2 the flag is cleared when page 3 is prepared, before OnPrint, so page 3
        // is neither noted nor printed. 0 switches this off.
        if (stopAfter && info->m_nCurPage > stopAfter) {
            info->m_bContinuePrinting = FALSE;
        }
        (void)dc;
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        printed.push_back(static_cast<int>(info->m_nCurPage));
        dc->TextOut(100, 100, "page");
    }
    UINT fromPage = 1, toPage = 1, minPage = 1, maxPage = 1, stopAfter = 0;
    std::vector<int> printed;
};

// Tells the PDF printer where to write: the value's name is the path of the running program and
// its data is the path of the PDF.
void armPdfPrinter(const std::string& path) {
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                   nullptr, &key, nullptr);
    const std::string program = qr::os::ExecutablePath();
    RegSetValueEx(key, program.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                  static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
}

} // namespace

class PrintLoop : public PrintFixture {};

TEST_F(PrintLoop, WalksThePageRangeForwardsBackwardsAndClamped) {
    // In turn: a plain range; a range from high to low, printed backwards; 0 to 9 cut down to the
    // limits 2 and 4; and an open end at 0xFFFF, the largest page a WORD can hold, where stopAfter
    // ends the job after page 2.
    struct Case {
        UINT from, to, min, max, stopAfter;
        std::vector<int> expected;
    } cases[] = {
        {1, 3, 1, 3, 0, {1, 2, 3}},
        {3, 1, 1, 3, 0, {3, 2, 1}},
        {0, 9, 2, 4, 0, {2, 3, 4}},
        {1, 0xFFFF, 1, 0xFFFF, 2, {1, 2}},
    };
    CWorkspacePrint::SetPrintOptionsFlag(false);
    for (const Case& c : cases) {
        armPdfPrinter(m_output.file("loop.pdf"));
        // A new view for each case, so that printed starts empty.
        RangeView view;
        view.fromPage = c.from;
        view.toPage = c.to;
        view.minPage = c.min;
        view.maxPage = c.max;
        view.stopAfter = c.stopAfter;
        EXPECT_TRUE(view.DoPrintJob());
        EXPECT_EQ(view.printed, c.expected) << c.from << "-" << c.to;
        EXPECT_EQ(PageCount("loop.pdf"), static_cast<int>(c.expected.size()));
    }
}

TEST_F(PrintLoop, GetPrinterDeviceRefusesMissingOutputsAndUnknownPrinters) {
    void* names = nullptr;
    void* mode = nullptr;
    char pdf[] = "Adobe PDF";
    char unknown[] = "No Such Printer";
    // Without a place for the device names the call is refused, even though the printer exists.
    EXPECT_EQ(CWorkspacePrint::GetPrinterDevice(pdf, nullptr, &mode), 0);
    EXPECT_EQ(CWorkspacePrint::GetPrinterDevice(unknown, &names, &mode), 0);
    EXPECT_EQ(names, nullptr);
    ASSERT_EQ(CWorkspacePrint::GetPrinterDevice(pdf, &names, &mode), 1);
    auto* devNames = static_cast<DEVNAMES*>(GlobalLock(static_cast<HGLOBAL>(names)));
    // DEVNAMES starts with four WORD members, 8 bytes in all, and the driver name follows directly
    // behind them.
    EXPECT_EQ(devNames->wDriverOffset, 8);
    // The offset counts characters from the start of the block, so the pointer is cast before
    // adding; otherwise it would advance by whole structures.
    EXPECT_STREQ(reinterpret_cast<const char*>(devNames) + devNames->wDeviceOffset, "Adobe PDF");
    GlobalUnlock(static_cast<HGLOBAL>(names));
    auto* devMode = static_cast<DEVMODE*>(GlobalLock(static_cast<HGLOBAL>(mode)));
    EXPECT_EQ(devMode->dmSize, sizeof(DEVMODE));
    GlobalUnlock(static_cast<HGLOBAL>(mode));
    // Both blocks belong to the caller after a successful call and are freed here, once they are
    // unlocked.
    GlobalFree(static_cast<HGLOBAL>(names));
    GlobalFree(static_cast<HGLOBAL>(mode));
}

TEST_F(PrintLoop, PreviewStandsInForTheMainWindowUntilItEnds) {
    auto* mainFrame = new CFrameWnd;
    ASSERT_TRUE(mainFrame->LoadFrame(0));
    mainFrame->SetWindowText("Quantify - demo.json");
    mainFrame->ShowWindow(SW_SHOW);
    m_app.m_pMainWnd = mainFrame;
    qr::app::PngFolderPreviewHost host(m_output.file("preview"));
    m_app.SetPreviewHost(&host);

    CQuanReportInfo request = Request();
    CWorkspacePrint::DoPrintPreview(request);

    // Preview has ended, so its host is taken away before the same request is printed as a real
    // job for comparison.
    m_app.SetPreviewHost(nullptr);
    CWorkspacePrint::DoPrinting(request, true, false, true);
    EXPECT_EQ(static_cast<int>(host.WrittenFiles().size()), PageCount("demo.pdf"))
        << "the preview shows the pages the job prints";
    // After the preview the application must have its old main window back, and that window must
    // be visible again.
    EXPECT_EQ(m_app.m_pMainWnd, mainFrame);
    EXPECT_TRUE(mainFrame->IsWindowVisible());
    // A frame window deletes itself when it is destroyed, so there is no delete here, and the
    // application's pointer to it is cleared next.
    mainFrame->DestroyWindow();
    m_app.m_pMainWnd = nullptr;
}

class PrintDialogRanges : public PrintFixture {
protected:
    // Confirms the dialog with the texts; the messages it showed, and
    // whether it closed.
    bool confirm(const char* groups, const char* samples, const char* compounds, bool all,
                 int groupLimit = 2) {
        CSolvaneDialog dialog(FALSE, PD_USEDEVMODECOPIES, nullptr);
        dialog.m_pd.hInstance = qr::resources::ReportResourceModule();
        dialog.m_pd.lpPrintTemplateName = MAKEINTRESOURCE(qr::resources::kPrintDialogId);
        // Without this flag the template name set above is ignored and the standard print dialog
        // would be used.
        dialog.m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
        // The limits for groups, samples and compounds, in this order; 12 and 8 return in the
        // expected messages below.
        dialog.SetLimits(groupLimit, 12, 8);
        bool closed = false;
        qr::app::ScriptedDialogHost host([&](CDialog& d) {
            using namespace qr::resources;
            d.GetDlgItem(kGroupsEdit)->SetWindowText(groups);
            d.GetDlgItem(kSamplesEdit)->SetWindowText(samples);
            d.GetDlgItem(kCompoundsEdit)->SetWindowText(compounds);
            if (all) {
                qr::app::ClickControl(d, kAllCheck);
            }
            qr::app::ClickControl(d, IDOK);
            // Read before the cancel below, which closes the dialog too. Without that cancel a
            // refused dialog would stay open and DoModal would not return.
            closed = !d.IsModalLoopRunning();
            if (!closed) {
                qr::app::ClickControl(d, IDCANCEL);
            }
        });
        m_app.SetDialogHost(&host);
        dialog.DoModal();
        m_app.SetDialogHost(nullptr);
        lastAll = dialog.m_bAll != FALSE;
        dialog.GetGroups(lastGroups);
        // The dialog hands its device context and printer blocks to its caller.
        if (dialog.m_pd.hDC) {
            ::DeleteDC(dialog.m_pd.hDC);
        }
        GlobalFree(dialog.m_pd.hDevMode);
        GlobalFree(dialog.m_pd.hDevNames);
        return closed;
    }
    bool lastAll = false;
    CUIntArray lastGroups;
};

TEST_F(PrintDialogRanges, RefusesWhatIsNoRangeOrOutOfLimits) {
    // Empty texts and reversed ranges such as "2-1" are accepted, while 0 is refused because
    // numbering starts at 1. With a limit of 0 even "1" is out of range. In the last case both "x"
    // and "99" are wrong, but one message is expected: checking stops at the first bad field.
    struct Case {
        const char* groups;
        const char* samples;
        const char* compounds;
        int groupLimit;
        bool closes;
        std::vector<std::string> messages;
    } cases[] = {
        {"1-2", "1-12", "1-8", 2, true, {}},
        {"", "", "", 2, true, {}},
        {"2-1", "3", "8-1", 2, true, {}},
        {"1-4", "", "", 3, false, {"Please enter a range from 1 to 3"}},
        {"0", "", "", 2, false, {"Please enter a range from 1 to 2"}},
        {"", "0", "", 2, false, {"Please enter a range from 1 to 12"}},
        {"", "", "0", 2, false, {"Please enter a range from 1 to 8"}},
        {"abc", "", "", 2, false, {"This is not a valid print range"}},
        {"1", "", "", 0, false, {"Please enter a range from 1 to 0"}},
        {"x", "99", "", 2, false, {"This is not a valid print range"}},
    };
    for (const Case& c : cases) {
        m_messages.messages.clear();
        EXPECT_EQ(confirm(c.groups, c.samples, c.compounds, false, c.groupLimit), c.closes)
            << c.groups << "|" << c.samples << "|" << c.compounds;
        EXPECT_EQ(Messages(), c.messages) << c.groups << "|" << c.samples << "|" << c.compounds;
    }
}

TEST_F(PrintDialogRanges, AllIsCheckedAtOnceAndKeepsTheTexts) {
    EXPECT_FALSE(confirm("abc", "", "", true));
    // The click on "&All" already showed the message, and OK showed it again.
    EXPECT_EQ(Messages().size(), 2u);
    m_messages.messages.clear();
    EXPECT_TRUE(confirm("2", "", "", true));
    EXPECT_TRUE(lastAll);
    // Checking "All" leaves the typed group in place: "2" is still read back. The size must be
    // right before the element is read.
    ASSERT_EQ(lastGroups.GetSize(), 1);
    EXPECT_EQ(lastGroups[0], 2u);
}

TEST_F(PrintLoop, OnlyThePagesOfTheRangeReachAPrintQueue) {
    qr::test::PrivateCups cups;
    if (!cups.Started()) {
        GTEST_SKIP() << cups.WhyNot();
    }
    std::string error;
    ASSERT_TRUE(cups.AddPdfQueue("Bench", "", error)) << error;
    // Makes the queue the default one, since RangeView prints directly and names no printer.
    cups.Admin("lpadmin -d Bench");
    std::filesystem::remove(qr::spool::PrintersFile());
    CWorkspacePrint::SetPrintOptionsFlag(false);
    RangeView view;
    // The range 2 to 3 lies inside the limits 1 to 4, so a job that ignored it would print four
    // pages.
    view.fromPage = 2;
    view.toPage = 3;
    view.maxPage = 4;
    ASSERT_TRUE(view.DoPrintJob());
    EXPECT_EQ(view.printed, (std::vector<int>{2, 3}));
    ASSERT_EQ(m_app.GetOutputFiles().size(), 1u);
    // rfind with position 0 tests for a prefix: the entry for a queue job starts with the queue's
    // name.
    EXPECT_EQ(m_app.GetOutputFiles()[0].rfind("Bench-", 0), 0u) << m_app.GetOutputFiles()[0];
    // The queue works in the background, so the page log is read after its jobs are done.
    ASSERT_TRUE(cups.WaitForJobs(60));
    const std::string log = cups.PageLog();
    EXPECT_NE(log.find("Bench root 1 "), std::string::npos) << log;
    EXPECT_NE(log.find("] total 2 - "), std::string::npos) << "pages 2 and 3 alone:\n" << log;
    const size_t title = log.find("localhost ");
    if (title != std::string::npos) {
        // "localhost " is 10 characters long and the job's title follows it up to the next blank.
        // With "localhost " at 60 and the blank at 78, the title is the 8 characters from position
        // 70. It is used to remove the PDF the queue wrote.
        const size_t end = log.find(' ', title + 10);
        qr::test::PrivateCups::RemovePdfOutputs(log.substr(title + 10, end - title - 10));
    }
}
