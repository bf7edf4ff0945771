// quanreport template: writes a default grid page layout for the sample
// template pages, and shows a layout file or the pages of a report format.
#pragma once

#include <string>
#include <vector>

namespace qr::cli {

// Parses the arguments after "template" and runs the command. Exit codes as
// the other commands (CommandLine.h).
int ParseTemplateCommand(const std::vector<std::string>& args);

} // namespace qr::cli
