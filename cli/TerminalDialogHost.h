// Runs the report's print dialog in a terminal: shows the printer list, the
// check boxes and the range edits of the dialog with their current values,
// and reads one command per line (usable by a person and by a script on a
// pipe or a pseudo-terminal). "ok" clicks OK, so the dialog's own
// validation runs; a refused input shows the dialog's message and the dialog
// stays open. End of input cancels.
#pragma once

#include "platform/app/Hosts.h"

#include <cstdio>
#include <istream>
#include <string>

class CDialog;

namespace qr::cli {

class TerminalDialogHost : public qr::app::DialogHost {
public:
    TerminalDialogHost(std::istream& in, std::FILE* out) : m_in(in), m_out(out) {}
    void Run(CDialog& dialog) override;
    // True when the last dialog was closed without OK being accepted.
    bool Cancelled() const { return m_cancelled; }

    // The commands, for "help" and the program's --help.
    static const char* CommandSummary();

private:
    void show(CDialog& dialog) const;
    // Runs one command line; false when the dialog is closed.
    bool execute(CDialog& dialog, const std::string& line);
    bool setCheck(CDialog& dialog, int id, const std::string& value);
    void setEdit(CDialog& dialog, int id, const char* label, const std::string& value);
    void selectPrinter(CDialog& dialog, const std::string& which);
    void note(const std::string& text) const;

    std::istream& m_in;
    std::FILE* m_out;
    bool m_cancelled = false;
};

} // namespace qr::cli
