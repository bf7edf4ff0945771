/*
 * Runs the two subcommands of template: grid builds a default layout in memory and writes it to a
 * file, show prints a layout file, the template pages of a report format, or both in that order.
 * ParseTemplateCommand reads the options of both subcommands in one pass, then refuses those that
 * belong to the other one. Only after that do writeGrid and show check their own operands and
 * touch files. A layout is printed by the same function whether it was named directly or belongs
 * to a page, with the indent as the difference.
 */
#include "cli/TemplateCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/TerminalSinks.h"
#include "format/CReportFormat.h"
#include "host/template/CCompoundPrintTemplate.h"
#include "host/template/CCompoundTemplate.h"
#include "host/template/TemplateNumbers.h"
#include "platform/os/AtomicFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qr::cli {
namespace {

using qr::templates::FixedSix;
using qr::templates::ShortestFloat;

const char* const kTemplateUsage =
    "Usage: quanreport template grid COLUMNS ROWS WIDTH HEIGHT -o FILE.xml [--force]\n"
    "       quanreport template show [FILE.xml] [-f FORMAT [--prefix TEXT]]\n"
    "Writes or shows the page layouts of the sample template pages (docs/templates.md).\n"
    "\n"
    "  grid       a layout of COLUMNS x ROWS square windows named \"( column, row )\" on a\n"
    "             page of WIDTH x HEIGHT template units (numbers with a decimal point)\n"
    "  show       the layout's page size and its windows' names and rectangles; with -f,\n"
    "             the pages of the report format: layout, windows, compounds, traces and\n"
    "             print ranges\n"
    "  -o FILE    the layout file to write (grid)\n"
    "  --force    replace FILE when it exists\n"
    "  -f FORMAT  report format file (show)\n"
    "  --prefix   the format's section prefix in FORMAT\n";

// Beyond this a grid is no page layout anyone could read.
constexpr int kMaxGridSide = 100;

// The parse must end exactly at the end of the text, so "3x" and "" give no value. Nor does "+3",
// as from_chars takes no plus sign. A number too large for int sets result.ec, and "101" parses
// but is over kMaxGridSide.
std::optional<int> gridCount(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 1 ||
        value > kMaxGridSide) {
        return std::nullopt;
    }
    return value;
}

// from_chars also reads "inf" and "nan" as floats, so the finite test is needed besides the one
// for values above 0. "210" and "297.5" pass; "0", "-5" and "210mm" do not.
std::optional<float> pageSide(const std::string& text) {
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    return value;
}

int writeGrid(const std::vector<std::string>& operands, const std::optional<std::string>& output,
              bool force) {
    // The checks run from the operands to the output option, and none of them touches the disk, so
    // a usage error leaves an existing file as it was.
    if (operands.size() != 4) {
        return UsageError("template", "grid takes COLUMNS ROWS WIDTH HEIGHT");
    }
    const std::optional<int> columns = gridCount(operands[0]);
    const std::optional<int> rows = gridCount(operands[1]);
    if (!columns || !rows) {
        return UsageError("template", "COLUMNS and ROWS are whole numbers from 1 to " +
                                          std::to_string(kMaxGridSide));
    }
    const std::optional<float> width = pageSide(operands[2]);
    const std::optional<float> height = pageSide(operands[3]);
    if (!width || !height) {
        return UsageError("template", "WIDTH and HEIGHT are numbers above 0, such as 210 or 297.5");
    }
    if (!output) {
        return UsageError("template", "grid writes the file named with -o FILE.xml");
    }
    std::error_code ignored;
    // The error_code overload keeps exists() from throwing. If the path cannot be examined the
    // result is false, and the write below is left to report the trouble.
    if (!force && std::filesystem::exists(*output, ignored)) {
        return FileError(*output + " exists; --force replaces it");
    }
    CCompoundPrintTemplate layout;
    layout.SetDefaultTemplate(*columns, *rows, *width, *height);
    std::string error;
    if (!qr::os::WriteFileAtomically(*output, layout.GetTemplateText(), error)) {
        return FileError(error);
    }
    return kExitOk;
}

void showLayout(const CCompoundPrintTemplate& layout, const std::string& indent) {
    float width = 0;
    float height = 0;
    layout.GetPageSize(width, height);
    PrintLine(stdout, indent + "page " + ShortestFloat(width) + " x " + ShortestFloat(height) +
                          ", " + std::to_string(layout.GetWindowCount()) + " windows");
    CStringArray ids;
    layout.GetTemplateIDList(ids);
    // Windows are looked up by ID, so the lines follow the order of the ID list.
    for (const CString& id : ids) {
        CCompoundPrintWindow window;
        layout.GetWindow(id, window);
        PrintLine(stdout, indent + "  \"" + id.str() + "\" x " + ShortestFloat(window.GetX()) +
                              " y " + ShortestFloat(window.GetY()) + " w " +
                              ShortestFloat(window.GetWidth()) + " h " +
                              ShortestFloat(window.GetHeight()));
    }
}

