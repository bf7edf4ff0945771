// Matrix factors of one analyte: how much a sample matrix suppresses or
// enhances the response compared with the same amount in clean solvent.
// Each matrix sample (one matrix lot) gives a factor against the mean
// solvent response; with an internal standard the analyte's factor is
// divided by the internal standard's. Formulas: docs/quantitation.md.
#pragma once

#include "host/numerics/Statistics.h"

#include <optional>
#include <vector>

namespace qr::numerics {

// Responses of one sample: the analyte's and its internal standard's (the
// latter ignored when the factor does not use an internal standard).
struct MatrixResponse {
    double analyte = 0;
    double internalStandard = 0;
};

struct MatrixFactorResult {
    bool usesInternalStandard = false;

    // Responses of the solvent and the matrix samples.
    ReplicateStatistics solventAnalyte;
    ReplicateStatistics solventInternalStandard;
    ReplicateStatistics matrixAnalyte;
    ReplicateStatistics matrixInternalStandard;

    // Per matrix sample, in input order; absent where a divisor is 0 or missing.
    std::vector<std::optional<double>> lotFactors;                 // analyte MF
    std::vector<std::optional<double>> lotInternalStandardFactors; // IS MF
    std::vector<std::optional<double>> lotNormalisedFactors;       // analyte MF / IS MF

    // Across the lots: the analyte MF (mean matrix ÷ mean solvent response),
    // and the statistics of the per-lot factors the report judges by (the
    // IS-normalised ones with an internal standard, else the analyte ones).
    std::optional<double> matrixFactor;
    std::optional<double> internalStandardFactor;
    std::optional<double> normalisedFactor;
    ReplicateStatistics reportedFactors;
};

MatrixFactorResult ComputeMatrixFactors(const std::vector<MatrixResponse>& solvent,
                                        const std::vector<MatrixResponse>& matrix,
                                        bool usesInternalStandard);

} // namespace qr::numerics
