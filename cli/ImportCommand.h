// quanreport import: turns a result file of an open format (mzTab-M), or
// the mzML runs of a targeted experiment with their targets, into a
// dataset file that print, preview and text read (docs/open-formats.md).
#pragma once

#include "host/import/targeted/TargetedDataset.h"

#include <string>
#include <vector>

namespace qr::cli {

// Exit codes as the other commands (CommandLine.h); stdout gets the
// dataset's name and what it holds.
int RunImport(const std::string& input, const std::string& output);

// The targeted import of mzML runs (docs/open-formats.md); warnings go to
// standard error, the dataset's counts to standard output.
int RunTargetedImport(const targeted::TargetedRequest& request, const std::string& output);

// Parses the arguments after "import" and runs the command.
int ParseImportCommand(const std::vector<std::string>& args);

} // namespace qr::cli
