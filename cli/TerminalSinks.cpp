/*
 * Writes messages and progress to a terminal stream. Progress text is redrawn on one line with
 * "\r", and m_shown remembers how much of that line is in use. A message clears the line first, so
 * the two do not run together.
 */
#include "cli/TerminalSinks.h"

#include "platform/app/AppTypes.h"
#include "platform/core/TerminalText.h"

namespace qr::cli {

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        // Dropping "\r" makes a CR LF pair one blank instead of two.
        if (c == '\r') {
            continue;
        }
        line += c == '\n' || c == '\t' ? ' ' : c;
    }
    return line;
}

void PrintLine(std::FILE* out, const std::string& line) {
    std::fprintf(out, "%s\n", qr::core::EscapeControls(line).c_str());
    std::fflush(out);
}

int StderrLineSink::Show(const std::string& text, UINT type, UINT) {
    if (m_progress) {
        m_progress->Clear();
    }
    PrintLine(m_out, "quanreport: " + OneLine(text));
    // The icon is a value in a bit field, so the masked field is compared whole: in Win32 the
    // warning icon, 0x30, contains the bit of the error icon, 0x10.
    m_errors += (type & MB_ICONMASK) == MB_ICONHAND ? 1 : 0;
    return qr::app::DefaultButton(type);
}

void TerminalProgressSink::Busy(bool busy) {
    if (!busy) {
        Clear();
    }
}

void TerminalProgressSink::Progress(const std::string& text) {
    if (!m_enabled) {
        return;
    }
    const std::string line = qr::core::EscapeControls(OneLine(text)) + " ...";
    // Blanks over the rest of a longer line shown before.
    const size_t pad = m_shown > line.size() ? m_shown - line.size() : 0;
    std::fprintf(m_out, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    std::fflush(m_out);
    // The padding counts too: 12 characters after 20 get 8 blanks, and 20 stay in use until
    // Clear().
    m_shown = line.size() + pad;
}

void TerminalProgressSink::Clear() {
    if (!m_enabled || m_shown == 0) {
        return;
    }
    std::fprintf(m_out, "\r%*s\r", static_cast<int>(m_shown), "");
    std::fflush(m_out);
    m_shown = 0;
}

} // namespace qr::cli
