// quanreport export: the report's tables as one Excel workbook, a sheet per
// table the report format enables, for the groups, samples and compounds
// the request selects as the printed report selects them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qr::cli {

struct ExportRequest {
    std::string dataset;
    std::optional<std::string> format;
    std::string prefix;
    std::string output;    // the .xlsx file, replaced in one step
    std::string groups;    // group positions, range text; "" = every group
    std::string samples;   // sample positions; "" = every sample
    std::string compounds; // compound positions; "" = every compound
};

// Writes the workbook; exit codes as the other commands (CommandLine.h).
int RunExport(const ExportRequest& request);

// Parses the arguments after "export" and runs the command.
int ParseExportCommand(const std::vector<std::string>& args);

} // namespace qr::cli
