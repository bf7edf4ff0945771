/*
 * Exercises print preparation, printer selection and print preview through views, without a person
 * at the dialogs. The fixture's application captures message boxes and passes dialogs to a host
 * that runs whatever script the test has set. DoPreparePrinting fills a CPrintInfo with a printer
 * DC, and the printer handles held by the application are shared state that it both starts from
 * and replaces. Preview tests install a preview host, call OnFilePrintPreview and compare the
 * calls the view recorded with the pages the host received. Tests that write a printers file
 * remove it at the end, because other tests rely on the default printer.
 */
#include "platform/app/CDocTemplate.h"
#include "platform/app/CFrameWnd.h"
#include "platform/app/CPreviewView.h"
#include "platform/app/CPrintDialog.h"
#include "platform/app/CPrintInfo.h"
#include "platform/app/CView.h"
#include "platform/app/CWinApp.h"
#include "platform/app/Controls.h"
#include "platform/app/PrinterHandles.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/spool/Spooler.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// CView leaves OnDraw pure, so a view needs this override before it can be created. It is enough
// for tests that stop at print preparation.
class NullView : public CView {
public:
    void OnDraw(CDC*) override {}
};

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.SetMessageSink(&m_messages);
        m_app.SetDialogHost(&m_host);
    }
    void script(qr::app::ScriptedDialogHost::Script s) { m_script = std::move(s); }

    CWinApp m_app{"printingtest"};
    qr::app::CapturingMessageSink m_messages;
    qr::app::ScriptedDialogHost::Script m_script;
    // Looks up m_script when a dialog runs, not when the host is built, so a test can set or
    // replace the script after SetUp. With no script the dialog is left as it opened, and RunCount
    // still shows that it ran.
    qr::app::ScriptedDialogHost m_host{[this](CDialog& dialog) {
        if (m_script) {
            m_script(dialog);
        }
    }};
};

TEST_F(Printing, DirectJobTakesTheDefaultPrinterWithoutADialog) {
    const CString expected = qr::app::DefaultPrinterName();
    // An empty name would let the comparisons below pass without any printer.
    ASSERT_FALSE(expected.IsEmpty());
    NullView view;
    CPrintInfo info;
    // A direct job skips the dialog, so the printer and the page range have to come from defaults:
    // the range runs from page 1 to the maximum set on the next line.
    info.m_bDirect = TRUE;
    info.SetMaxPage(4);
    ASSERT_TRUE(view.DoPreparePrinting(&info));
    EXPECT_EQ(m_host.RunCount(), 0);
    EXPECT_NE(info.m_pPD->m_pd.hDC, nullptr);
    EXPECT_EQ(info.m_pPD->GetDeviceName(), expected);
    EXPECT_EQ(info.GetFromPage(), 1u);
    EXPECT_EQ(info.GetToPage(), 4u);
    // The default became the application's printer.
    EXPECT_EQ(qr::app::DevNamesDevice(m_app.m_hDevNames), expected);
    // Compares the handles themselves: the print info and the application refer to the same block,
    // not to equal copies.
    EXPECT_EQ(info.m_pPD->m_pd.hDevNames, m_app.m_hDevNames);
}

