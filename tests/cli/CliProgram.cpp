/*
 * Builds shell commands that start quanreport, runs them and reads back what they printed.
 * invocation puts the environment, the program and its quoted arguments into one string; Run and
 * RunWithFileSizeLimit add redirections, and collect executes the result and loads the dot files
 * it left. RunTogether gives each job its own set of such files, while RunOnTerminal takes the
 * output straight from the command. Runs of one object share its folder and configuration, so they
 * see each other's files, and Run calls on it must not overlap.
 */
#include "tests/cli/CliProgram.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace qr::test {

// A final newline adds no entry, an empty line in between stays as an empty string, and no output
// gives an empty list.
std::vector<std::string> RunResult::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Between single quotes the shell takes everything literally except the quote itself, so the
// string is closed, an escaped quote added and the string opened again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

CliProgram::CliProgram() {
    std::filesystem::create_directories(m_root.file("config"));
}

std::string CliProgram::invocation(const std::vector<std::string>& args,
                                   const std::vector<std::string>& environment) const {
    // No window opens on the desktop the tests run on, unless a test gives
    // a display of its own.
    std::string command =
        "DISPLAY= WAYLAND_DISPLAY= QUANREPORT_CONFIG_DIR=" + ShellQuote(m_root.file("config"));
    // These follow the empty DISPLAY, and the shell applies assignments from left to right, so a
    // test's own DISPLAY wins.
    for (const std::string& assignment : environment) {
        // The shell takes an assignment only with its name unquoted.
        const size_t equals = assignment.find('=');
        command.append(" ").append(assignment, 0, equals + 1);
        command.append(ShellQuote(assignment.substr(equals + 1)));
    }
    command.append(" ").append(ShellQuote(QR_QUANREPORT));
    for (const std::string& arg : args) {
        command.append(" ").append(ShellQuote(arg));
    }
    return command;
}

std::string CliProgram::Command(const std::vector<std::string>& environment) const {
    return "cd " + ShellQuote(m_root.path()) + " && " + invocation({}, environment);
}

RunResult CliProgram::collect(const std::string& shellCommand) const {
    RunResult result;
    RunCommand("cd " + ShellQuote(m_root.path()) + " && " + shellCommand, &result.exitCode);
    result.out = ReadFile(m_root.file(".stdout"));
    result.err = ReadFile(m_root.file(".stderr"));
    return result;
}

RunResult CliProgram::Run(const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& environment) const {
    WriteFile(m_root.file(".stdin"), input);
    return collect(invocation(args, environment) + " <.stdin >.stdout 2>.stderr");
}

std::string CliProgram::RunOnTerminal(const std::vector<std::string>& args,
                                      const std::string& input, int& status) const {
    WriteFile(m_root.file(".stdin"), input);
    std::string program = ShellQuote(QR_QUANREPORT);
    for (const std::string& arg : args) {
        program.append(" ").append(ShellQuote(arg));
    }
    // The arguments are quoted for the shell that script starts, and the whole command once more
    // for the outer one. The option -e passes on the program's exit status, and the transcript
    // file goes to /dev/null.
    return RunCommand("cd " + ShellQuote(m_root.path()) +
                          " && QUANREPORT_CONFIG_DIR=" + ShellQuote(m_root.file("config")) +
                          " script -qec " + ShellQuote(program) + " /dev/null <.stdin",
                      &status);
}

// The parentheses in the command make a subshell, so the trap and the limit end with this run.
RunResult CliProgram::RunWithFileSizeLimit(const std::vector<std::string>& args, int blocks) const {
    WriteFile(m_root.file(".stdin"), "");
    // An ignored SIGXFSZ stays ignored in the program, whose writes past the
    // limit then fail with EFBIG.
    return collect("(trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; " + invocation(args) +
                   " <.stdin >.stdout 2>.stderr)");
}

namespace {

// What the names of a job's output files end in.
std::string jobTag(size_t job) {
    return std::string("-").append(std::to_string(job));
}

} // namespace

std::vector<RunResult> CliProgram::RunTogether(const std::vector<std::vector<std::string>>& jobs,
                                               int timeoutSeconds) const {
    std::string script;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const std::string tag = jobTag(i);
        std::string command = invocation(jobs[i]);
        // The program goes after the environment, behind the time limit.
        command.insert(command.find(ShellQuote(QR_QUANREPORT)),
                       "timeout " + std::to_string(timeoutSeconds) + " ");
        // A plain wait does not give the jobs' exit codes, so each subshell writes its own to a
        // file.
        script += "(" + command + " </dev/null >.stdout" + tag + " 2>.stderr" + tag +
                  "; echo $? >.exit" + tag + ") & ";
    }
    RunCommand("cd " + ShellQuote(m_root.path()) + " && { " + script + "wait; }");
    std::vector<RunResult> results;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const std::string tag = jobTag(i);
        RunResult result;
        result.out = ReadFile(m_root.file(".stdout" + tag));
        result.err = ReadFile(m_root.file(".stderr" + tag));
        const std::string code = ReadFile(m_root.file(".exit" + tag));
        // A job that left no exit code gets -1; one stopped by timeout has 124.
        result.exitCode = code.empty() ? -1 : std::stoi(code);
        results.push_back(result);
    }
    return results;
}

std::string PdfPageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + p + " -l " + p + " " + ShellQuote(pdf) + " -");
}

int PdfPageCount(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo " + ShellQuote(pdf) + " 2>/dev/null");
    int pages = 0;
    // The space in the format matches any run of blanks. Without a Pages line the count stays 0.
    if (const size_t at = info.find("Pages:"); at != std::string::npos) {
        std::sscanf(info.c_str() + at, "Pages: %d", &pages);
    }
    return pages;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code code;
    // With the error code, a missing folder gives an empty list instead of an exception.
    // Subfolders are listed too, and the sort below is needed because the order of iteration is
    // unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '.') { // the runner's own .stdin, .stdout, .stderr
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace qr::test
