/*
 * Checks that a document template builds frames, views and documents from runtime classes, and
 * that the windows and the application object behave as their callers expect. The small document,
 * view and frame classes exist so that a template can create them by runtime class, and two global
 * counters record what happens to the views. A typical test creates a frame through a template,
 * runs InitialUpdateFrame to show it, and ends by destroying the frame, which takes the view
 * along. The other tests cover swapping the main window, plain windows, profile settings and the
 * nesting of wait cursors.
 */
#include "platform/app/CDocTemplate.h"
#include "platform/app/CDocument.h"
#include "platform/app/CFrameWnd.h"
#include "platform/app/CView.h"
#include "platform/app/CWinApp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The view's constructor and destructor keep this count, so zero after DestroyWindow proves that
// the view was deleted and not merely detached.
int g_viewsAlive = 0;
int g_initialUpdates = 0;

class TestDocument : public CDocument {
    DECLARE_DYNCREATE(TestDocument)
public:
    BOOL OnOpenDocument(LPCSTR path) override {
        // The path is stored before the decision, so it is recorded for a refused document too.
        m_opened = path;
        // Find gives a negative index when the text is absent. A path with "refused" anywhere in
        // it, directories included, fails here before the base class is asked to open it.
        return CString(path).Find("refused") < 0 && CDocument::OnOpenDocument(path);
    }
    CString m_opened;
};
IMPLEMENT_DYNCREATE(TestDocument, CDocument)

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    TestView() { ++g_viewsAlive; }
    ~TestView() override { --g_viewsAlive; }
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { ++g_initialUpdates; }
};
IMPLEMENT_DYNCREATE(TestView, CView)

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are globals and outlive a test, while the fixture object is built anew for
        // each one.
        g_viewsAlive = 0;
        g_initialUpdates = 0;
    }
    // The name given here comes back in the frame caption "results.dat - windowstest" and in the
    // settings file name windowstest.ini.
    CWinApp m_app{"windowstest"};
};

TEST_F(Windows, TemplateCreatesFrameAndViewByRuntimeClass) {
    auto* docTemplate =
        new CSingleDocTemplate(120, nullptr, RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    m_app.AddDocTemplate(docTemplate);
    // GetNextDocTemplate returns the template at pos and moves pos on, so a null pos afterwards
    // shows that exactly one template is registered.
    POSITION pos = m_app.GetFirstDocTemplatePosition();
    EXPECT_EQ(m_app.GetNextDocTemplate(pos), docTemplate);
    EXPECT_EQ(pos, nullptr);

    CFrameWnd* frame = docTemplate->CreateNewFrame(nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(TestFrame)));
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(TestView)));
    EXPECT_EQ(view->GetParentFrame(), frame);
    // CreateNewFrame was given a null document, so neither the view nor the frame has one.
    EXPECT_EQ(view->GetDocument(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), nullptr);
    EXPECT_FALSE(frame->IsWindowVisible());

    // CreateNewFrame leaves the frame hidden. This second step gives the view its one initial
    // update and, with TRUE, shows the frame.
    docTemplate->InitialUpdateFrame(frame, nullptr, TRUE);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(g_initialUpdates, 1);

    EXPECT_EQ(g_viewsAlive, 1);
    frame->DestroyWindow(); // deletes the frame and its view
    EXPECT_EQ(g_viewsAlive, 0);
    // The pointer dangles by now and serves just as a handle value, for which the lookup must find
    // no window.
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(frame)), nullptr);
}

TEST_F(Windows, TemplateRefusesClassesOfTheWrongKind) {
    // Three mismatches follow: a view class where a frame is wanted, a frame class where a view is
    // wanted, and CView itself, which is abstract and cannot be created. Each must give null.
    CSingleDocTemplate wrongFrame(1, nullptr, RUNTIME_CLASS(TestView), RUNTIME_CLASS(TestView));
    EXPECT_EQ(wrongFrame.CreateNewFrame(nullptr, nullptr), nullptr);
    CSingleDocTemplate wrongView(1, nullptr, RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestFrame));
    EXPECT_EQ(wrongView.CreateNewFrame(nullptr, nullptr), nullptr);
    CSingleDocTemplate abstractView(1, nullptr, RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(CView));
    EXPECT_EQ(abstractView.CreateNewFrame(nullptr, nullptr), nullptr);
    EXPECT_EQ(g_viewsAlive, 0);
}

