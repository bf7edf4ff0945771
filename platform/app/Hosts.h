// How the framework meets a person. The program installs one of each on the
// application object (CWinApp::SetMessageSink and friends); the defaults
// suit a command-line program: messages on standard error, dialogs
// confirmed as they are, preview pages written as PNG files, and no progress
// display.
#pragma once

#include "platform/app/AppTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDevice.h"

#include <functional>
#include <string>
#include <vector>

class CDialog;
class CDC;

namespace qr::app {

// Message boxes. Show returns the button pressed (IDOK, IDYES, ...).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual int Show(const std::string& text, UINT type, UINT helpId) = 0;
};

// The button a message box answers with when nobody presses one: its
// default button (MB_DEFBUTTON1..3 of its button set).
int DefaultButton(UINT type);

// One line per message on standard error, answered with the default button.
class StderrMessageSink : public MessageSink {
public:
    int Show(const std::string& text, UINT type, UINT helpId) override;
};

// Keeps every message; answers with queued answers, then the default button.
class CapturingMessageSink : public MessageSink {
public:
    struct Message {
        std::string text;
        UINT type;
        UINT helpId;
    };
    int Show(const std::string& text, UINT type, UINT helpId) override;
    void QueueAnswer(int answer) { m_answers.push_back(answer); }

    std::vector<Message> messages;

private:
    std::vector<int> m_answers;
};

// Runs a modal dialog whose controls exist and were filled by OnInitDialog.
// The host changes controls (CWnd::SetWindowText, CButton::SetCheck,
// ClickControl) and ends the dialog by clicking IDOK or IDCANCEL; a dialog
// still open when Run returns is cancelled.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual void Run(CDialog& dialog) = 0;
};

// Confirms every dialog as it opened; a dialog that refuses its own
// contents is cancelled. For batch runs.
class AutoConfirmDialogHost : public DialogHost {
public:
    void Run(CDialog& dialog) override;
};

// Runs a script on the dialog: tests and scripted runs.
class ScriptedDialogHost : public DialogHost {
public:
    using Script = std::function<void(CDialog&)>;
    explicit ScriptedDialogHost(Script script) : m_script(std::move(script)) {}
    void Run(CDialog& dialog) override;
    int RunCount() const { return m_runs; }

private:
    Script m_script;
    int m_runs = 0;
};

// One rendered preview page: an image device (platform/gdi/Devices.h) of the
// page's size in the printer's device units, owned by the preview, and the
// recording the image was drawn from, for a host that draws the page at a
// resolution of its own.
struct PreviewPage {
    HDC image = nullptr;
    qr::gdi::RecordedPage recording;
    int widthUnits = 0;
    int heightUnits = 0;
    bool landscape = false;
};

// Shows the pages of a print preview; the preview closes when Show returns.
class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // False with error set when the pages cannot be shown.
    virtual bool Show(const std::vector<PreviewPage>& pages, std::string& error) = 0;
};

// Writes page-001.png, page-002.png, ... into a folder (created when missing).
class PngFolderPreviewHost : public PreviewHost {
public:
    explicit PngFolderPreviewHost(std::string folder) : m_folder(std::move(folder)) {}
    bool Show(const std::vector<PreviewPage>& pages, std::string& error) override;
    const std::vector<std::string>& WrittenFiles() const { return m_written; }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    std::vector<std::string> m_written;
};

// Behind the wait cursor: told when a long operation starts and ends
// (outermost BeginWaitCursor / EndWaitCursor) and what it is doing.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Busy(bool busy) = 0;
    virtual void Progress(const std::string& text) = 0;
};

} // namespace qr::app
