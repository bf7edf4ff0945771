/*
 * Turns a command line into one subcommand's work and an exit code. Main picks a parser by the
 * first argument; the parsers here describe their options, let StartCommand parse and check them,
 * settle which may be combined and call the function that does the work. RunPrint is the common
 * path for printing: the demo and the Print button of the preview window fill a PrintRequest and
 * go through it too. Printing and preview share the same steps, from the configuration folder
 * through OpenInputs to a report info handed to the print or preview job.
 */
#include "cli/Commands.h"

#include "cli/CommandLine.h"
#include "cli/ExportCommand.h"
#include "cli/FirstUseSetup.h"
#include "cli/FormatCommands.h"
#include "cli/ImportCommand.h"
#include "cli/MzmlCommand.h"
#include "cli/QuanReportApp.h"
#include "cli/RangeCheck.h"
#include "cli/SignCommand.h"
#include "cli/TemplateCommand.h"
#include "cli/TerminalDialogHost.h"
#include "cli/TerminalSinks.h"
#include "cli/TextCommand.h"
#include "cli/VerifyCommand.h"
#include "host/app/ApplicationServices.h"
#include "host/security/Version.h"
#include "platform/core/TerminalText.h"
#include "platform/crypto/Sha256.h"
#include "platform/gtk/GtkPreviewHost.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/FileChecks.h"
#include "platform/os/Process.h"
#include "platform/spool/CupsQueues.h"
#include "platform/spool/Spooler.h"
#include "print/CQuanReportInfo.h"
#include "print/CWorkspacePrint.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qr::cli {
namespace {

const char* const kMainUsage =
    "Usage: quanreport COMMAND [OPTIONS]\n"
    "Prints quantitation reports of a dataset: to a printer, to PDF files or as preview pages.\n"
    "\n"
    "Commands:\n"
    "  print DATASET     print the report (PDF files with --pdf)\n"
    "  preview DATASET   show the print preview in a window, or write it as PNG pages\n"
    "  printers          list the printers and the default one\n"
    "  demo              print the demo dataset to a PDF file\n"
    "  format new FILE   write a new report format file\n"
    "  format show FILE  list a report format file's settings\n"
    "  text DATASET      write a summary table's soft copy as text or CSV\n"
    "  export DATASET    write the report's tables as an Excel workbook (-o FILE.xlsx)\n"
    "  import MZTAB      write the dataset of an mzTab-M file (-o DATASET)\n"
    "  mzml FILE.mzML    list an mzML file's chromatograms and match a transition list\n"
    "  template grid ... write a page layout of sample template pages; template show lists one\n"
    "  sign DATASET      sign a dataset file as the session owner (--user, --reason)\n"
    "  verify REPORT.pdf check that a PDF is exactly what its recorded inputs print\n"
    "\n"
    "quanreport COMMAND --help tells more; quanreport --version prints the version.\n"
    "Exit codes: 0 done, 1 nothing was printed or a file cannot be used, 2 wrong usage.\n";

const char* const kPrintUsage =
    "Usage: quanreport print DATASET [OPTIONS]\n"
    "Prints the report of a dataset file.\n"
    "\n"
    "  -f FORMAT       report format file (default: a new report format)\n"
    "  --prefix TEXT   the format's section prefix in FORMAT\n"
    "  -p PRINTER      print on this printer (quanreport printers lists them)\n"
    "  --pdf           write PDF files through the \"Adobe PDF\" printer\n"
    "  -o DIR          folder of the PDF files (with --pdf; default: the current folder;\n"
    "                  made when missing)\n"
    "  -g RANGE        groups to report, range text such as 1-3,5 (default: all)\n"
    "  -s RANGE        sample positions to report (default: all)\n"
    "  -c RANGE        compound positions to report (default: all)\n"
    "  -a              report every group, sample and compound\n"
    "  --separate      print the report once per selected sample\n"
    "  --no-separate   one report, whatever was last chosen in the print dialog\n"
    "  --dialog        show the print dialog on the terminal first\n"
    "  --batch         no messages about PDF files that cannot be written\n"
    "  --view-print    print the experiment view only\n"
    "  --pdfa          write PDF files as PDF/A-2b\n"
    "  --pdf-engine E  what writes PDF files: native (default) or cairo\n"
    "  --jobs N        worker threads encoding the native engine's pages (default: cores)\n"
    "\n"
    "Prints the path of every file written, one per line. Ranges are checked against the\n"
    "dataset as the print dialog checks them.\n";

const char* const kPreviewUsage =
    "Usage: quanreport preview DATASET [-f FORMAT] [--prefix TEXT] [--png DIR]\n"
    "Shows the print preview of the report in a window when a display opens;\n"
    "its Print button closes it and prints through the print dialog. With\n"
    "--png, or without a display, writes one PNG file per page into DIR\n"
    "(default: ./preview) and prints their paths.\n";

const char* const kPrintersUsage =
    "Usage: quanreport printers\n"
    "Lists the printers of the printers file, the system's print queues (CUPS) and the\n"
    "built-in \"Adobe PDF\" printer, each with where it comes from; the default printer\n"
    "is marked.\n";

const char* const kDemoUsage =
    "Usage: quanreport demo [-o DIR]\n"
    "Prints the demo dataset with a new report format to a PDF file in DIR\n"
    "(default: ./demo-output) and says where it is.\n";

const char* const kFormatUsage =
    "Usage: quanreport format new FILE [--prefix TEXT] [--force]\n"
    "       quanreport format show FILE [--prefix TEXT]\n"
    "new writes a new report format (refusing to replace a file unless --force);\n"
    "show lists every setting of a file with its value and a new format's value\n"
    "(\"*\" marks settings that differ).\n";

// Where the print dialog remembers "Print Separate Samples" (the print job's
// profile entry, spelled as existing profiles have it).
const char* const kPrintingSection = "Printing";
const char* const kSeparateSamplesEntry = "UseSeperateSamples";

// "" when the folder exists and takes new files; statError is stat's errno, if it failed.
std::string folderProblem(const std::string& folder, int& statError) {
    struct stat info {};
    statError = 0;
    if (stat(folder.c_str(), &info) != 0) {
        // errno is saved at once, before the string work below can change it. checkOutputFolder
        // needs it to tell a missing folder, which can be made, from one that cannot be used.
        statError = errno;
        return statError == ENOENT
                   ? "the output folder " + folder + " does not exist"
                   : "cannot use the output folder " + folder + ": " + std::strerror(statError);
    }
    if (!S_ISDIR(info.st_mode)) {
        return "the output folder " + folder + " is not a folder";
    }
    // The process id keeps the probe's name apart from that of another run. The file is expected
    // not to exist, so "file not found" is the good answer; any other counts as a folder that
    // takes no new files.
    const std::string probe = folder + "/.quanreport-write-check-" + std::to_string(getpid());
    if (qr::os::OpenExistingForWrite(probe) != ERROR_FILE_NOT_FOUND) {
        return "cannot write to the output folder " + folder + ": permission denied";
    }
    return "";
}

// The folder must take new files; a missing one is made later (missing set)
// when the folder it goes in does, so a refused job leaves nothing behind.
bool checkOutputFolder(const std::string& folder, bool& missing, std::string& error) {
    int statError = 0;
    error = folderProblem(folder, statError);
    // Taken now, because statError is used again for the parent below.
    missing = statError == ENOENT;
    if (!missing) {
        return error.empty();
    }
    std::string name = folder;
    // Without this the parent of "out//" could come out as "out" itself, the folder that is
    // missing. The size test keeps "/" from becoming empty.
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    const std::string parent = qr::os::ParentFolder(name);
    // The parent must exist already, as RunPrint makes a single level with mkdir. For "a/b" with
    // no "a" the message says that "a/b" cannot be created because "a" does not exist.
    if (const std::string problem = folderProblem(parent, statError); !problem.empty()) {
        error = "cannot create the output folder " + folder + ": " + problem;
        return false;
    }
    // The first check left its "does not exist" text here; a missing folder that can be made is no
    // error.
    error.clear();
    return true;
}

// "" when the operands are what the command takes.
std::string checkOperands(Operands operands, const std::vector<std::string>& positionals) {
    // Operands::Own passes through untested: the command looks at its positionals itself, as
    // parseFormat does.
    if (operands == Operands::None && !positionals.empty()) {
        return "unexpected argument \"" + positionals.front() + "\"";
    }
    if (operands == Operands::OneDataset && positionals.empty()) {
        return "no dataset file given";
    }
    if (operands == Operands::OneDataset && positionals.size() > 1) {
        return "one dataset file only, not " + std::to_string(positionals.size());
    }
    return "";
}

// The name an option's messages give it: the short one where there is one.
std::string optionName(const OptionSpec& spec) {
    // A spec must have at least one of the two names, since a null long name cannot become a
    // string.
    return spec.shortName ? spec.shortName : spec.longName;
}

// Letter case is ignored, and the caller gets the printer as it is listed, so RunPrint goes on
// with the listed spelling and not the user's. found stays as it was when there is no match.
bool findPrinter(const std::string& name, qr::spool::Printer& found) {
    for (const qr::spool::Printer& p : qr::spool::ListPrinters()) {
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0) {
            found = p;
            return true;
        }
    }
    return false;
}

