// The subcommands of quanreport: print, preview, printers, demo, format and
// text (TextCommand.h).
// Each returns the program's exit code (CommandLine.h): 0 on success, 1 when
// the job did not print or a file cannot be used, 2 for a usage error.
#pragma once

#include "platform/gdi/PrinterTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace qr::cli {

// What quanreport print does, as its options say.
struct PrintRequest {
    std::string dataset;
    std::optional<std::string> format;
    std::string prefix;
    std::optional<std::string> printer;
    bool pdf = false;
    std::string outputFolder = ".";
    std::string groups;
    std::string samples;
    std::string compounds;
    bool all = false;
    bool separate = false;
    bool noSeparate = false; // the dialog's remembered choice is not taken
    bool dialog = false;
    bool batch = false;
    bool viewPrint = false;
    bool pdfa = false; // PDF files as PDF/A-2b
    qr::gdi::PdfEncoding pdfEncoding;
};

// Prints the report; stdout gets one line per file written.
int RunPrint(const PrintRequest& request);
// In a window when no PNG folder is given and a display opens, otherwise as
// PNG files in pngFolder (default ./preview).
int RunPreview(const std::string& dataset, const std::optional<std::string>& format,
               const std::string& prefix, const std::optional<std::string>& pngFolder);
int RunPrinters();
int RunDemo(const std::string& outputFolder);

// Shared by the subcommands. A usage error prints "quanreport COMMAND: ERROR"
// with a pointer to --help and returns kExitUsage; a file error prints
// "quanreport: MESSAGE" and returns kExitNotPrinted. Both write through
// PrintLine (TerminalSinks.h), which writes out control characters.
int UsageError(const char* command, const std::string& error);
int FileError(const std::string& message);
// "quanreport: warning: MESSAGE".
void Warning(const std::string& message);

struct OptionSpec;
// What a subcommand takes besides its options.
enum class Operands {
    None,       // nothing
    OneDataset, // exactly one dataset file
    Own,        // the command checks them itself
};
// The start every subcommand shares: args parsed by specs, --help answered
// with usage, the operands checked, options that need a file or a folder
// refused when empty. The exit code when the command ends there (help shown
// or a usage error told); nothing when it goes on with positionals.
std::optional<int> StartCommand(const char* command, const char* usage,
                                const std::vector<std::string>& args,
                                const std::vector<OptionSpec>& specs, Operands operands,
                                std::vector<std::string>& positionals);

class QuanReportApp;
// Opens the dataset and loads the format (when given); false when either
// cannot be used, after a message that names the file.
bool OpenInputs(QuanReportApp& app, const std::string& dataset,
                const std::optional<std::string>& format, const std::string& prefix);

// The whole program: argv[1] names the subcommand.
int Main(int argc, char** argv);

} // namespace qr::cli
