/*
 * Drives a modal dialog from lines of text. Run shows the dialog and reads commands, and execute
 * applies each one to the controls until the modal loop has ended or the input runs out. Two
 * tables tie command words to control IDs and serve both the display and the commands. Buttons and
 * check boxes are worked by clicks so that the dialog's own handling runs, while edits and the
 * printer selection are set directly. Controls are looked up afresh on each use, since a dialog
 * may lack some of them.
 */
#include "cli/TerminalDialogHost.h"

#include "cli/TerminalSinks.h"
#include "platform/app/CDialog.h"
#include "platform/app/CPrintDialog.h"
#include "platform/app/Controls.h"
#include "platform/core/TerminalText.h"
#include "platform/spool/Spooler.h"
#include "resources/PrintDialogResources.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace qr::cli {
namespace {

// An edit that a command can set. The command word must be lower case, because execute() lowers
// what was typed before comparing; the label is used for display and in messages.
struct EditControl {
    int id;
    const char* command;
    const char* label;
};

const EditControl kEdits[] = {
    {qr::resources::kGroupsEdit, "groups", "Groups"},
    {qr::resources::kSamplesEdit, "samples", "Samples"},
    {qr::resources::kCompoundsEdit, "compounds", "Compounds"},
    {qr::app::kCopiesEdit, "copies", "Number of copies"},
};

// There is no label here, as show() takes the caption from the check box itself.
struct CheckControl {
    int id;
    const char* command;
};

const CheckControl kChecks[] = {
    {qr::resources::kAllCheck, "all"},
    {qr::resources::kSeparateCheck, "separate"},
};

// A caption as shown: without the "&" that marks the access key.
std::string plainCaption(const CString& caption) {
    std::string text;
    for (const char* p = caption.GetString(); *p; ++p) {
        // Of a doubled "&&" the first is kept and the second dropped, so "A && B" gives "A & B"
        // and "&All" gives "All". Reading p[1] goes no further than the terminating null.
        if (*p == '&' && p[1] != '&') {
            continue;
        }
        text += *p;
    }
    return text;
}

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone must leave here, because substr() throws when its start is npos.
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string defaultPrinter() {
    for (const qr::spool::Printer& p : qr::spool::ListPrinters()) {
        if (p.isDefault) {
            return p.name;
        }
    }
    return "";
}

} // namespace

const char* TerminalDialogHost::CommandSummary() {
    return "Commands, one per line:\n"
           "  printer N|NAME      choose a printer from the list\n"
           "  all on|off          the \"All\" check box\n"
           "  separate on|off     the \"Print Separate Samples\" check box\n"
           "  groups [RANGE]      the groups edit (range text such as 1-3,5; empty clears)\n"
           "  samples [RANGE]     the samples edit\n"
           "  compounds [RANGE]   the compounds edit\n"
           "  copies N            the number of copies\n"
           "  show                show the dialog again\n"
           "  ok                  print (the dialog checks its edits first)\n"
           "  cancel              close the dialog without printing (also: end of input)\n";
}

void TerminalDialogHost::note(const std::string& text) const {
    PrintLine(m_out, text);
}

void TerminalDialogHost::show(CDialog& dialog) const {
    CString caption;
    dialog.GetWindowText(caption);
    std::fprintf(m_out, "== %s ==\n", caption.GetString());
    // The cast gives null both for a missing control and for one of another type, so that part of
    // the display is left out.
    if (auto* list = dynamic_cast<CComboBox*>(dialog.GetDlgItem(qr::app::kPrinterList))) {
        const std::string fallback = defaultPrinter();
        std::fprintf(m_out, "Printer:\n");
        for (int i = 0; i < list->GetCount(); ++i) {
            CString name;
            list->GetLBText(i, name);
            const bool isDefault = name.CompareNoCase(fallback.c_str()) == 0;
            // Printers are numbered from 1, the numbers selectPrinter() takes. The "*" marks the
            // current selection, which can be another printer than the default.
            std::fprintf(m_out, "  %c %d  %s%s\n", i == list->GetCurSel() ? '*' : ' ', i + 1,
                         qr::core::EscapeControls(name.str()).c_str(),
                         isDefault ? "  (default)" : "");
        }
    }
    for (const CheckControl& check : kChecks) {
        if (auto* box = dynamic_cast<CButton*>(dialog.GetDlgItem(check.id))) {
            CString text;
            box->GetWindowText(text);
            std::fprintf(m_out, "[%c] %s\n", box->GetCheck() == BST_CHECKED ? 'x' : ' ',
                         plainCaption(text).c_str());
        }
    }
    for (const EditControl& edit : kEdits) {
        if (const CWnd* control = dialog.GetDlgItem(edit.id)) {
            CString text;
            control->GetWindowText(text);
            // The width of 17 is that of the longest label with its colon, "Number of copies:", so
            // the values line up.
            std::fprintf(m_out, "%-17s %s%s\n", (std::string(edit.label) + ":").c_str(),
                         text.IsEmpty() ? "(all)" : qr::core::EscapeControls(text.str()).c_str(),
                         control->IsWindowEnabled() ? "" : "  (disabled)");
        }
    }
    std::fprintf(m_out, "Type a command (help lists them), then ok or cancel.\n");
    std::fflush(m_out);
}