// A kind without a case of its own is shown as "pdf".
const char* kindName(qr::spool::PrinterKind kind) {
    switch (kind) {
    case qr::spool::PrinterKind::Png:
        return "png";
    case qr::spool::PrinterKind::Queue:
        return "queue";
    default:
        return "pdf";
    }
}

// A source that is neither CUPS nor built-in is shown as the printers file.
const char* sourceName(qr::spool::PrinterSource source) {
    switch (source) {
    case qr::spool::PrinterSource::Cups:
        return "CUPS";
    case qr::spool::PrinterSource::BuiltIn:
        return "built-in";
    default:
        return "printers file";
    }
}

// Where the printer's pages go: a folder, or a queue's device and paper.
std::string outputOf(const qr::spool::Printer& p) {
    // Folder and port texts are escaped because they end up on the terminal. A queue without a
    // device is shown as "queue", followed by its paper and, if it prints on both sides,
    // "two-sided".
    if (p.kind != qr::spool::PrinterKind::Queue) {
        return p.folder.empty() ? "(current folder)" : qr::core::EscapeControls(p.folder);
    }
    const std::string device = p.port.empty() ? "queue" : qr::core::EscapeControls(p.port);
    return device + ", " + qr::spool::PaperName(p.paperSize) + (p.duplex ? ", two-sided" : "");
}

