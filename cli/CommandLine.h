// Command-line options of the subcommands: short and long names, flags and
// options with a value ("-o DIR", "--prefix TEXT", "--prefix=TEXT"), "--"
// ending the options. Errors are sentences for a usage message.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qr::cli {

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitNotPrinted = 1; // also: a file that cannot be used
constexpr int kExitUsage = 2;

struct OptionSpec {
    const char* shortName;             // "-o", or null
    const char* longName;              // "--output", or null
    std::optional<std::string>* value; // an option with a value ...
    bool* flag;                        // ... or a flag
    const char* needs = nullptr;       // "file", "folder": an empty value is refused
    // The value's own check: "" when it is good, otherwise what is wrong.
    std::string (*check)(const std::string& value) = nullptr;
};

// Parses args (without the program and subcommand names). Options fill
// their targets (a repeated option keeps the last value); everything else
// goes to positionals. False with error set for an unknown option or a
// missing value. "-h" and "--help" set *help.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  std::vector<std::string>& positionals, bool& help, std::string& error);

} // namespace qr::cli