TEST_F(Printing, DialogChoosesCopiesOrIsCancelled) {
    struct Case {
        const char* name;
        const char* copies;
        bool confirm;
        BOOL prepared;
        // Looked at only when the preparation succeeds; the cancelled cases carry 0 as a filler.
        short copiesAfter;
        size_t messages;
    };
    const Case cases[] = {
        {"three copies", "3", true, TRUE, 3, 0},
        {"cancelled", "3", false, FALSE, 0, 0},
        {"copies refused, then cancelled", "none", true, FALSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.messages.clear();
        CString listed;
        script([&](CDialog& dialog) {
            // The cast also checks that the template produced a real combo box. A failed ASSERT in
            // here leaves only the lambda, not the test.
            auto* list = dynamic_cast<CComboBox*>(dialog.GetDlgItem(qr::app::kPrinterList));
            ASSERT_NE(list, nullptr);
            list->GetWindowText(listed);
            dialog.GetDlgItem(qr::app::kCopiesEdit)->SetWindowText(c.copies);
            qr::app::ClickControl(dialog, c.confirm ? IDOK : IDCANCEL);
            // Still running means OK was refused, as with the copies text "none". Cancel then ends
            // the dialog, so that case yields one message and nothing prepared.
            if (dialog.IsModalLoopRunning()) {
                qr::app::ClickControl(dialog, IDCANCEL);
            }
        });
        NullView view;
        CPrintInfo info;
        EXPECT_EQ(view.DoPreparePrinting(&info), c.prepared);
        EXPECT_EQ(listed, qr::app::DefaultPrinterName()); // the dialog opened on it
        EXPECT_EQ(m_messages.messages.size(), c.messages);
        if (c.prepared) {
            EXPECT_NE(info.m_pPD->GetPrinterDC(), nullptr);
            EXPECT_EQ(info.m_pPD->GetCopies(), c.copiesAfter);
            // GetDevMode locks the memory block and returns a pointer into it, so the GlobalUnlock
            // below must pair with it after the last use of mode.
            const LPDEVMODE mode = info.m_pPD->GetDevMode();
            ASSERT_NE(mode, nullptr);
            EXPECT_EQ(mode->dmCopies, c.copiesAfter);
            GlobalUnlock(info.m_pPD->m_pd.hDevMode);
        } else {
            EXPECT_EQ(info.m_pPD->m_pd.hDC, nullptr);
        }
    }
}

TEST_F(Printing, PrinterChosenInTheDialogBecomesTheApplicationsPrinter) {
    qr::test::TempDir out;
    qr::test::WriteFile(qr::spool::PrintersFile(),
                        "[General]\nDefault=Adobe PDF\n[Lab Laser]\nKind=png\nFolder=" +
                            out.path() + "\nComment=Second floor\n");
    // The application prints to its selected printer, not the default.
    HGLOBAL names = nullptr;
    HGLOBAL mode = nullptr;
    // The lookup ignores case: "lab laser" finds the section, and the name that comes back is
    // spelled as in the file.
    ASSERT_TRUE(qr::app::MakePrinterHandles("lab laser", names, mode));
    // The application keeps these handles from here on, so the test does not free them. TRUE makes
    // it free the ones it held before.
    m_app.SelectPrinter(names, mode, TRUE);
    PRINTDLG defaults{};
    ASSERT_TRUE(m_app.GetPrinterDeviceDefaults(&defaults));
    EXPECT_EQ(qr::app::DevNamesDevice(defaults.hDevNames), "Lab Laser");

    CString shownComment;
    script([&](CDialog& dialog) {
        dialog.GetDlgItem(qr::app::kCommentText)->GetWindowText(shownComment);
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(qr::app::kPrinterList));
        // The two entries are Lab Laser, which has a section, and Adobe PDF, which the file names
        // only as the default.
        EXPECT_EQ(list->GetCount(), 2);
        // -1 starts the search at the top of the list.
        EXPECT_NE(list->SelectString(-1, "Adobe PDF"), CB_ERR);
        qr::app::ClickControl(dialog, IDOK);
    });
    NullView view;
    CPrintInfo info;
    ASSERT_TRUE(view.DoPreparePrinting(&info));
    EXPECT_EQ(shownComment, "Second floor"); // opened on the application's printer
    EXPECT_EQ(info.m_pPD->GetDeviceName(), "Adobe PDF");
    EXPECT_EQ(qr::app::DevNamesDevice(m_app.m_hDevNames), "Adobe PDF");
    // OK in the dialog replaced both of the application's handles, and the print info shares the
    // new ones.
    EXPECT_EQ(info.m_pPD->m_pd.hDevMode, m_app.m_hDevMode);
    ::unlink(qr::spool::PrintersFile().c_str());
}

TEST_F(Printing, TheApplicationObjectStartsTheSpoolerForItsPrinterDC) {
    qr::test::TempDir out;
    qr::test::WriteFile(qr::spool::PrintersFile(),
                        "[Lab Laser]\nKind=png\nResolution=72\nFolder=" + out.path() + "\n");
    HGLOBAL names = nullptr;
    HGLOBAL mode = nullptr;
    ASSERT_TRUE(qr::app::MakePrinterHandles("Lab Laser", names, mode));
    m_app.SelectPrinter(names, mode, TRUE);
    CDC dc;
    // The test starts no spooler itself; creating the DC through the application has to be enough
    // for the job below to reach the printer.
    ASSERT_TRUE(m_app.CreatePrinterDC(dc)) << qr::gdi::LastDeviceErrorMessage();
    // The calls must nest: the document encloses the page, and the page encloses the drawing. The
    // output is looked for only after EndDoc, under the document's title with a page number,
    // "Plate-001.png".
    ASSERT_GT(dc.StartDoc("Plate"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.TextOut(100, 100, CString("printed"));
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0) << qr::gdi::LastDeviceErrorMessage();
    EXPECT_TRUE(qr::test::FileExists(out.file("Plate-001.png")));
    ::unlink(qr::spool::PrintersFile().c_str());
}

// A caller's own print dialog on its own template, in place of the default
// one of CPrintInfo.
class ReportDialog : public CPrintDialog {
public:
    // FALSE asks for the print dialog and not the setup dialog. The flags given here replace the
    // constructor's defaults and leave out PD_RETURNDC, which is why the test checks that a DC
    // arrives all the same.
    ReportDialog() : CPrintDialog(FALSE, PD_USEDEVMODECOPIES) {}
    int m_all = FALSE;

protected:
    // 2000 must match the check box's id in the template the test registers.
    void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, 2000, m_all); }
};