// A name no printer has may be a queue of a print system that is down.
std::string unknownPrinter(const std::string& name) {
    const std::string what = "unknown printer \"" + name + "\"";
    return qr::spool::PrintSystemRunning() ? what : what + ": the print system is not running";
}

// The printer a job without the dialog prints on: the one named, else the
// default.
std::string jobPrinter(const PrintRequest& request) {
    if (request.printer) {
        return *request.printer;
    }
    for (const qr::spool::Printer& p : qr::spool::ListPrinters()) {
        if (p.isDefault) {
            return p.name;
        }
    }
    // With no default printer the empty name goes on to PrinterNotReady, which decides what that
    // means for the job.
    return "";
}

// Sets up the configuration folder and reports a broken printers file.
bool prepareConfiguration() {
    // The two failures weigh differently: without the configuration folder the command stops,
    // while a printers file with errors gives a warning and the command goes on. The list loaded
    // here is dropped; only the check matters.
    std::string error;
    if (!EnsureFirstUseSetup(error)) {
        FileError(error);
        return false;
    }
    std::vector<qr::spool::Printer> printers;
    if (!qr::spool::LoadPrinters(printers, error)) {
        Warning(error);
    }
    return true;
}

// "" when the command line's ranges pass the dialog's checks.
std::string checkRanges(const PrintRequest& request, const RangeLimits& limits) {
    return CheckRequestRanges(request.groups, request.samples, request.compounds, limits);
}

// View print reports the application's current sample: the first sample
// selected, counted in the first selected group.
void setCurrentSamples(CQuanDataManager& manager, const PrintRequest& request) {
    CUIntArray groups;
    CQuanReportInfo::ConvertStringToArray(request.groups.c_str(), groups);
    // An empty group range means all groups, and group 1 is then the one whose samples are
    // counted.
    const int group = groups.GetSize() > 0 ? static_cast<int>(groups[0]) : 1;
    CUIntArray ids;
    manager.GetSampleIDList(group, ids);
    CUIntArray positions;
    CQuanReportInfo::ConvertStringToArray(request.samples.c_str(), positions);
    CUIntArray current;
    // No sample range selects the group's whole list.
    if (positions.GetSize() == 0) {
        current.Copy(ids);
    }
    for (INT_PTR i = 0; i < positions.GetSize(); ++i) {
        // Positions count from 1, the list from 0. With four samples in the group, "2,5" gives
        // index 1, which is added, and index 4, which is left out; position 0 becomes -1 and is
        // left out as well.
        const INT_PTR at = static_cast<INT_PTR>(positions[i]) - 1;
        if (at >= 0 && at < ids.GetSize()) {
            current.Add(ids[at]);
        }
    }
    qr::hostapp::Services().SetCurrentSamples(current);
}

// The examples of an installed program lie beside it; the program in the
// build tree reads the source tree's.
std::string examplesFolder() {
    const std::filesystem::path program = qr::os::ExecutablePath();
    const std::filesystem::path installed =
        (program.parent_path() / QR_EXAMPLES_FROM_PROGRAM).lexically_normal();
    std::error_code code;
    // The test looks for the file the demo needs, not just for the folder. The error code form
    // returns false for a path that cannot be read instead of throwing, and the build's own folder
    // is used then.
    if (!program.empty() && std::filesystem::is_regular_file(installed / "demo.json", code)) {
        return installed.string();
    }
    return QR_EXAMPLES_DIR;
}

