#include "tests/cli/CliProgram.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace qr::test {

std::vector<std::string> RunResult::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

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

std::string CliProgram::Command(const std::vector<std::string>& environment) const {
    std::string command = "cd " + ShellQuote(m_root.path()) +
                          " && QUANREPORT_CONFIG_DIR=" + ShellQuote(m_root.file("config"));
    for (const std::string& assignment : environment) {
        // The shell takes an assignment only with its name unquoted.
        const size_t equals = assignment.find('=');
        command.append(" ").append(assignment, 0, equals + 1);
        command.append(ShellQuote(assignment.substr(equals + 1)));
    }
    return command + " " + ShellQuote(QR_QUANREPORT);
}

RunResult CliProgram::Run(const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& environment) const {
    WriteFile(m_root.file(".stdin"), input);
    std::string command = Command(environment);
    for (const std::string& arg : args) {
        command.append(" ").append(ShellQuote(arg));
    }
    command += " <.stdin >.stdout 2>.stderr";
    RunResult result;
    RunCommand(command, &result.exitCode);
    result.out = ReadFile(m_root.file(".stdout"));
    result.err = ReadFile(m_root.file(".stderr"));
    return result;
}

std::string PdfPageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + p + " -l " + p + " " + ShellQuote(pdf) + " -");
}

int PdfPageCount(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo " + ShellQuote(pdf) + " 2>/dev/null");
    int pages = 0;
    if (const size_t at = info.find("Pages:"); at != std::string::npos) {
        std::sscanf(info.c_str() + at, "Pages: %d", &pages);
    }
    return pages;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code code;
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
