/*
 * Drives modal dialogs from scripts and checks their data exchange, their message map and the
 * message boxes they raise. The fixture registers one dialog template and gives the application
 * object a sink that captures messages. A dialog test then installs a host on that application and
 * calls DoModal, and the host acts on the open dialog by typing, clicking or leaving it alone.
 * Results are read from DoModal's return value, the dialog's members, the focus and the captured
 * messages. The message box tests at the end need no dialog, only the presence or absence of an
 * application object.
 */
#include "platform/app/CDialog.h"
#include "platform/app/CWinApp.h"
#include "platform/app/Controls.h"
#include "platform/app/Resources.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kTemplate = 500;
constexpr int kName = 10;
constexpr int kCount = 11;
constexpr int kFlag = 12;
constexpr int kRecheck = 13;

// A dialog whose name must not be "bad" and whose count is a number; a
// click on kRecheck validates at once, as a check box that reshapes a
// dialog does.
class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(kTemplate) {}
    CString m_name = "start";
    int m_count = 3;
    int m_flag = FALSE;
    int m_rechecks = 0;
    int m_rechecksAccepted = 0;

protected:
    // Runs in both directions, and the order matters. The flag comes first because the last line
    // uses it, and a refusal leaves the function at once, so what follows is skipped while members
    // already exchanged keep their new values: with count text "12x", m_name is already "lab".
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Check(dx, kFlag, m_flag);
        // Fail returns the focus to the control prepared last, so the name has to be prepared
        // before the check on it.
        dx->PrepareEditCtrl(kName);
        DDX_Text(dx, kName, m_name);
        // Checked only while saving. A dialog whose member is already "bad" must still be able to
        // open and show it.
        if (dx->m_bSaveAndValidate && m_name == "bad") {
            AfxMessageBox("Not a good name", MB_OK);
            dx->Fail();
        }
        DDX_Text(dx, kCount, m_count);
        // Reached on loading and on an accepted save, but not after a refusal, so the count keeps
        // its enabled state when the input is refused.
        GetDlgItem(kCount)->EnableWindow(!m_flag);
    }
    void OnRecheck() {
        ++m_rechecks;
        // UpdateData returns TRUE, which is 1, when the input is accepted and 0 when it is
        // refused, so the sum counts the accepted runs.
        m_rechecksAccepted += UpdateData(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
ON_BN_CLICKED(kRecheck, &TestDialog::OnRecheck)
END_MESSAGE_MAP()

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        using qr::app::ControlKind;
        qr::app::DialogTemplate dialog;
        dialog.caption = "Test";
        // The exchange and the scripts find controls by these ids, so an id missing here breaks
        // them. IDOK and IDCANCEL are the buttons the scripts use to end the dialog.
        dialog.controls = {
            {kName, ControlKind::Edit, "", 0, 0, 50, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            {kCount, ControlKind::Edit, "", 0, 20, 50, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            {kFlag, ControlKind::CheckBox, "&Flag", 0, 40, 50, 12, WS_CHILD | WS_VISIBLE},
            {kRecheck, ControlKind::CheckBox, "&Recheck", 0, 60, 50, 12, WS_CHILD | WS_VISIBLE},
            {IDOK, ControlKind::Button, "OK", 0, 80, 50, 14, WS_CHILD | WS_VISIBLE},
            {IDCANCEL, ControlKind::Button, "Cancel", 60, 80, 50, 14, WS_CHILD | WS_VISIBLE},
        };
        qr::app::AddDialogTemplate(qr::app::ProgramModule(), kTemplate, dialog);
        m_app.SetMessageSink(&m_messages);
    }
    CWinApp m_app{"dialogtest"};
    qr::app::CapturingMessageSink m_messages;
};

void setText(CDialog& dialog, int id, const char* text) {
    dialog.GetDlgItem(id)->SetWindowText(text);
}

TEST_F(Dialogs, ScriptedRunsExchangeValidateAndKeepFocus) {
    struct Case {
        const char* name;
        const char* nameText;
        const char* countText;
        bool tickFlag;
        INT_PTR result;
        CString name_after;
        int count_after;
        int flag_after;
        std::vector<std::string> messages;
        // Separates a dialog that closed (0) from one that stayed open with the focus on a given
        // control.
        int focusAfterFirstOk; // 0: the dialog closed
    };
    const Case cases[] = {
        {"valid input is taken", "lab", "7", true, IDOK, "lab", 7, TRUE, {}, 0},
        {"refused name keeps the dialog open on the name",
         "bad",
         "7",
         false,
         IDCANCEL,
         "start",
         3,
         FALSE,
         {"Not a good name"},
         kName},
        {"refused number keeps the dialog open on the number",
         "lab",
         "12x",
         false,
         IDCANCEL,
         "start",
         3,
         FALSE,
         {"Please enter an integer."},
         kCount},
        {"empty number is refused",
         "lab",
         "",
         false,
         IDCANCEL,
         "start",
         3,
         FALSE,
         {"Please enter an integer."},
         kCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.messages.clear();
        // Stays -1 if the script never gets as far as clicking OK, which matches no case.
        int focus = -1;
        qr::app::ScriptedDialogHost host([&](CDialog& dialog) {
            // OnInitDialog put the members into the controls.
            CString shown;
            dialog.GetDlgItem(kName)->GetWindowText(shown);
            EXPECT_EQ(shown, "start");
            setText(dialog, kName, c.nameText);
            setText(dialog, kCount, c.countText);
            // The tick takes effect on the count only when the exchange runs, after the count's
            // text has been read, so "7" is still taken in the first case.
            if (c.tickFlag) {
                qr::app::ClickControl(dialog, kFlag);
            }
            qr::app::ClickControl(dialog, IDOK);
            // A refused OK leaves the loop running. The focus must be read before Cancel closes
            // the dialog, and that Cancel is why refused cases expect IDCANCEL.
            if (dialog.IsModalLoopRunning()) {
                focus = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : -1;
                qr::app::ClickControl(dialog, IDCANCEL);
            } else {
                focus = 0;
            }
        });
        m_app.SetDialogHost(&host);
        TestDialog dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(host.RunCount(), 1);
        EXPECT_EQ(focus, c.focusAfterFirstOk);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_name, c.name_after);
            EXPECT_EQ(dialog.m_count, c.count_after);
            EXPECT_EQ(dialog.m_flag, c.flag_after);
        }
        // Stops here on a different count, because the loop below indexes both lists.
        ASSERT_EQ(m_messages.messages.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(m_messages.messages[i].text, c.messages[i]);
        }
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr); // the window is gone after DoModal
    }
}