// A file the job wrote, named in the words of the output folder the user
// gave (the printers join the folder and the name, "./" or "out//" as well).
std::string asGiven(const std::string& path, const PrintRequest& request) {
    const std::filesystem::path file(path);
    std::error_code code;
    if (request.pdf &&
        std::filesystem::equivalent(file.parent_path(), request.outputFolder, code)) {
        return (std::filesystem::path(request.outputFolder) / file.filename()).string();
    }
    return path;
}

// The print job takes the dialog's remembered "Print Separate Samples" for a
// job without the dialog; the user is told, as nothing on the command line
// asked for it.
bool rememberedSeparateApplies(QuanReportApp& app, const PrintRequest& request) {
    // Any option that settles the matter, or a dialog that will ask, makes the remembered choice
    // irrelevant. A profile without the entry reads as 0, off.
    return !request.dialog && !request.separate && !request.noSeparate && !request.viewPrint &&
           app.GetProfileInt(kPrintingSection, kSeparateSamplesEntry, 0) != 0;
}

// The info receives pointers to the document's data and to the format inside app, so app must live
// until the job is done. Empty range texts stand for everything.
CQuanReportInfo makeReportInfo(QuanReportApp& app, const PrintRequest& request) {
    CQuanReportInfo info;
    info.SetDataManager(&app.Document()->DataManager());
    info.SetFormatInfo(&app.FormatInfo());
    info.SetGroups(request.groups.c_str());
    info.SetSamples(request.samples.c_str());
    info.SetCompounds(request.compounds.c_str());
    info.SetReportAll(request.all);
    info.SetShowDialog(request.dialog);
    // Set only when asked for; without it the info keeps its initial value, and the remembered
    // choice can still apply unless --no-separate rules it out on the next step.
    if (request.separate) {
        info.SetPrintSeparate(true);
    }
    info.SetUseRememberedSeparate(!request.noSeparate);
    info.SetPdfA(request.pdfa);
    info.SetPdfEncoding(request.pdfEncoding);
    return info;
}

// The input files as the provenance record of the PDFs names them.
bool provenanceInputs(const PrintRequest& request, qr::print::ProvenanceInputs& inputs,
                      std::string& error) {
    inputs.dataset = request.dataset;
    inputs.format = request.format.value_or("");
    inputs.prefix = request.prefix;
    // The chain stops at the first file that cannot be read, with error set. Without a format file
    // there is nothing to hash, and formatSha256 stays as the caller passed it.
    return qr::crypto::Sha256FileHex(request.dataset, inputs.datasetSha256, error) &&
           (!request.format ||
            qr::crypto::Sha256FileHex(*request.format, inputs.formatSha256, error));
}

// The spelling must match exactly: "Cairo" is refused. StartCommand calls this for a value that
// was given, so leaving the option out is fine.
std::string checkPdfEngine(const std::string& value) {
    return value == "cairo" || value == "native"
               ? ""
               : "--pdf-engine takes cairo or native, not \"" + value + "\"";
}

std::string checkJobs(const std::string& value) {
    // At most four digits keep std::stoi within the range of int, and it is reached only when the
    // text is all digits, so it cannot throw. "0" and "0000" fail the lower bound, "007" passes as
    // 7.
    const bool digits = !value.empty() && value.size() <= 4 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    return digits && std::stoi(value) >= 1
               ? ""
               : "--jobs takes a number of worker threads from 1 to 9999, not \"" + value + "\"";
}

