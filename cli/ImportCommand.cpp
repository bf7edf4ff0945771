#include "cli/ImportCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "host/import/MzTabDataset.h"

#include <cstdio>
#include <optional>

namespace qr::cli {

namespace {

const char* const kImportUsage =
    "Usage: quanreport import FILE.mztab -o DATASET.json\n"
    "Writes the dataset of an mzTab-M 2.0 or 2.1 result file: the assays as samples,\n"
    "the small molecules as compounds, each abundance as the compound's result in\n"
    "its sample (docs/open-formats.md). print, preview and text also read the\n"
    "mzTab-M file directly.\n"
    "\n"
    "  -o FILE   the dataset file to write (replaced in one step)\n";

} // namespace

int RunImport(const std::string& input, const std::string& output) {
    if (!import::LooksLikeMzTab(input)) {
        return FileError(input +
                         ": not an mzTab-M file (its name does not end in .mztab and it does "
                         "not start with the mzTab-version line)");
    }
    import::MzTabResults results;
    std::string error;
    if (!import::ReadMzTab(input, input, results, error)) {
        return FileError(error);
    }
    if (!import::WriteMzTabDataset(results, import::FileTime(input), output, error)) {
        return FileError(output + ": " + error);
    }
    size_t values = 0;
    for (double a : results.abundances) {
        values += a == a ? 1 : 0;
    }
    std::printf("%s: %zu assays, %zu small molecules, %zu abundances\n", output.c_str(),
                results.assays.size(), results.compounds.size(), values);
    return kExitOk;
}

int ParseImportCommand(const std::vector<std::string>& args) {
    std::optional<std::string> output;
    const std::vector<OptionSpec> specs = {{"-o", "--output", &output, nullptr, "file"}};
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("import", kImportUsage, args, specs, Operands::OneDataset, positionals)) {
        return *exit;
    }
    if (!output) {
        return UsageError("import", "-o names the dataset file to write");
    }
    return RunImport(positionals.front(), *output);
}

} // namespace qr::cli
