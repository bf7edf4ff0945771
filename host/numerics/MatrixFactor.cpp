/*
 * Compares responses in matrix with the mean response in solvent, once for the means and once per
 * matrix sample. ratio carries a missing or zero divisor through as an absent value, so a gap in
 * one factor reaches those derived from it without stopping the rest. The solvent statistics have
 * to come first, since the per-lot loop divides by their means.
 */
#include "host/numerics/MatrixFactor.h"

namespace qr::numerics {

namespace {

std::optional<double> ratio(std::optional<double> numerator, std::optional<double> denominator) {
    if (!numerator || !denominator || *denominator == 0) {
        return std::nullopt;
    }
    return *numerator / *denominator;
}

std::vector<double> present(const std::vector<std::optional<double>>& values) {
    std::vector<double> out;
    for (const auto& v : values) {
        if (v) {
            out.push_back(*v);
        }
    }
    return out;
}

} // namespace

MatrixFactorResult ComputeMatrixFactors(const std::vector<MatrixResponse>& solvent,
                                        const std::vector<MatrixResponse>& matrix,
                                        bool usesInternalStandard) {
    MatrixFactorResult result;
    result.usesInternalStandard = usesInternalStandard;
    std::vector<double> values;
    auto statsOf = [&](const std::vector<MatrixResponse>& samples, bool internalStandard) {
        values.clear();
        for (const auto& s : samples) {
            values.push_back(internalStandard ? s.internalStandard : s.analyte);
        }
        return ComputeReplicateStatistics(values);
    };
    result.solventAnalyte = statsOf(solvent, false);
    result.matrixAnalyte = statsOf(matrix, false);
    result.matrixFactor = ratio(result.matrixAnalyte.mean, result.solventAnalyte.mean);
    if (usesInternalStandard) {
        result.solventInternalStandard = statsOf(solvent, true);
        result.matrixInternalStandard = statsOf(matrix, true);
        result.internalStandardFactor =
            ratio(result.matrixInternalStandard.mean, result.solventInternalStandard.mean);
        // Matrix and solvent means of 80 and 100 give 0.8; internal standard means of 45 and 50
        // give 0.9; the normalised factor is then about 0.889.
        result.normalisedFactor = ratio(result.matrixFactor, result.internalStandardFactor);
    }
    for (const auto& m : matrix) {
        const auto lot = ratio(m.analyte, result.solventAnalyte.mean);
        result.lotFactors.push_back(lot);
        if (usesInternalStandard) {
            const auto lotIS = ratio(m.internalStandard, result.solventInternalStandard.mean);
            result.lotInternalStandardFactors.push_back(lotIS);
            result.lotNormalisedFactors.push_back(ratio(lot, lotIS));
        }
    }
    // Absent lots are left out, not counted as 0. The mean of per-lot ratios can differ from
    // normalisedFactor, a ratio of means: with solvent means of 100, lots of 50/50 and 100/200
    // average 0.75 here, but 0.6 there.
    result.reportedFactors = ComputeReplicateStatistics(
        present(usesInternalStandard ? result.lotNormalisedFactors : result.lotFactors));
    return result;
}

} // namespace qr::numerics