TEST_F(Windows, OpenDocumentFileMakesOneDocumentWithItsFrame) {
    qr::test::TempDir dir;
    // Both files exist, so refused.dat fails through the check in TestDocument, while missing.dat
    // further down fails because there is nothing to open.
    qr::test::WriteFile(dir.file("results.dat"), "data");
    qr::test::WriteFile(dir.file("refused.dat"), "data");
    auto* docTemplate = new CSingleDocTemplate(121, RUNTIME_CLASS(TestDocument),
                                               RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    m_app.AddDocTemplate(docTemplate);

    EXPECT_EQ(docTemplate->OpenDocumentFile(dir.file("refused.dat").c_str()), nullptr);
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr); // nothing left behind
    EXPECT_EQ(g_viewsAlive, 0);
    EXPECT_EQ(docTemplate->OpenDocumentFile(dir.file("missing.dat").c_str()), nullptr);

    CDocument* document = docTemplate->OpenDocumentFile(dir.file("results.dat").c_str());
    ASSERT_NE(document, nullptr);
    // The title is the bare file name, whereas the path name keeps the full path.
    EXPECT_EQ(document->GetTitle(), "results.dat");
    EXPECT_EQ(document->GetPathName(), CString(dir.file("results.dat")));
    POSITION pos = docTemplate->GetFirstDocPosition();
    EXPECT_EQ(docTemplate->GetNextDoc(pos), document);
    EXPECT_EQ(pos, nullptr);

    POSITION viewPos = document->GetFirstViewPosition();
    CView* view = document->GetNextView(viewPos);
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), document);
    EXPECT_TRUE(frame->IsWindowVisible());
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_EQ(caption, "results.dat - windowstest");

    // A second open reuses the document and its frame.
    EXPECT_EQ(docTemplate->OpenDocumentFile(nullptr), document);
    // A null path asks for a new document, so the title falls back to "Untitled". One living view
    // shows that no second frame was built.
    EXPECT_EQ(document->GetTitle(), "Untitled");
    EXPECT_EQ(g_viewsAlive, 1);
}

// The swap a preview frame makes: it stands in for the main window while
// the preview runs, then the old main window comes back.
TEST_F(Windows, MainWindowSwapAndRestore) {
    // Held by a raw pointer because a frame deletes itself in DestroyWindow, which the test calls
    // at its end.
    auto* main = new TestFrame;
    ASSERT_TRUE(main->LoadFrame(1));
    main->SetWindowText("Quantitation - results.dat");
    main->MoveWindow(10, 20, 1000, 700);
    main->ShowWindow(SW_SHOW);
    m_app.m_pMainWnd = main;

    CSingleDocTemplate preview(120, nullptr, RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(TestView));
    CFrameWnd* frame = preview.CreateNewFrame(nullptr, static_cast<CFrameWnd*>(main));
    ASSERT_NE(frame, nullptr);
    // This must come before m_pMainWnd changes: AfxGetMainWnd still gives the old main window
    // here, and after the swap the same call would hide the preview frame.
    AfxGetMainWnd()->ShowWindow(SW_HIDE);
    preview.InitialUpdateFrame(frame, nullptr, TRUE);
    m_app.m_pMainWnd = frame;
    CString caption;
    main->GetWindowText(caption);
    frame->SetWindowText(caption);
    CRect rect;
    main->GetWindowRect(&rect);
    frame->MoveWindow(&rect);

    EXPECT_EQ(AfxGetMainWnd(), frame);
    EXPECT_FALSE(main->IsWindowVisible());
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    // MoveWindow took a position and a size, the rectangle holds edges: 10 + 1000 = 1010 and 20 +
    // 700 = 720.
    EXPECT_EQ(frameRect, CRect(10, 20, 1010, 720));

    // Ending: show the old main window, make it main again, destroy the frame.
    main->ShowWindow(SW_SHOW);
    // The application gets its old main window back before the frame is destroyed, so m_pMainWnd
    // does not point at a deleted frame.
    m_app.m_pMainWnd = main;
    frame->GetActiveView()->GetParentFrame()->DestroyWindow();
    EXPECT_EQ(AfxGetMainWnd(), main);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_EQ(g_viewsAlive, 0);

    // Destroying the main window leaves the application without one.
    main->DestroyWindow();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(Windows, WindowBasics) {
    // Unlike the frames above, these windows are local objects. DestroyWindow ends the window but
    // leaves the object, which is why both can still be queried afterwards.
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "Parent", WS_VISIBLE, CRect(0, 0, 100, 50), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_DISABLED,
                             CRect(1, 2, 3, 4), &parent, 77));
    EXPECT_EQ(parent.GetDlgItem(77), &child);
    EXPECT_FALSE(child.IsWindowEnabled());
    EXPECT_TRUE(child.EnableWindow(TRUE)); // was disabled
    EXPECT_TRUE(child.IsWindowVisible());
    parent.ShowWindow(SW_HIDE);
    EXPECT_FALSE(child.IsWindowVisible()); // hidden with its parent
    char small[4];
    // Four bytes hold three characters and the terminator, so "Child" is cut to "Chi" and the
    // returned count leaves the terminator out.
    EXPECT_EQ(child.GetWindowText(small, sizeof small), 3);
    EXPECT_STREQ(small, "Chi");
    // The parent is a plain CWnd and not a frame, so the search upwards finds nothing.
    EXPECT_EQ(child.GetParentFrame(), nullptr);
    parent.DestroyWindow();
    // Destroying the parent destroys its child as well, which clears the child's handle.
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_EQ(parent.GetDlgItem(77), nullptr);
}

