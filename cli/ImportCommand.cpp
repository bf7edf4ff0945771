/*
 * Turns measurement results into a dataset file by one of two routes. ParseImportCommand chooses
 * by the arguments: with --targets the operands are mzML runs for RunTargetedImport, otherwise the
 * single operand is an mzTab-M file for RunImport. Both routes read their input, write the dataset
 * and only then print a line of counts, so a failed import prints no counts.
 */
#include "cli/ImportCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/MzmlCommand.h"
#include "host/dataset/DatasetWriter.h"
#include "host/import/MzTabDataset.h"
#include "host/import/targeted/TargetedDataset.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace qr::cli {

namespace {

const char* const kImportUsage =
    "Usage: quanreport import FILE.mztab -o DATASET.json\n"
    "       quanreport import --targets TARGETS [--samples SAMPLES] [--calibration CAL]\n"
    "                         [--tolerance MZ] RUN.mzML ... -o DATASET.json\n"
    "Writes the dataset of an mzTab-M 2.0 or 2.1 result file: the assays as samples,\n"
    "the small molecules as compounds, each abundance as the compound's result in\n"
    "its sample (docs/open-formats.md). print, preview and text also read the\n"
    "mzTab-M file directly.\n"
    "\n"
    "With --targets, writes the targeted report's dataset of the mzML runs: each\n"
    "target's chromatograms found by m/z, its quantifier peak integrated, the response\n"
    "taken over the internal standard's, the curve fitted from the standards (or as\n"
    "the calibration table gives it where there are none) and the concentrations read\n"
    "off it.\n"
    "\n"
    "  -o FILE             the dataset file to write (replaced in one step)\n"
    "  --targets FILE      targets table, CSV transition list or TraML\n"
    "  --samples FILE      samples table: file, name, type, level, concentration, group\n"
    "                      (without it each run is an unknown sample named after its file)\n"
    "  --calibration FILE  curves given per compound (model, slope, intercept)\n"
    "  --tolerance MZ      precursor and product m/z tolerance (default 0.00075)\n";

// Looks for the option ahead of the real parse, because StartCommand has to be told which operands
// to expect. Both spellings count, "--targets FILE" and "--targets=FILE"; a longer option name
// that merely begins the same way does not.
bool targetedCommand(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--targets" || a.starts_with("--targets=");
    });
}

} // namespace

int RunImport(const std::string& input, const std::string& output) {
    // Checked before reading, so a wrong kind of file gets a message about its name and first line
    // instead of a parse error from somewhere inside it.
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
        // A value equals itself unless it is NaN, so this counts the abundances that are present:
        // 1.5, NaN and 0 count as 2. Zero is a value, not a gap.
        values += a == a ? 1 : 0;
    }
    std::printf("%s: %zu assays, %zu small molecules, %zu abundances\n", output.c_str(),
                results.assays.size(), results.compounds.size(), values);
    return kExitOk;
}

int RunTargetedImport(const targeted::TargetedRequest& request, const std::string& output) {
    // The request is const, so the output path is set in a copy; a datasetPath given by the caller
    // is replaced.
    targeted::TargetedRequest r = request;
    r.datasetPath = output;
    targeted::TargetedImport imported;
    std::string error;
    const bool ok = targeted::ImportTargeted(r, imported, error);
    // Told before the result is looked at, so the warnings also appear when the import fails and
    // may help to explain the error.
    for (const std::string& warning : imported.warnings) {
        Warning(warning);
    }
    if (!ok) {
        return FileError(error);
    }
    if (!dataset::SaveDataset(imported.dataset, output, error)) {
        return FileError(output + ": " + error);
    }
    size_t samples = 0, peaks = 0;
    // Samples and peaks are summed over the groups: groups of 2 and 3 samples are reported as 5
    // samples in 2 groups.
    for (const dataset::Group& g : imported.dataset.groups) {
        samples += g.samples.size();
        for (const dataset::Sample& s : g.samples) {
            peaks += s.peaks.size();
        }
    }
    // The number of compounds is taken from the first method, so this relies on a successful
    // import having made at least one.
    std::printf("%s: %zu samples in %zu groups, %zu compounds, %zu peaks; %zu curves fitted "
                "from standards, %zu as given\n",
                output.c_str(), samples, imported.dataset.groups.size(),
                imported.dataset.methods.front().compounds.size(), peaks, imported.fittedCurves,
                imported.givenCurves);
    return kExitOk;
}

int ParseImportCommand(const std::vector<std::string>& args) {
    std::optional<std::string> output, targets, samples, calibration, tolerance;
    const std::vector<OptionSpec> specs = {
        {"-o", "--output", &output, nullptr, "file"},
        {nullptr, "--targets", &targets, nullptr, "file"},
        {nullptr, "--samples", &samples, nullptr, "file"},
        {nullptr, "--calibration", &calibration, nullptr, "file"},
        {nullptr, "--tolerance", &tolerance, nullptr, nullptr, CheckTolerance},
    };
    // Has to be known before StartCommand runs, as it decides between one dataset operand and a
    // list of runs that this function checks itself.
    const bool targeted = targetedCommand(args);
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("import", kImportUsage, args, specs,
                         targeted ? Operands::Own : Operands::OneDataset, positionals)) {
        return *exit;
    }
    if (!output) {
        return UsageError("import", "-o names the dataset file to write");
    }
    if (!targeted) {
        // Options that matter only to the targeted route are refused here; ignoring them would let
        // the user believe they had taken effect.
        if (samples || calibration || tolerance) {
            return UsageError("import", "--samples, --calibration and --tolerance go with "
                                        "--targets");
        }
        return RunImport(positionals.front(), *output);
    }
    // Operands::Own leaves the number of operands to this command, so an empty list has to be
    // caught here.
    if (positionals.empty()) {
        return UsageError("import", "name the mzML runs to import");
    }
    targeted::TargetedRequest request;
    request.targets = *targets;
    request.samples = samples;
    request.calibration = calibration;
    request.runs = positionals;
    // CheckTolerance has already seen this text as an option check, so it is a whole, finite
    // number of 0 or more. Without the option the request keeps its own initial tolerance.
    if (tolerance) {
        request.tolerance = std::stod(*tolerance);
    }
    return RunTargetedImport(request, *output);
}

} // namespace qr::cli