// False means that the dialog has no such check box. A value other than on or off is answered with
// a note and counts as handled, so it returns true.
bool TerminalDialogHost::setCheck(CDialog& dialog, int id, const std::string& value) {
    auto* box = dynamic_cast<CButton*>(dialog.GetDlgItem(id));
    if (!box) {
        return false;
    }
    int wanted = BST_UNCHECKED;
    if (strcasecmp(value.c_str(), "on") == 0) {
        wanted = BST_CHECKED;
    } else if (strcasecmp(value.c_str(), "off") != 0) {
        note("Say on or off.");
        return true;
    }
    // A click toggles the box, so one that already has the wanted state must be left alone.
    if (box->GetCheck() != wanted) {
        qr::app::ClickControl(dialog, id); // a click, so the dialog reacts as to a person
    }
    return true;
}

void TerminalDialogHost::setEdit(CDialog& dialog, int id, const char* label,
                                 const std::string& value) {
    CWnd* edit = dialog.GetDlgItem(id);
    if (!edit) {
        note(std::string("This dialog has no ") + label + " edit.");
    } else if (!edit->IsWindowEnabled()) {
        note(std::string("The ") + label + " edit is disabled while All is checked.");
    } else {
        // The text is set unchecked, and an empty value clears the edit; a bad range comes to
        // light when OK is clicked.
        edit->SetWindowText(value.c_str());
    }
}

void TerminalDialogHost::selectPrinter(CDialog& dialog, const std::string& which) {
    auto* list = dynamic_cast<CComboBox*>(dialog.GetDlgItem(qr::app::kPrinterList));
    if (!list) {
        note("This dialog has no printer list.");
        return;
    }
    char* end = nullptr;
    const long number = std::strtol(which.c_str(), &end, 10);
    int index = CB_ERR;
    // Text that strtol reads to its end is a position: in a list of three, "2" gives index 1,
    // while "0" and "4" give CB_ERR. Anything else, such as "2nd floor", is looked up as a name,
    // so a printer named with digits alone is reached by its position. The range test comes before
    // the cast, so a huge number cannot wrap into a valid index.
    if (!which.empty() && *end == 0) {
        index = number >= 1 && number <= list->GetCount() ? static_cast<int>(number - 1) : CB_ERR;
    } else {
        index = list->FindStringExact(-1, which.c_str());
    }
    if (index == CB_ERR) {
        note("No printer \"" + which + "\" in the list.");
        return;
    }
    list->SetCurSel(index);
}

bool TerminalDialogHost::execute(CDialog& dialog, const std::string& line) {
    // Run() passes a trimmed line that is not empty, so the command word has at least one
    // character. Without a blank, substr() takes the whole line.
    const size_t blank = line.find_first_of(" \t");
    std::string command = line.substr(0, blank);
    for (char& c : command) {
        // tolower() is undefined for negative values, which a plain char can hold for bytes above
        // 127, hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string argument = blank == std::string::npos ? "" : trim(line.substr(blank));
    if (command == "ok") {
        qr::app::ClickControl(dialog, IDOK);
        // The state of the modal loop tells whether OK was accepted: if it still runs, the dialog
        // refused its input and the commands go on.
        if (dialog.IsModalLoopRunning()) {
            show(dialog); // refused: the message is out, the dialog stays
            return true;
        }
        m_cancelled = false;
        return false;
    }
    if (command == "cancel") {
        qr::app::ClickControl(dialog, IDCANCEL);
        return dialog.IsModalLoopRunning();
    }
    if (command == "show") {
        show(dialog);
        return true;
    }
    if (command == "help" || command == "?") {
        std::fputs(CommandSummary(), m_out);
        return true;
    }
    if (command == "printer") {
        selectPrinter(dialog, argument);
        return true;
    }
    for (const CheckControl& check : kChecks) {
        // When the dialog lacks the box, setCheck() returns false and the word falls through to
        // the unknown command note.
        if (command == check.command && setCheck(dialog, check.id, argument)) {
            return dialog.IsModalLoopRunning();
        }
    }
    for (const EditControl& edit : kEdits) {
        if (command == edit.command) {
            setEdit(dialog, edit.id, edit.label, argument);
            return true;
        }
    }
    note("Unknown command \"" + command + "\"; help lists the commands.");
    return true;
}

void TerminalDialogHost::Run(CDialog& dialog) {
    // Set before anything is read, so that every way out other than an accepted OK counts as
    // cancelled, also when the host is run again after a successful dialog.
    m_cancelled = true;
    show(dialog);
    std::string line;
    while (dialog.IsModalLoopRunning()) {
        std::fputs("> ", m_out);
        std::fflush(m_out);
        if (!std::getline(m_in, line)) {
            std::fputs("\n", m_out);
            return; // end of input: the dialog is left open, which cancels it
        }
        line = trim(line);
        if (line.empty()) {
            continue;
        }
        if (!execute(dialog, line)) {
            break;
        }
    }
}

} // namespace qr::cli