TEST_F(Printing, ReplacedDialogOnItsOwnTemplate) {
    using qr::app::ControlKind;
    // The template goes into a module of its own, so it is found only if the dialog searches the
    // instance set in m_pd.
    HINSTANCE library = qr::app::CreateModule("report library");
    qr::app::DialogTemplate dialog;
    dialog.caption = "Print";
    dialog.controls = {
        {qr::app::kPrinterList, ControlKind::ComboBox, "", 52, 18, 152, 152,
         WS_CHILD | WS_VISIBLE | CBS_SORT},
        {qr::app::kCopiesEdit, ControlKind::Edit, "", 240, 106, 32, 12, WS_CHILD | WS_VISIBLE},
        {2000, ControlKind::CheckBox, "&All", 12, 102, 23, 10, WS_CHILD | WS_VISIBLE},
        {IDOK, ControlKind::Button, "OK", 180, 164, 48, 14, WS_CHILD | WS_VISIBLE},
        {IDCANCEL, ControlKind::Button, "Cancel", 232, 164, 48, 14, WS_CHILD | WS_VISIBLE},
    };
    qr::app::AddDialogTemplate(library, 200, dialog);

    script([](CDialog& d) {
        qr::app::ClickControl(d, 2000);
        qr::app::ClickControl(d, IDOK);
    });
    NullView view;
    CPrintInfo info;
    // CPrintInfo creates its print dialog and deletes it in its destructor. The default one must
    // be deleted before the pointer is replaced, and the replacement must come from new and not be
    // deleted by the test.
    delete info.m_pPD;
    auto* report = new ReportDialog;
    info.m_pPD = report;
    report->m_pd.hInstance = library;
    report->m_pd.lpPrintTemplateName = MAKEINTRESOURCE(200);
    // Without this flag the instance and template name set above are ignored and the standard
    // template is used.
    report->m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    ASSERT_TRUE(view.DoPreparePrinting(&info));
    EXPECT_EQ(report->m_all, TRUE);
    EXPECT_NE(report->m_pd.hDC, nullptr); // PD_RETURNDC comes with every print dialog
    EXPECT_EQ(report->GetDeviceName(), qr::app::DefaultPrinterName());

    // Without its template the dialog cannot run: nothing is prepared.
    CPrintInfo orphan;
    delete orphan.m_pPD;
    auto* lost = new ReportDialog;
    orphan.m_pPD = lost;
    lost->m_pd.hInstance = library;
    // Only 200 was registered in this module, so 201 cannot be found.
    lost->m_pd.lpPrintTemplateName = MAKEINTRESOURCE(201);
    lost->m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    EXPECT_FALSE(view.DoPreparePrinting(&orphan));
}

// Two pages: page 1 portrait, page 2 turned to landscape in OnPrepareDC.
class TwoPageView : public CView {
public:
    std::vector<std::string> calls;
    std::vector<CRect> drawRects;

