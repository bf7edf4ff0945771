// Runs the built quanreport in a folder of its own, with a configuration
// folder of its own, and keeps what it said and how it ended.
#pragma once

#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace qr::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    // Standard output, one entry per line.
    std::vector<std::string> Lines() const;
};

class CliProgram {
public:
    CliProgram();

    // Runs quanreport with the arguments (each quoted for the shell) and
    // standard input, in the work folder; environment adds "NAME=value"s.
    RunResult Run(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& environment = {}) const;
    // Runs quanreport with a pseudo-terminal (script(1)) on all three
    // streams, input typed at it; gives what the terminal showed, and the
    // exit status in status.
    std::string RunOnTerminal(const std::vector<std::string>& args, const std::string& input,
                              int& status) const;
    // The shell command that starts quanreport in the work folder, without
    // arguments.
    std::string Command(const std::vector<std::string>& environment = {}) const;
    // Runs as Run does (with no input), with every file the program writes
    // limited to `blocks` of 512 bytes: a write past that fails as on a
    // full disk (EFBIG).
    RunResult RunWithFileSizeLimit(const std::vector<std::string>& args, int blocks) const;
    // Runs the jobs at the same time, each stopped after timeoutSeconds, and
    // gives their results in the order of the jobs.
    std::vector<RunResult> RunTogether(const std::vector<std::vector<std::string>>& jobs,
                                       int timeoutSeconds = 60) const;

    const std::string& Work() const { return m_root.path(); }
    std::string WorkFile(const std::string& name) const { return m_root.file(name); }
    std::string ConfigFile(const std::string& name) const { return m_root.file("config/" + name); }
    static std::string Demo() { return SourceDir() + "/examples/demo.json"; }

private:
    // "QUANREPORT_CONFIG_DIR=... quanreport ARGS", each argument quoted.
    std::string invocation(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {}) const;
    // Runs the shell command in the work folder; it leaves the program's
    // output in .stdout and .stderr there.
    RunResult collect(const std::string& shellCommand) const;

    TempDir m_root;
};

std::string ShellQuote(const std::string& text);
// Text of one page (pdftotext -layout) and the page count (pdfinfo).
std::string PdfPageText(const std::string& pdf, int page);
int PdfPageCount(const std::string& pdf);
// Files in a folder, names only, sorted, without hidden ones.
std::vector<std::string> FilesIn(const std::string& folder);

} // namespace qr::test