// Reads the options of print into a PrintRequest. Text options that need a default go through
// local optionals first, so that the rules below can still tell a missing option from an empty
// value; a bad combination is refused before any file is touched.
int parsePrint(const std::vector<std::string>& args) {
    PrintRequest request;
    std::optional<std::string> output, groups, samples, compounds, prefix, engine, jobs;
    // A row fills either a value or a flag, and the other pointer is null. The pointers lead to
    // this function's locals, so the specs are of use only while it runs.
    const std::vector<OptionSpec> specs = {
        {"-f", "--format", &request.format, nullptr, "file"},
        {nullptr, "--prefix", &prefix, nullptr, nullptr, CheckSectionPrefix},
        {"-p", "--printer", &request.printer, nullptr},
        {nullptr, "--pdf", nullptr, &request.pdf},
        {"-o", "--output", &output, nullptr, "folder"},
        {"-g", "--groups", &groups, nullptr, nullptr, CheckRangeSyntax},
        {"-s", "--samples", &samples, nullptr, nullptr, CheckRangeSyntax},
        {"-c", "--compounds", &compounds, nullptr, nullptr, CheckRangeSyntax},
        {"-a", "--all", nullptr, &request.all},
        {nullptr, "--separate", nullptr, &request.separate},
        {nullptr, "--no-separate", nullptr, &request.noSeparate},
        {nullptr, "--dialog", nullptr, &request.dialog},
        {nullptr, "--batch", nullptr, &request.batch},
        {nullptr, "--view-print", nullptr, &request.viewPrint},
        {nullptr, "--pdfa", nullptr, &request.pdfa},
        {nullptr, "--pdf-engine", &engine, nullptr, nullptr, checkPdfEngine},
        {nullptr, "--jobs", &jobs, nullptr, nullptr, checkJobs},
    };
    std::vector<std::string> positionals;
    // A result here is final: 0 after the help text, 2 after a usage error. Without one, there is
    // exactly one positional, the dataset.
    if (const auto exit =
            StartCommand("print", kPrintUsage, args, specs, Operands::OneDataset, positionals)) {
        return *exit;
    }
    // An option that was not given compares unequal, so the request keeps its initial engine;
    // "native" needs no branch, being that default.
    if (engine == "cairo") {
        request.pdfEncoding.engine = qr::gdi::PdfEngine::Cairo;
    }
    if (jobs) {
        request.pdfEncoding.jobs = std::stoi(*jobs);
    }
    // The test must use the optional, as outputFolder gets its default "." only further down.
    if (output && !request.pdf) {
        return UsageError("print", "-o names the folder of PDF files and needs --pdf");
    }
    // The dialog's own check box would override --no-separate, so the pair is refused, with a
    // message that depends on which option clashes.
    if (request.noSeparate && (request.separate || request.dialog)) {
        return UsageError("print", request.separate
                                       ? "--separate and --no-separate cannot be combined"
                                       : "--no-separate and --dialog cannot be combined: the "
                                         "dialog's \"Print Separate Samples\" decides");
    }
    if (request.printer && request.pdf) {
        return UsageError("print", "-p and --pdf cannot be combined: --pdf prints through "
                                   "\"Adobe PDF\"");
    }
    request.dataset = positionals.front();
    request.outputFolder = output.value_or(".");
    request.prefix = prefix.value_or("");
    request.groups = groups.value_or("");
    request.samples = samples.value_or("");
    request.compounds = compounds.value_or("");
    return RunPrint(request);
}

// png is passed on as an optional because its absence has a meaning: RunPreview then tries the
// window first, and only without a display falls back to its default folder.
int parsePreview(const std::vector<std::string>& args) {
    std::optional<std::string> format, prefix, png;
    const std::vector<OptionSpec> specs = {
        {"-f", "--format", &format, nullptr, "file"},
        {nullptr, "--prefix", &prefix, nullptr, nullptr, CheckSectionPrefix},
        {nullptr, "--png", &png, nullptr, "folder"},
    };
    std::vector<std::string> positionals;
    if (const auto exit = StartCommand("preview", kPreviewUsage, args, specs, Operands::OneDataset,
                                       positionals)) {
        return *exit;
    }
    return RunPreview(positionals.front(), format, prefix.value_or(""), png);
}

// With an empty option list, anything that starts with a dash is refused except the help options
// and a bare "--".
int parsePrinters(const std::vector<std::string>& args) {
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("printers", kPrintersUsage, args, {}, Operands::None, positionals)) {
        return *exit;
    }
    return RunPrinters();
}

int parseDemo(const std::vector<std::string>& args) {
    std::optional<std::string> output;
    const std::vector<OptionSpec> specs = {{"-o", "--output", &output, nullptr, "folder"}};
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("demo", kDemoUsage, args, specs, Operands::None, positionals)) {
        return *exit;
    }
    return RunDemo(output.value_or("demo-output"));
}

// One parser serves both format new and format show, so --force is accepted for either at first
// and refused for show once the word is known.
int parseFormat(const std::vector<std::string>& args) {
    std::optional<std::string> prefix;
    bool force = false;
    const std::vector<OptionSpec> specs = {
        {nullptr, "--prefix", &prefix, nullptr, nullptr, CheckSectionPrefix},
        {nullptr, "--force", nullptr, &force},
    };
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("format", kFormatUsage, args, specs, Operands::Own, positionals)) {
        return *exit;
    }
    // The size is tested first, so the two elements exist when they are read. After this the first
    // word is one of the two, and the choice at the end needs no third branch.
    if (positionals.size() != 2 || (positionals[0] != "new" && positionals[0] != "show")) {
        return UsageError("format", "say format new FILE or format show FILE");
    }
    if (positionals[0] == "show" && force) {
        return UsageError("format", "--force belongs to format new");
    }
    return positionals[0] == "new" ? WriteNewFormat(positionals[1], prefix.value_or(""), force)
                                   : ShowFormat(positionals[1], prefix.value_or(""));
}

} // namespace

// Returns the exit code so that a caller can report and leave in one statement. An empty command
// stands for the program itself; for "print" the line reads "quanreport print: ... (quanreport
// print --help tells more)".
int UsageError(const char* command, const std::string& error) {
    const std::string program = *command ? std::string("quanreport ") + command : "quanreport";
    PrintLine(stderr, program + ": " + error + " (" + program + " --help tells more)");
    return kExitUsage;
}