    void OnDraw(CDC*) override {}
    // The page count is set before DoPreparePrinting, so the preparation already knows the range.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        calls.push_back(info->m_bPreview ? "prepare preview" : "prepare");
        info->SetMaxPage(2);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { calls.push_back("begin"); }
    // Runs before a page is printed and turns the DC to that page's orientation. It edits a copy
    // of the application's DEVMODE, so the landscape of page 2 does not stay behind in the shared
    // printer settings.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        HGLOBAL modeBlock = AfxGetApp()->m_hDevMode;
        // The size comes from the block and not from sizeof(DEVMODE), since a driver may keep
        // private data after the structure.
        std::vector<char> copy(GlobalSize(modeBlock));
        std::memcpy(copy.data(), GlobalLock(modeBlock), copy.size());
        GlobalUnlock(modeBlock);
        auto* mode = reinterpret_cast<DEVMODE*>(copy.data());
        mode->dmOrientation = info->m_nCurPage == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        // A DEVMODE member counts only when its bit in dmFields is set; without it the orientation
        // would be ignored.
        mode->dmFields |= DM_ORIENTATION;
        dc->ResetDC(mode);
        CView::OnPrepareDC(dc, info);
    }
    // Takes all measures from the drawing rectangle, so the page looks alike at any printer
    // resolution. For a width of 2000 units the margin is 100 on each side, the frame is 1800 wide
    // and the pen 9 thick. The recorded rectangles let the tests compare the pages.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        calls.push_back("print " + std::to_string(info->m_nCurPage));
        drawRects.push_back(info->m_rectDraw);
        CRect frame = info->m_rectDraw;
        frame.DeflateRect(frame.Width() / 20, frame.Width() / 20);
        CPen pen(PS_SOLID, frame.Width() / 200, RGB(0, 0, 160));
        CPen* oldPen = dc->SelectObject(&pen);
        dc->Rectangle(frame.left, frame.top, frame.right, frame.bottom);
        dc->MoveTo(frame.left, frame.top);
        dc->LineTo(frame.right, frame.bottom);
        // The old pen goes back before the local one is destroyed, since a GDI object must not be
        // deleted while a DC has it selected. The font below follows the same rule.
        dc->SelectObject(oldPen);
        LOGFONT logFont{};
        // A negative height asks for the height of the characters, not of the whole text cell.
        logFont.lfHeight = -frame.Height() / 12;
        std::strcpy(logFont.lfFaceName, "Arial");
        CFont font;
        font.CreateFontIndirect(&logFont);
        CFont* oldFont = dc->SelectObject(&font);
        CString text;
        text.Format("Page %u", info->m_nCurPage);
        dc->TextOut(frame.left + frame.Width() / 10, frame.top + frame.Height() / 10, text);
        dc->SelectObject(oldFont);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override {
        // Recorded before the base call, so whatever that call sets off is listed after it.
        calls.push_back("end preview");
        CView::OnEndPrintPreview(dc, info, point, view);
    }
};

// Width and height from a PNG file's header.
bool pngSize(const std::string& path, int& width, int& height) {
    const std::string data = qr::test::ReadFile(path);
    // A PNG starts with an 8-byte signature whose bytes 1 to 3 spell "PNG". The header chunk's
    // length and type take 8 more bytes, which puts the width at 16 and the height at 20, so 24
    // bytes are needed.
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) {
        return false;
    }
    // PNG numbers are stored with the high byte first: 00 00 03 20 gives 800. The casts to
    // unsigned char keep bytes of 0x80 and above from being extended as negative numbers.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) |
               (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) |
               static_cast<unsigned char>(data[at + 3]);
    };
    width = static_cast<int>(be32(16));
    height = static_cast<int>(be32(20));
    return true;
}

TEST_F(Printing, PreviewWritesOnePngPerPageInEachPagesOrientation) {
    qr::test::TempDir dir;
    qr::app::PngFolderPreviewHost host(dir.file("preview"));
    m_app.SetPreviewHost(&host);
    std::filesystem::create_directories(dir.file("preview"));
    // A leftover third page: a two-page preview must remove it, or the folder would seem to hold
    // three pages.
    qr::test::WriteFile(dir.file("preview/page-003.png"), "left by a longer preview");
    ASSERT_TRUE(qr::test::FileExists(dir.file("preview/page-003.png")));
    TwoPageView view;
    view.OnFilePrintPreview();
    EXPECT_FALSE(qr::test::FileExists(dir.file("preview/page-003.png")));

    EXPECT_EQ(m_host.RunCount(), 0); // a preview shows no dialog
    EXPECT_TRUE(m_messages.messages.empty());
    // The exact order is checked: begin and end come once around all pages, and the preview ends
    // before the printing does.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare preview", "begin", "print 1",
                                                    "print 2", "end preview", "end"}));
    ASSERT_EQ(host.WrittenFiles().size(), 2u);
    EXPECT_EQ(host.WrittenFiles()[0], dir.file("preview/page-001.png"));
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(pngSize(host.WrittenFiles()[0], w1, h1));
    ASSERT_TRUE(pngSize(host.WrittenFiles()[1], w2, h2));
    EXPECT_LT(w1, h1);
    EXPECT_GT(w2, h2);
    // Turning the page swaps the sides exactly, so both pages have the same paper size.
    EXPECT_EQ(w1, h2);
    EXPECT_EQ(h1, w2);
    // The drawing rectangle is the page, in the printer's units.
    ASSERT_EQ(view.drawRects.size(), 2u);
    EXPECT_EQ(view.drawRects[0].Width(), view.drawRects[1].Height());
    EXPECT_GT(view.drawRects[0].Width(), w1); // printer units are finer than preview pixels
}

