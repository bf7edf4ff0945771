// Makes realistic, deterministic demo datasets in the dataset file format
// (docs/dataset-format.md): Gaussian peaks on noisy baselines, calibration
// standards, QC replicates, blanks, solvent and matrix samples, unknowns and
// internal standards, with peak areas integrated from the chromatograms and
// concentrations read off calibrations fitted to the standards. The same
// options always give the same bytes. The model: docs/quantitation.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qr::demo {

struct GeneratorOptions {
    uint64_t seed = 1;
    int groups = 2;
    int samples = 12;  // per group
    int compounds = 8; // method compounds, internal standards included
    int traces = 2;    // chromatograms per compound: the quantitation trace and confirmatory ones
    int points = 500;  // per chromatogram
    // Audit entries added to the trail beyond those the run itself writes
    // (a benchmark's long audit trail): the reviewer's look at each
    // sample's results in turn, a second apart.
    int extraAuditEntries = 0;
};

// A sentence naming the first option out of range, or "" when all are usable.
std::string ValidateOptions(const GeneratorOptions& options);

// Writes the dataset to path through an atomic replacement; false with error set.
bool GenerateDatasetFile(const GeneratorOptions& options, const std::string& path,
                         std::string& error);

// The dataset text, for small datasets and tests.
bool GenerateDatasetText(const GeneratorOptions& options, std::string& text, std::string& error);

// Command line of qr_generate_dataset: --seed N --groups G --samples S
// --compounds C --traces T --points P --audit A -o FILE. False with error set on a
// bad or missing argument.
bool ParseGeneratorArguments(const std::vector<std::string>& args, GeneratorOptions& options,
                             std::string& outputPath, std::string& error);

extern const char* const kGeneratorUsage;

} // namespace qr::demo