std::string rangeText(const CCompoundWindowTemplate& window) {
    std::string text = window.GetPrintRangeDesc().str();
    // The times are added for a user-defined range alone; any other kind is told by its
    // description. The result has the form "description start-end min".
    if (window.GetPrintRange() == kTemplateRangeUserDefined) {
        text.append(" ").append(FixedSix(window.GetStartRT()));
        text.append("-").append(FixedSix(window.GetEndRT())).append(" min");
    }
    return text;
}

// The page number is printed as passed in: show() counts pages from 0, while the windows within a
// page are printed from 1.
void showPage(int number, const CCompoundTemplate& page) {
    const std::string name = page.GetTemplateFileName().str();
    PrintLine(stdout,
              "page " + std::to_string(number) + ": layout " + (name.empty() ? "(none)" : name));
    // A page has three cases: a loaded layout is shown, a named but unloaded one gives its error,
    // and a page without a name gets no second line because "(none)" already says it.
    if (page.IsTemplateLoaded()) {
        showLayout(*page.GetPrintTemplatePtr(), "  ");
    } else if (!name.empty()) {
        PrintLine(stdout, "  layout could not be read: " + page.GetTemplateError().str());
    }
    for (int i = 0; i < page.GetCompoundCount(); ++i) {
        CCompoundWindowTemplate window;
        page.GetCompound(i, window);
        CRect rect;
        // What counts here is whether the window's template ID has a place in the layout; the
        // rectangle itself is not printed. With no layout loaded the question has no answer, so
        // the "(not in the layout)" remark is held back.
        const bool placed = page.GetPrintRect(window.GetTemplateID(), rect);
        std::string line = "  window " + std::to_string(i + 1) + ": compound \"" +
                           window.GetCompoundName().str() + "\"";
        if (!window.GetAlias().IsEmpty()) {
            line += " alias \"" + window.GetAlias().str() + "\"";
        }
        line += " at \"" + window.GetTemplateID().str() + "\"" +
                (placed || !page.IsTemplateLoaded() ? "" : " (not in the layout)") + ", " +
                window.GetPrintModeDesc().str() + ", " + rangeText(window) + ", traces: " +
                (window.GetTraceCount() ? window.GetTraceListDesc().str() : "(none)");
        PrintLine(stdout, line);
    }
}

int show(const std::vector<std::string>& operands, const std::optional<std::string>& format,
         const std::string& prefix) {
    // One layout file, a format, or both are accepted. No operand and no format leaves nothing to
    // show.
    if (operands.size() > 1 || (operands.empty() && !format)) {
        return UsageError("template", "show takes one layout file, or a format with -f");
    }
    if (!operands.empty()) {
        CCompoundPrintTemplate layout;
        if (!layout.LoadTemplate(operands.front().c_str())) {
            return FileError(layout.GetErrorText().str());
        }
        showLayout(layout, "");
    }
    if (format) {
        CReportFormat record;
        // A failed load ends the command with the first recorded problem, so front() relies on the
        // load having recorded at least one when it returns false. Problems left by a load that
        // succeeded are warnings, and the pages are still shown.
        if (!record.LoadReportFormatFromFile(format->c_str(), prefix.c_str())) {
            return FileError(record.GetFileProblems().front());
        }
        for (const std::string& problem : record.GetFileProblems()) {
            Warning(problem);
        }
        int number = 0;
        for (const CCompoundTemplate& page : record.m_SampleTemplatePages) {
            showPage(number++, page);
        }
    }
    return kExitOk;
}

} // namespace

int ParseTemplateCommand(const std::vector<std::string>& args) {
    std::optional<std::string> output;
    std::optional<std::string> format;
    std::optional<std::string> prefix;
    bool force = false;
    const std::vector<OptionSpec> specs = {
        {"-o", nullptr, &output, nullptr, "file"},
        {"-f", nullptr, &format, nullptr, "file"},
        {nullptr, "--prefix", &prefix, nullptr},
        {nullptr, "--force", nullptr, &force},
    };
    std::vector<std::string> positionals;
    // StartCommand fills the variables the specs point to, so they must not be read before it has
    // run. A value returned from it is the exit code and ends the command here.
    if (const auto exit =
            StartCommand("template", kTemplateUsage, args, specs, Operands::Own, positionals)) {
        return *exit;
    }
    // The empty test comes first because positionals[0] may not be read on an empty list.
    if (positionals.empty() || (positionals[0] != "grid" && positionals[0] != "show")) {
        return UsageError("template", "say template grid ... or template show ...");
    }
    // The subcommand word is taken off: "grid 4 5 210 297.5" passes on the four operands "4", "5",
    // "210" and "297.5".
    const std::vector<std::string> operands(positionals.begin() + 1, positionals.end());
    if (positionals[0] == "grid") {
        // The prefix is still an optional at this point, so one given as empty text is refused as
        // well; the switch to plain text waits until show() is called.
        if (format || prefix) {
            return UsageError("template", "-f and --prefix belong to template show");
        }
        return writeGrid(operands, output, force);
    }
    if (output || force) {
        return UsageError("template", "-o and --force belong to template grid");
    }
    return show(operands, format, prefix.value_or(""));
}

} // namespace qr::cli