// Keeps, for each page shown, its image and its recording rendered alone.
class RenderingPreviewHost : public qr::app::PreviewHost {
public:
    explicit RenderingPreviewHost(std::string folder) : m_folder(std::move(folder)) {}
    // Writes two files per page, numbered from 1, and stops at the first that fails, with the
    // reason in error.
    bool Show(const std::vector<qr::app::PreviewPage>& pages, std::string& error) override {
        for (size_t i = 0; i < pages.size(); ++i) {
            const std::string stem = m_folder + "/" + std::to_string(i + 1);
            const SIZE size = pages[i].recording.PageSize();
            sizes.push_back({size.cx, size.cy});
            // The test compares the two files byte for byte, so 96 has to give the recording the
            // same pixel size as the preview image.
            if (!qr::gdi::SaveImagePng(pages[i].image, stem + "-image.png", error) ||
                !qr::gdi::RenderPageToPng(pages[i].recording, stem + "-recording.png", 96, error)) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::pair<long, long>> sizes;

private:
    std::string m_folder;
};

// A window draws a preview page from its recording: the recording is the
// page as the image shows it, in the page's own size and orientation.
TEST_F(Printing, PreviewPagesCarryTheRecordingTheirImageShows) {
    qr::test::TempDir dir;
    RenderingPreviewHost host(dir.path());
    m_app.SetPreviewHost(&host);
    TwoPageView view;
    view.OnFilePrintPreview();
    ASSERT_EQ(host.sizes.size(), 2u);
    EXPECT_EQ(host.sizes[0].first, view.drawRects[0].Width());
    EXPECT_EQ(host.sizes[0].second, view.drawRects[0].Height());
    // Page 2 is landscape, so its width is the height of page 1.
    EXPECT_EQ(host.sizes[1].first, host.sizes[0].second);
    for (const char* page : {"/1", "/2"}) {
        EXPECT_EQ(qr::test::ReadFile(dir.path() + page + "-image.png"),
                  qr::test::ReadFile(dir.path() + page + "-recording.png"))
            << page;
    }
}

// Counts the living views, so the test can tell that a view is gone without touching the destroyed
// object.
int g_framedViews = 0;

// A view in a frame of its own that closes the frame when its preview ends,
// so the view is destroyed from inside its own preview.
class FramedPreviewView : public TwoPageView {
    // The document template creates the view through its runtime class, which needs this macro and
    // a default constructor.
    DECLARE_DYNCREATE(FramedPreviewView)
public:
    FramedPreviewView() { ++g_framedViews; }
    ~FramedPreviewView() override { --g_framedViews; }
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override {
        TwoPageView::OnEndPrintPreview(dc, info, point, view);
        // Must stay the last statement: destroying the frame destroys this view too, so no member
        // may be used afterwards.
        GetParentFrame()->DestroyWindow();
    }
};
// TwoPageView declares no runtime class, so the nearest base that has one is named.
IMPLEMENT_DYNCREATE(FramedPreviewView, CView)

TEST_F(Printing, ViewMayDestroyItsFrameWhenThePreviewEnds) {
    qr::test::TempDir dir;
    qr::app::PngFolderPreviewHost host(dir.file("framed"));
    m_app.SetPreviewHost(&host);
    CSingleDocTemplate docTemplate(120, nullptr, RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(FramedPreviewView));
    CFrameWnd* frame = docTemplate.CreateNewFrame(nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // Makes the new view the active one, which GetActiveView below depends on.
    docTemplate.InitialUpdateFrame(frame, nullptr, TRUE);
    ASSERT_EQ(g_framedViews, 1);
    // The view is destroyed during this call, so the code that runs the preview must not touch it
    // after the end notification. The checks that follow use only the counter and the host.
    frame->GetActiveView()->OnFilePrintPreview();
    EXPECT_EQ(g_framedViews, 0);
    EXPECT_EQ(host.WrittenFiles().size(), 2u);
}

TEST_F(Printing, PreviewThatCannotBeShownStillEnds) {
    qr::test::TempDir dir;
    // A plain file takes the place of the parent folder, so the preview folder below it cannot be
    // created.
    qr::test::WriteFile(dir.file("blocker"), "a file where the folder should be");
    qr::app::PngFolderPreviewHost host(dir.file("blocker/preview"));
    m_app.SetPreviewHost(&host);
    TwoPageView view;
    view.OnFilePrintPreview();
    // The view still gets its closing call after the failure, so whatever it set up at the
    // beginning can be released.
    EXPECT_EQ(view.calls.back(), "end");
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_NE(m_messages.messages[0].text.find(dir.file("blocker/preview")), std::string::npos)
        << m_messages.messages[0].text;
}

} // namespace