TEST_F(Windows, ProfileThroughTheApplication) {
    // Expects no stored value yet, so the settings file must not survive from an earlier run.
    EXPECT_EQ(m_app.GetProfileInt("Printing", "PrintAll", 0), 0u);
    EXPECT_TRUE(m_app.WriteProfileInt("Printing", "PrintAll", 1));
    EXPECT_TRUE(m_app.WriteProfileInt("Printing", "UseSeperateSamples", 1));
    EXPECT_EQ(m_app.GetProfileInt("Printing", "PrintAll", 0), 1u);
    EXPECT_TRUE(m_app.WriteProfileString("Paths", "Last", "/tmp/x"));
    EXPECT_EQ(m_app.GetProfileString("Paths", "Last"), "/tmp/x");
    // A null string removes the key but not its section, so the file below still ends with an
    // empty [Paths].
    EXPECT_TRUE(m_app.WriteProfileString("Paths", "Last", nullptr));
    EXPECT_EQ(m_app.GetProfileString("Paths", "Last", "none"), "none");
    // The environment variable must be set, because std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(qr::test::ReadFile(std::string(getenv("QUANREPORT_CONFIG_DIR")) + "/windowstest.ini"),
              "[Printing]\nPrintAll=1\nUseSeperateSamples=1\n[Paths]\n");
}

// Puts both kinds of callback into one list, so a test can check their order relative to each
// other.
class ProgressLog : public qr::app::ProgressSink {
public:
    void Busy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
    void Progress(const std::string& text) override { events.push_back(text); }
    std::vector<std::string> events;
};

TEST_F(Windows, WaitCursorNestsAndDrivesProgress) {
    ProgressLog progress;
    m_app.SetProgressSink(&progress);
    CCmdTarget target;
    target.BeginWaitCursor();
    target.BeginWaitCursor();
    m_app.ReportProgress("Calibration, page 3");
    qr::app::CapturingMessageSink sink;
    m_app.SetMessageSink(&sink);
    AfxMessageBox("note"); // restores the wait cursor afterwards
    target.EndWaitCursor();
    target.EndWaitCursor();
    target.EndWaitCursor(); // one too many is harmless
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
    // The two nested begins give one "busy", the message box adds another when it restores the
    // cursor, and "idle" comes once, when the count returns to zero.
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"busy", "Calibration, page 3", "busy", "idle"}));
}

} // namespace
