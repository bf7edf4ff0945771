/*
 * Decides whether a PDF report can be reproduced from its inputs. verify reads the provenance
 * record out of the PDF, compares the hashes of dataset and format, and then has this same program
 * print the report again in a child process. The child works from a scratch folder that holds a
 * copied configuration, a printers file built from the record, the output, and for a relative
 * dataset name a link to the dataset. Its standard output names the files it wrote; pick chooses
 * one, and the page digests of the two PDFs are compared. The cheap checks come first, so a
 * mismatch in a hash ends the command before anything is printed.
 */
#include "cli/VerifyCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/TerminalSinks.h"
#include "platform/crypto/Sha256.h"
#include "platform/os/ConfigFolder.h"
#include "platform/os/Process.h"
#include "platform/pdf/PdfReader.h"
#include "print/ProvenanceRecord.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace qr::cli {
namespace {

namespace fs = std::filesystem;

const char* const kVerifyUsage =
    "Usage: quanreport verify REPORT.pdf [DATASET] [-f FORMAT]\n"
    "Checks that REPORT.pdf is exactly what its dataset and report format print: the\n"
    "SHA-256 of both against the report's provenance record, then the report printed\n"
    "again with the recorded request, printer settings, time zone, locale and clock,\n"
    "page by page. Without DATASET or -f the files of the recorded names beside the\n"
    "report are used.\n"
    "\n"
    "  -f FORMAT       the report format file\n"
    "\n"
    "Exit codes: 0 verified, 1 not verified or a file cannot be used, 2 wrong usage.\n";

// A private folder that goes, with everything in it, when the check ends.
class ScratchFolder {
public:
    // mkdtemp replaces the X's in place and makes a folder open to this user alone. If it fails,
    // m_path stays empty, which is how verify learns of it and why the destructor then removes
    // nothing.
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quanreport-verify-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~ScratchFolder() {
        if (!m_path.empty()) {
            // The error code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ignored;
            fs::remove_all(m_path, ignored);
        }
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// What a record may hold to be written into a printers file and passed as
// options: a printer name of the file's kind, no line breaks or brackets.
bool plainText(const std::string& text) {
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a UTF-8 name would be negative, fall
        // below 0x20 and be refused. Brackets would break the section header that
        // makeConfiguration writes, and a line break would start a new setting.
        if (static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// Run before the record is used for anything. An empty dataset name is refused because there would
// be no file to look for and no name to print.
bool usableRecord(const qr::print::ProvenanceRecord& r) {
    return !r.printer.empty() && r.printer.size() <= 31 && plainText(r.printer) &&
           plainText(r.paper) && plainText(r.orientation) && plainText(r.inputs.prefix) &&
           !r.inputs.dataset.empty();
}

// The file given, or the one of the recorded name beside the report.
std::string besideReport(const std::string& report, const std::string& recorded) {
    // Folders in the recorded name are dropped: for the report /r/out.pdf and the recorded name
    // data/run1.db the result is /r/run1.db.
    return (fs::path(report).parent_path() / fs::path(recorded).filename()).string();
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The user's configuration (profile, registry, security settings) copied,
// with a printers file that defines the recorded printer alone, writing into
// folder.
bool makeConfiguration(const qr::print::ProvenanceRecord& r, const std::string& config,
                       const std::string& folder) {
    std::error_code code;
    fs::create_directories(config, code);
    for (const fs::directory_entry& entry : fs::directory_iterator(qr::os::ConfigFolder(), code)) {
        // Subfolders and lock files stay behind.
        if (entry.is_regular_file() && entry.path().extension() != ".lock") {
            fs::copy_file(entry.path(), fs::path(config) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, code);
        }
    }
    char margin[32];
    std::snprintf(margin, sizeof margin, "%.1f", r.marginMm10 / 10.0);
    // Written after the copying, so that it replaces a printers.ini taken over from the user's
    // folder. The margin is recorded in tenths of a millimetre: 127 becomes "12.7". The record's
    // texts go in unescaped, which is why usableRecord has to pass first.
    const std::string printers =
        "[General]\nDefault=" + r.printer + "\n\n[" + r.printer + "]\nKind=pdf\nFolder=" + folder +
        "\nPaper=" + r.paper + "\nOrientation=" + r.orientation +
        "\nResolution=" + std::to_string(r.resolution) + "\nColor=" + (r.color ? "yes" : "no") +
        "\nMargin=" + margin + "\nPdfA=" + (r.pdfa ? "yes" : "no") + "\n";
    return !code && writeText(config + "/printers.ini", printers);
}

// Where the child runs so that the recorded dataset name, relative as it
// was given, names the dataset being checked: a link of that name to it.
std::optional<std::string> runFolder(const std::string& scratch, const std::string& recorded,
                                     const std::string& dataset) {
    // Normalizing moves the ".." parts that remain in a relative name to its front, so counting
    // them tells how far above its own folder the child will reach.
    const fs::path name = fs::path(recorded).lexically_normal();
    fs::path run = fs::path(scratch) / "run";
    // One folder deeper for each "..", so the name stays inside the scratch folder. For ../../a.db
    // the child runs in run/up/up and the link is made at run/a.db, which is what ../../a.db means
    // from there.
    for (const fs::path& part : name) {
        if (part == "..") {
            run /= "up";
        }
    }
    std::error_code code;
    // Creating the link's parent path also creates the run folder, through which that path leads.
    const fs::path link = run / name;
    fs::create_directories(link.parent_path(), code);
    // The target is made absolute because a relative link target would be resolved from the link's
    // own folder.
    fs::create_symlink(fs::absolute(dataset, code), link, code);
    if (code) {
        return std::nullopt;
    }
    return run.string();
}

// What came of the printing: the exit code, or -1 if the child did not start or was ended by a
// signal; the lines it wrote to standard output; and the last line of its error output.
struct Child {
    int status = -1;
    std::vector<std::string> written;
    std::string lastError;
};

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

Child runPrint(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& cwd, const std::string& scratch) {
    Child child;
    const std::string out = scratch + "/stdout";
    const std::string err = scratch + "/stderr";
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the call, and execv does not change the
    // strings.
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // Buffered output would be copied into the child by fork and could then be written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // From here to execv is the child. An entry with "=" sets a variable and one without
        // removes it, so "TZ" alone unsets the time zone.
        for (const std::string& setting : env) {
            const size_t eq = setting.find('=');
            if (eq == std::string::npos) {
                ::unsetenv(setting.c_str());
            } else {
                ::setenv(setting.substr(0, eq).c_str(), setting.c_str() + eq + 1, 1);
            }
        }
        // Both output files lie in the scratch folder and are opened after the change of folder.
        // If a step fails the child leaves with _exit, which runs none of the parent's exit
        // handlers, and 127 reaches the parent as a failed print.
        if (::chdir(cwd.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout) ||
            !std::freopen(err.c_str(), "w", stderr)) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) {
        child.lastError = std::string("cannot start the program: ") + std::strerror(errno);
        return child;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so the wait is taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    child.written = linesOf(out);
    const std::vector<std::string> errors = linesOf(err);
    child.lastError = errors.empty() ? "" : errors.back();
    return child;
}

std::vector<std::string> printArguments(const qr::print::ProvenanceRecord& r,
                                        const std::string& dataset,
                                        const std::optional<std::string>& format,
                                        const std::string& output) {
    std::vector<std::string> args = {qr::os::ExecutablePath(), "print", dataset};
    if (format) {
        std::error_code code;
        // Made absolute because the child may run in another folder. The dataset is passed as it
        // stands, since verify has already chosen the name to show.
        args.insert(args.end(), {"-f", fs::absolute(*format, code).string()});
        // The prefix goes along with a format file and is left out without one.
        if (!r.inputs.prefix.empty()) {
            args.insert(args.end(), {"--prefix", r.inputs.prefix});
        }
    }
    // A soft copy is sent to the output folder by option. Otherwise the printer is named, and its
    // section in the copied printers file leads to the same folder.
    if (r.softCopy) {
        args.insert(args.end(), {"--pdf", "-o", output});
    } else {
        args.insert(args.end(), {"-p", r.printer});
    }
    args.insert(args.end(), {"-g", r.groups, "-s", r.samples, "-c", r.compounds, "--batch"});
    if (r.all) {
        args.emplace_back("-a");
    }
    // A view print is passed without a choice of separate documents; otherwise the recorded choice
    // is spelled out either way, so that no default decides it.
    if (r.viewPrint) {
        args.emplace_back("--view-print");
    } else {
        args.emplace_back(r.separate ? "--separate" : "--no-separate");
    }
    if (r.pdfa) {
        args.emplace_back("--pdfa");
    }
    // A record without an engine was made by cairo, the engine of the
    // program's first PDF files.
    args.insert(args.end(), {"--pdf-engine", r.pdfEngine.empty() ? "cairo" : r.pdfEngine});
    return args;
}

// The environment the times were printed in: zone, locale and the clock
// pinned to the reading the report shows; the copied configuration.
std::vector<std::string> printEnvironment(const qr::print::ProvenanceRecord& r,
                                          const std::string& config) {
    // An empty recorded zone becomes "TZ" without "=", which runPrint takes as an order to unset
    // it.
    return {r.timeZone.empty() ? "TZ" : "TZ=" + r.timeZone, "LC_ALL=" + r.locale,
            "SOURCE_DATE_EPOCH=" + std::to_string(static_cast<long long>(r.clock)),
            "QUANREPORT_CONFIG_DIR=" + config};
}

std::string pick(const std::vector<std::string>& written, const std::string& report) {
    const fs::path name = fs::path(report).filename();
    // A print may write several files, so the one with the report's file name is preferred. A
    // renamed report matches none and gets the first file written; with no files the result is
    // empty, which verify takes as a failed print.
    for (const std::string& path : written) {
        if (fs::path(path).filename() == name) {
            return path;
        }
    }
    return written.empty() ? "" : written.front();
}

// The exit code also picks the stream: success goes to standard output as it is, other answers to
// standard error with the program's name in front.
int answer(const std::string& text, int code) {
    PrintLine(code == kExitOk ? stdout : stderr, code == kExitOk ? text : "quanreport: " + text);
    return code;
}

int verify(const std::string& report, const std::optional<std::string>& givenDataset,
           const std::optional<std::string>& givenFormat) {
    std::error_code code;
    if (!fs::is_regular_file(report, code)) {
        return FileError("cannot read " + report + ": no such file");
    }
    const std::string unrecorded =
        report + " was not written by quanreport, or carries no provenance";
    qr::pdf::PdfContent content;
    std::string error;
    qr::print::ProvenanceRecord record;
    // The order counts: the PDF is read, then the record parsed from it, then its fields checked.
    // A failure at any step gets the same answer.
    if (!qr::pdf::ReadPdfContent(report, content, error) || content.provenance.empty() ||
        !qr::print::ProvenanceRecord::FromJson(content.provenance, record, error) ||
        !usableRecord(record)) {
        return answer(unrecorded, kExitNotPrinted);
    }
    const std::string dataset = givenDataset.value_or(besideReport(report, record.inputs.dataset));
    std::optional<std::string> format = givenFormat;
    // If neither the user nor the record names a format, format stays empty and the report is
    // printed again without -f.
    if (!format && !record.inputs.format.empty()) {
        format = besideReport(report, record.inputs.format);
    }
    std::string sha;
    if (!qr::crypto::Sha256FileHex(dataset, sha, error)) {
        return FileError(error);
    }
    if (sha != record.inputs.datasetSha256) {
        return answer("the dataset differs from the one the report was printed from (sha256 " +
                          sha + ", recorded " + record.inputs.datasetSha256 + ")",
                      kExitNotPrinted);
    }
    if (format) {
        if (!qr::crypto::Sha256FileHex(*format, sha, error)) {
            return FileError(error);
        }
        // A format given for a report that was printed without one fails here too, as the recorded
        // hash is then empty; the message says "none: a new format".
        if (sha != record.inputs.formatSha256) {
            return answer("the format differs from the one the report was printed from (sha256 " +
                              sha + ", recorded " +
                              (record.inputs.formatSha256.empty()
                                   ? std::string("none: a new format")
                                   : record.inputs.formatSha256) +
                              ")",
                          kExitNotPrinted);
        }
    }
    // Has to live until verify returns, since the PDF printed again is read from this folder.
    const ScratchFolder scratch;
    if (scratch.Path().empty()) {
        return FileError(std::string("cannot make a private folder to print ") + report +
                         " again: " + std::strerror(errno));
    }
    const std::string output = scratch.Path() + "/out";
    const std::string config = scratch.Path() + "/config";
    fs::create_directories(output, code);
    const bool relative = fs::path(record.inputs.dataset).is_relative();
    // A relative name needs the link made by runFolder. With an absolute name the child stays in
    // the current folder, where a relative dataset argument still resolves.
    const std::optional<std::string> run =
        relative ? runFolder(scratch.Path(), record.inputs.dataset, dataset)
                 : std::optional<std::string>(fs::current_path(code).string());
    if (code || !run || !makeConfiguration(record, config, output)) {
        return FileError("cannot prepare a private folder to print " + report + " again");
    }
    // An absolute name is reproduced only where it still names the dataset.
    const bool sameFile = !relative && fs::equivalent(record.inputs.dataset, dataset, code);
    // The recorded spelling is kept wherever it leads to the dataset; otherwise the dataset's own
    // path is used.
    const std::string shownName = relative || sameFile ? record.inputs.dataset : dataset;
    const Child child = runPrint(printArguments(record, shownName, format, output),
                                 printEnvironment(record, config), *run, scratch.Path());
    const std::string again = pick(child.written, report);
    qr::pdf::PdfContent printed;
    // The child names its files relative to its own folder, so the path is joined to run. An
    // absolute path replaces run in the join.
    if (child.status != kExitOk || again.empty() ||
        !qr::pdf::ReadPdfContent(fs::path(*run) / again, printed, error)) {
        return FileError("the report could not be printed again" +
                         (child.lastError.empty() ? std::string() : ": " + child.lastError));
    }
    // Counting to the longer of the two makes a missing or extra page a difference: with 3
    // recorded pages and 4 printed, the answer is that page 4 differs.
    const size_t pages = std::max(content.pageDigests.size(), printed.pageDigests.size());
    for (size_t i = 0; i < pages; ++i) {
        if (i >= content.pageDigests.size() || i >= printed.pageDigests.size() ||
            content.pageDigests[i] != printed.pageDigests[i]) {
            return answer("page " + std::to_string(i + 1) + " differs", kExitNotPrinted);
        }
    }
    return answer("verified: " + report + " is exactly what " + dataset + " and " +
                      (format ? *format : std::string("a new report format")) + " print",
                  kExitOk);
}

} // namespace

int ParseVerifyCommand(const std::vector<std::string>& args) {
    std::optional<std::string> format;
    // The option spec holds the address of format, so StartCommand fills it in before it is read
    // below.
    const std::vector<OptionSpec> specs = {{"-f", "--format", &format, nullptr, "file"}};
    std::vector<std::string> positionals;
    // A value here is an exit code that ends the command at once; without one the positionals are
    // ready to be counted.
    if (const auto exit =
            StartCommand("verify", kVerifyUsage, args, specs, Operands::Own, positionals)) {
        return *exit;
    }
    if (positionals.empty() || positionals.size() > 2) {
        return UsageError("verify", "give the report and at most a dataset");
    }
    return verify(positionals[0],
                  positionals.size() == 2 ? std::optional<std::string>(positionals[1])
                                          : std::nullopt,
                  format);
}

} // namespace qr::cli