// For failures that are not wrong usage; like UsageError it hands back the code to return. Callers
// that answer with a bool drop it, and their own caller supplies the exit code.
int FileError(const std::string& message) {
    PrintLine(stderr, "quanreport: " + message);
    return kExitNotPrinted;
}

// Has no exit code to give, since the work goes on after it.
void Warning(const std::string& message) {
    PrintLine(stderr, "quanreport: warning: " + message);
}

// The common start of the subcommands: no value means go on, a value is the exit code to leave
// with. The order of the steps decides which message the user sees: broken options first, then
// help, then the operands, and last the values of the options.
std::optional<int> StartCommand(const char* command, const char* usage,
                                const std::vector<std::string>& args,
                                const std::vector<OptionSpec>& specs, Operands operands,
                                std::vector<std::string>& positionals) {
    bool help = false;
    std::string error;
    if (!ParseOptions(args, specs, positionals, help, error)) {
        return UsageError(command, error);
    }
    // Help is answered before the operands are checked, so "print --help" works without a dataset.
    if (help) {
        std::fputs(usage, stdout);
        return kExitOk;
    }
    if (const std::string problem = checkOperands(operands, positionals); !problem.empty()) {
        return UsageError(command, problem);
    }
    for (const OptionSpec& spec : specs) {
        // Flags have no value pointer, and an option not given leaves its optional empty; both
        // have nothing to check.
        if (!spec.value || !spec.value->has_value()) {
            continue;
        }
        // The first star follows the pointer to the optional, the second takes the text out of it.
        const std::string& value = **spec.value;
        // Catches an empty argument such as -o "", which a script passes when its variable is
        // unset: the message is "-o needs a folder". Options without a needs word may be empty, as
        // far as their own check allows it.
        if (spec.needs && value.empty()) {
            return UsageError(command, optionName(spec) + " needs a " + spec.needs);
        }
        if (const std::string problem = spec.check ? spec.check(value) : ""; !problem.empty()) {
            return UsageError(command, optionName(spec) + " \"" + value + "\": " + problem);
        }
    }
    return std::nullopt;
}

// Opens the dataset and then, if one is named, the format. The user has been told the reason when
// this returns false, so callers just return their exit code. Without a format file the
// application's own format stays in place.
bool OpenInputs(QuanReportApp& app, const std::string& dataset,
                const std::optional<std::string>& format, const std::string& prefix) {
    if (!app.OpenDataset(dataset)) {
        return false; // the document's message box named the file
    }
    // The file the page header reads the signature of.
    if (const CQuanDataset* record = app.Document()->DataManager().GetDataset()) {
        // A dataset changed after signing is still opened; the user is warned and the job goes on.
        WarnIfChangedAfterSigning(record->GetFilePath().GetString());
    }
    if (format) {
        std::string error;
        std::vector<std::string> warnings;
        if (!app.LoadFormat(*format, prefix, error, warnings)) {
            FileError(error);
            return false;
        }
        // Warnings belong to a format that was loaded; when loading fails only the error is shown.
        for (const std::string& warning : warnings) {
            Warning(warning);
        }
    }
    return true;
}

