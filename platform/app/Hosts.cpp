#include "platform/app/Hosts.h"

#include "platform/app/CDialog.h"
#include "platform/app/Controls.h"
#include "platform/core/TerminalText.h"
#include "platform/gdi/Devices.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace qr::app {

int DefaultButton(UINT type) {
    // The row is the button set and the column the default button; shorter sets repeat their last
    // button. A yes/no box (set 4) with MB_DEFBUTTON2 gives column 1, IDNO.
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const UINT set = type & MB_TYPEMASK;
    const UINT which = (type & MB_DEFMASK) >> 8;
    if (set >= std::size(buttons) || which > 2) {
        return IDOK;
    }
    return buttons[set][which];
}

int StderrMessageSink::Show(const std::string& text, UINT type, UINT) {
    // Icons are values within a field and may share bits, so the whole field is compared.
    const UINT icon = type & MB_ICONMASK;
    const char* kind = icon == MB_ICONHAND          ? "error: "
                       : icon == MB_ICONEXCLAMATION ? "warning: "
                                                    : "";
    std::string line = text;
    // Runs before EscapeControls, so line breaks become spaces and not escape sequences.
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' '; // one message, one line
        }
    }
    // Text quoted from files must not drive the terminal.
    std::cerr << "quanreport: " << kind << qr::core::EscapeControls(line) << std::endl;
    return DefaultButton(type);
}

int CapturingMessageSink::Show(const std::string& text, UINT type, UINT helpId) {
    // Recorded before an answer is chosen, so messages answered by default are kept too. Queued
    // answers are used in the order they were added and are not checked against the box's buttons.
    messages.push_back(Message{text, type, helpId});
    if (m_answers.empty()) {
        return DefaultButton(type);
    }
    const int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}

void AutoConfirmDialogHost::Run(CDialog& dialog) {
    ClickControl(dialog, IDOK);
    // Tests the loop and not the click's result, which also covers an OK button that is missing or
    // disabled.
    if (dialog.IsModalLoopRunning()) {
        ClickControl(dialog, IDCANCEL); // the dialog refused what it was given
    }
}

void ScriptedDialogHost::Run(CDialog& dialog) {
    ++m_runs;
    if (m_script) {
        m_script(dialog);
    }
}

bool PngFolderPreviewHost::Show(const std::vector<PreviewPage>& pages, std::string& error) {
    // After a failure, the list holds just the pages this call managed to write.
    m_written.clear();
    std::error_code code;
    std::filesystem::create_directories(m_folder, code);
    if (code) {
        error = "Cannot create the preview folder " + m_folder + ": " + code.message();
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        char name[32];
        // Numbers start at 1 and are padded to at least three digits, so page 1000 becomes
        // page-1000.png.
        std::snprintf(name, sizeof name, "/page-%03zu.png", i + 1);
        const std::string path = m_folder + name;
        if (!qr::gdi::SaveImagePng(pages[i].image, path, error)) {
            return false;
        }
        m_written.push_back(path);
    }
    // Pages of an earlier, longer preview would pass for pages of this one.
    for (size_t i = pages.size() + 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/page-%03zu.png", i);
        if (!std::filesystem::remove(m_folder + name, code)) {
            break;
        }
    }
    return true;
}

} // namespace qr::app
