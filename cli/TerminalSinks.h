// How the program meets a person on a terminal: message boxes as one line on
// standard error, and the progress of long jobs on the same line, redrawn in
// place, only when standard error is a terminal. Text from files is shown
// with its control characters written out.
#pragma once

#include "platform/app/Hosts.h"

#include <cstdio>
#include <string>

namespace qr::cli {

class TerminalProgressSink;

// "quanreport: <text>" per message box, answered with its default button.
class StderrLineSink : public qr::app::MessageSink {
public:
    explicit StderrLineSink(std::FILE* out = stderr) : m_out(out) {}
    int Show(const std::string& text, UINT type, UINT helpId) override;
    // A progress line that must be cleared before a message is written.
    void SetProgress(TerminalProgressSink* progress) { m_progress = progress; }
    // How many error messages (MB_ICONHAND) were shown: a job that wrote its
    // files yet showed one did not print all it should.
    int Errors() const { return m_errors; }

private:
    std::FILE* m_out;
    TerminalProgressSink* m_progress = nullptr;
    int m_errors = 0;
};

// The message box text made one line: line breaks become blanks.
std::string OneLine(const std::string& text);

// Writes one line of the program's messages, its control characters written
// out (qr::core::EscapeControls): every message goes to the terminal through
// here, so text quoted from a file cannot drive it.
void PrintLine(std::FILE* out, const std::string& line);

// "\r<text> ..." while a job runs; the line is cleared when it ends.
class TerminalProgressSink : public qr::app::ProgressSink {
public:
    // enabled: usually isatty(fileno(out)).
    TerminalProgressSink(std::FILE* out, bool enabled) : m_out(out), m_enabled(enabled) {}
    void Busy(bool busy) override;
    void Progress(const std::string& text) override;
    // Clears the progress line, if one is shown.
    void Clear();

private:
    std::FILE* m_out;
    bool m_enabled;
    size_t m_shown = 0; // length of the line on screen
};

} // namespace qr::cli