// Runs one print job in an order that matters: whatever can refuse the job, such as printer,
// output folder, inputs and ranges, is tried before the output folder is made. The dialog and the
// job come last, and success is judged by the files the application lists.
int RunPrint(const PrintRequest& request) {
    QuanReportApp app;
    if (!prepareConfiguration()) {
        return kExitNotPrinted;
    }
    if (request.printer) {
        qr::spool::Printer printer;
        // The look-up comes before UsePrinter so that an unknown name gets its own message, with a
        // hint when the print system is down.
        if (!findPrinter(*request.printer, printer)) {
            return FileError(unknownPrinter(*request.printer));
        }
        if (!app.UsePrinter(printer.name)) {
            return FileError("cannot use the printer \"" + printer.name + "\"");
        }
    }
    // A queue that takes no job is said before anything is laid out; the
    // dialog may choose another printer, --pdf prints to no queue.
    if (const std::string problem =
            request.pdf || request.dialog ? "" : qr::spool::PrinterNotReady(jobPrinter(request));
        !problem.empty()) {
        return FileError(problem);
    }
    std::string error;
    bool makeFolder = false;
    // This only checks; the folder is made further down, once the dataset and ranges have been
    // accepted.
    if (request.pdf && !checkOutputFolder(request.outputFolder, makeFolder, error)) {
        return FileError(error);
    }
    if (!OpenInputs(app, request.dataset, request.format, request.prefix)) {
        return kExitNotPrinted;
    }
    CQuanDataManager& manager = app.Document()->DataManager();
    // With All the dialog's edits are disabled and go unchecked; so here.
    if (const std::string problem = request.all ? "" : checkRanges(request, LimitsOf(manager));
        !problem.empty()) {
        // Not through FileError: a range that does not fit the dataset counts as wrong usage,
        // although it shows only once the dataset is open.
        PrintLine(stderr, "quanreport: " + problem);
        return kExitUsage;
    }
    // Another process may have made the folder since the check, so EEXIST is no failure.
    if (makeFolder && mkdir(request.outputFolder.c_str(), 0777) != 0 && errno != EEXIST) {
        return FileError("cannot create the output folder " + request.outputFolder + ": " +
                         std::strerror(errno));
    }
    if (request.pdf) {
        app.SetPdfFolder(request.outputFolder);
    }
    if (request.viewPrint) {
        // Must come before the job starts, as the view print takes its samples from the
        // application and not from the report info.
        setCurrentSamples(manager, request);
    }
    // Created even for a job without the dialog, because Cancelled is asked after the job. The
    // dialog writes to standard error, which keeps its text out of the list of files on standard
    // output.
    TerminalDialogHost dialogHost(std::cin, stderr);
    if (request.dialog) {
        app.SetDialogHost(&dialogHost);
    }

    if (rememberedSeparateApplies(app, request)) {
        PrintLine(stderr, "quanreport: separate samples: on, as last chosen in the print dialog; "
                          "--no-separate prints one report");
    }
    CQuanReportInfo info = makeReportInfo(app, request);
    qr::print::ProvenanceInputs inputs;
    // The hashes are taken before the job starts, so a file that can no longer be read stops it
    // while nothing has been written.
    if (!provenanceInputs(request, inputs, error)) {
        return FileError(error);
    }
    info.SetProvenanceInputs(inputs);
    CWorkspacePrint::DoPrinting(info, request.pdf, request.viewPrint, request.batch);
    // The host is a local made after app and so is destroyed before it; app must not keep a
    // pointer to it.
    app.SetDialogHost(nullptr);

    // The files the job's documents wrote, whatever their names.
    const std::vector<std::string>& written = app.GetOutputFiles();
    for (const std::string& path : written) {
        app.PrintOutput(asGiven(path, request));
    }
    // One listed file is enough for success, even if the dialog was used or some message came up
    // on the way.
    if (!written.empty()) {
        return kExitOk;
    }
    // A cancelled dialog leaves no files either, so it is told apart here to give the true reason.
    // It has the same exit code as other jobs that print nothing.
    if (request.dialog && dialogHost.Cancelled()) {
        return FileError("the print dialog was cancelled; nothing was printed");
    }
    // Any message of the print job above says why.
    return FileError(request.pdf ? "nothing was printed to " + request.outputFolder
                                 : std::string("nothing was printed"));
}

namespace {

// The system's preview of the open dataset, shown by host.
void previewThrough(QuanReportApp& app, qr::app::PreviewHost& host) {
    // The host is lent for the length of the preview and taken back before returning, since both
    // callers keep it in a local that goes away before app does.
    app.SetPreviewHost(&host);
    CQuanReportInfo info;
    info.SetDataManager(&app.Document()->DataManager());
    info.SetFormatInfo(&app.FormatInfo());
    CWorkspacePrint::DoPrintPreview(info);
    app.SetPreviewHost(nullptr);
}

// The preview in a window; its Print button prints once the preview has
// ended and its application is gone, as a print with the dialog does.
int previewInWindow(const std::string& dataset, const std::optional<std::string>& format,
                    const std::string& prefix) {
    // Kept outside the block, as the window that knows the answer is destroyed at its end.
    bool print = false;
    {
        // The block ends the preview's application before RunPrint creates another, so the two
        // never exist together.
        QuanReportApp app;
        if (!prepareConfiguration() || !OpenInputs(app, dataset, format, prefix)) {
            return kExitNotPrinted;
        }
        // The title shows the file name without its folder.
        qr::gtk::GtkPreviewHost window("Print Preview - " +
                                       std::filesystem::path(dataset).filename().string());
        // Scripted checks look at the window through images of it.
        if (const char* folder = std::getenv("QUANREPORT_PREVIEW_CAPTURE"); folder && *folder) {
            window.SetCaptureFolder(folder);
        }
        previewThrough(app, window);
        // A window that could not show its pages said why in a message.
        if (!window.Shown()) {
            return FileError("the preview window could not show the report");
        }
        print = window.PrintRequested();
    }
    if (!print) {
        return kExitOk;
    }
    // The print starts from the paths again, so the dataset and the format are read a second time.
    // Ranges stay empty, which offers the whole report, and the dialog lets the user narrow it on
    // the terminal.
    PrintRequest request;
    request.dataset = dataset;
    request.format = format;
    request.prefix = prefix;
    request.dialog = true;
    return RunPrint(request);
}

} // namespace

