// quanreport import: turns a result file of an open format (mzTab-M) into
// a dataset file that print, preview and text read (docs/open-formats.md).
#pragma once

#include <string>
#include <vector>

namespace qr::cli {

// Exit codes as the other commands (CommandLine.h); stdout gets the
// dataset's name and what it holds.
int RunImport(const std::string& input, const std::string& output);

// Parses the arguments after "import" and runs the command.
int ParseImportCommand(const std::vector<std::string>& args);

} // namespace qr::cli