// The first recheck accepts the input and, with the flag ticked, disables the count. The second
// meets "bad", shows the one expected message and moves the focus to the name. That makes two
// rechecks with one accepted, and OK then succeeds with "fine".
TEST_F(Dialogs, MessageMapClickValidatesAtOnceAndReshapesTheDialog) {
    TestDialog* seen = nullptr;
    qr::app::ScriptedDialogHost host([&](CDialog& dialog) {
        seen = static_cast<TestDialog*>(&dialog);
        qr::app::ClickControl(dialog, kFlag); // no map entry: only toggles
        EXPECT_TRUE(dialog.GetDlgItem(kCount)->IsWindowEnabled());
        qr::app::ClickControl(dialog, kRecheck);
        EXPECT_FALSE(dialog.GetDlgItem(kCount)->IsWindowEnabled()); // exchange ran
        EXPECT_FALSE(qr::app::ClickControl(dialog, kCount));        // disabled: no click
        setText(dialog, kName, "bad");
        qr::app::ClickControl(dialog, kRecheck);
        EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(kName));
        setText(dialog, kName, "fine");
        qr::app::ClickControl(dialog, IDOK);
    });
    m_app.SetDialogHost(&host);
    TestDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(dialog.m_rechecks, 2);
    EXPECT_EQ(dialog.m_rechecksAccepted, 1);
    EXPECT_EQ(dialog.m_name, "fine");
    ASSERT_EQ(m_messages.messages.size(), 1u);
}

TEST_F(Dialogs, HostsThatDoNotConfirm) {
    // The script clicks nothing, so the dialog is still open when it returns, and DoModal has to
    // report that as a cancel.
    qr::app::ScriptedDialogHost leavesOpen([](CDialog&) {});
    m_app.SetDialogHost(&leavesOpen);
    TestDialog open;
    EXPECT_EQ(open.DoModal(), IDCANCEL);

    // Auto-confirm takes what the dialog shows, and cancels what it refuses.
    qr::app::AutoConfirmDialogHost batch;
    m_app.SetDialogHost(&batch);
    TestDialog good;
    EXPECT_EQ(good.DoModal(), IDOK);
    TestDialog bad;
    bad.m_name = "bad";
    EXPECT_EQ(bad.DoModal(), IDCANCEL);

    // No template is registered under 9999, so the dialog cannot be created and DoModal returns -1
    // instead of a button id.
    class Missing : public CDialog {
    public:
        Missing() : CDialog(9999u) {}
    } missing;
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST(MessageBoxes, DefaultButtonsOfEachButtonSet) {
    struct Case {
        UINT type;
        int expected;
    };
    // MB_DEFBUTTON2 and MB_DEFBUTTON3 count along the set's own order: Yes, No, Cancel makes the
    // third button IDCANCEL, and Abort, Retry, Ignore makes the second IDRETRY. Icon bits must not
    // change the choice.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(qr::app::DefaultButton(c.type), c.expected);
    }
}

TEST(MessageBoxes, CaptureAnswersAndStderrDefault) {
    {
        CWinApp app("msgtest");
        qr::app::CapturingMessageSink sink;
        app.SetMessageSink(&sink);
        // One queued answer serves one box. The second box finds the queue empty and gets its
        // default button, IDYES.
        sink.QueueAnswer(IDNO);
        EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO | MB_ICONQUESTION, 7), IDNO);
        EXPECT_EQ(AfxMessageBox("Again?", MB_YESNO), IDYES);
        ASSERT_EQ(sink.messages.size(), 2u);
        EXPECT_EQ(sink.messages[0].text, "Overwrite?");
        EXPECT_EQ(sink.messages[0].type, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(sink.messages[0].helpId, 7u);
    }
    // The block above ends the application object's life, so the next box has no sink and goes to
    // stderr.
    ASSERT_EQ(AfxGetApp(), nullptr);
    testing::internal::CaptureStderr();
    // The carriage return and the line feed each become a space, which gives the two spaces
    // between x and y and keeps the message on one line.
    EXPECT_EQ(AfxMessageBox("Cannot create/overwrite pdf file: x\r\ny", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quanreport: error: Cannot create/overwrite pdf file: x  y\n");
}

} // namespace