int RunPreview(const std::string& dataset, const std::optional<std::string>& format,
               const std::string& prefix, const std::optional<std::string>& pngFolder) {
    // A folder given with --png wins over an open display; otherwise the display decides between
    // the window and PNG files.
    if (!pngFolder && qr::gtk::GtkPreviewHost::DisplayOpens()) {
        return previewInWindow(dataset, format, prefix);
    }
    QuanReportApp app;
    if (!prepareConfiguration() || !OpenInputs(app, dataset, format, prefix)) {
        return kExitNotPrinted;
    }
    qr::app::PngFolderPreviewHost preview(pngFolder.value_or("preview"));
    previewThrough(app, preview);
    for (const std::string& path : preview.WrittenFiles()) {
        app.PrintOutput(path);
    }
    // The paths are printed first, so an empty list means no output at all and the exit code is 1.
    if (preview.WrittenFiles().empty()) {
        return FileError("the preview has no pages; nothing was written");
    }
    return kExitOk;
}

// Works without an application object, since listing needs only the configuration folder and the
// printers. An error in the printers file does not hide the printers that were found: the table
// comes first, then the message and exit code 1.
int RunPrinters() {
    std::string error;
    if (!EnsureFirstUseSetup(error)) {
        return FileError(error);
    }
    std::vector<qr::spool::Printer> printers;
    const bool ok = qr::spool::LoadPrinters(printers, error);
    // Names, folders and queue devices come from files and the print system.
    size_t width = std::strlen("Printer");
    for (const qr::spool::Printer& p : printers) {
        // The escaped name is measured because it is what gets printed, and escaping may lengthen
        // it. The column is never narrower than its heading.
        width = std::max(width, qr::core::EscapeControls(p.name).size());
    }
    std::printf("  %-*s  Kind   Resolution  Source         Output\n", static_cast<int>(width),
                "Printer");
    for (const qr::spool::Printer& p : printers) {
        std::printf("%c %-*s  %-5s  %4d dpi    %-13s  %s%s\n", p.isDefault ? '*' : ' ',
                    static_cast<int>(width), qr::core::EscapeControls(p.name).c_str(),
                    kindName(p.kind), p.dpi, sourceName(p.source), outputOf(p).c_str(),
                    p.isDefault ? "  (default)" : "");
    }
    if (!ok) {
        return FileError(error);
    }
    return kExitOk;
}

// Prints the example dataset as a PDF through RunPrint, with no format file named, so the new
// report format is used.
int RunDemo(const std::string& outputFolder) {
    const std::string dataset = examplesFolder() + "/demo.json";
    std::error_code code;
    // Makes parent folders as well, which RunPrint would refuse to do; its folder check then finds
    // the folder in place. A folder that exists already sets no error.
    std::filesystem::create_directories(outputFolder, code);
    if (code) {
        return FileError("cannot create the output folder " + outputFolder + ": " + code.message());
    }
    PrintRequest request;
    request.dataset = dataset;
    request.pdf = true;
    request.outputFolder = outputFolder;
    return RunPrint(request);
}

// The command word must come first: "--pdf print x" is an unknown command, as options are read
// only by the subcommand's parser.
int Main(int argc, char** argv) {
    // The parsers get the arguments after the command word: "quanreport print a --pdf" passes "a"
    // and "--pdf". The min keeps the start from passing the end when there is no command, which
    // leaves the list empty.
    std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "print") {
        return parsePrint(args);
    }
    if (command == "preview") {
        return parsePreview(args);
    }
    if (command == "printers") {
        return parsePrinters(args);
    }
    if (command == "demo") {
        return parseDemo(args);
    }
    if (command == "format") {
        return parseFormat(args);
    }
    if (command == "text") {
        return ParseTextCommand(args);
    }
    if (command == "export") {
        return ParseExportCommand(args);
    }
    if (command == "import") {
        return ParseImportCommand(args);
    }
    if (command == "mzml") {
        return ParseMzmlCommand(args);
    }
    if (command == "template") {
        return ParseTemplateCommand(args);
    }
    if (command == "sign") {
        return ParseSignCommand(args);
    }
    if (command == "verify") {
        return ParseVerifyCommand(args);
    }
    if (command == "--version") {
        char version[64] = {};
        GetVersionTextA(version, sizeof version);
        std::printf("quanreport%s\n", version);
        return kExitOk;
    }
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(kMainUsage, stdout);
        return kExitOk;
    }
    // Help that was asked for goes to standard output with code 0; here the same text goes to
    // standard error with code 2. A wrong word is named in a line after it, an empty command line
    // needs no further message.
    std::fputs(kMainUsage, stderr);
    return command.empty() ? kExitUsage : UsageError("", "unknown command \"" + command + "\"");
}

} // namespace qr::cli
