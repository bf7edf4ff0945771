// quanreport text: the soft copies of the report's tables (TextTables.h), as
// plain text with "\r\n" line ends or as CSV, to standard output or a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qr::cli {

struct TextTable;

struct TextRequest {
    std::string dataset;
    std::optional<std::string> format;
    std::string prefix;
    const TextTable* table = nullptr; // one of TextTables()
    int group = 1;                    // position of the group in the dataset, from 1
    std::string samples;              // sample IDs, range text; "" = every sample of the group
    std::string compounds;            // compound IDs, range text; "" = every compound of the method
    std::optional<std::string> output; // file replaced in one step; none = standard output
    bool csv = false;                  // the table as CSV (TableData.h) instead of text
    bool excelBom = false;             // the CSV starts with a UTF-8 byte-order mark
};

// Forms the soft copy; exit codes as the other commands (CommandLine.h).
int RunText(const TextRequest& request);

// Parses the arguments after "text" and runs the command.
int ParseTextCommand(const std::vector<std::string>& args);

} // namespace qr::cli
