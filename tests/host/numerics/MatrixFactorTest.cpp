/*
 * Checks matrix factors, the mean response in matrix divided by the mean response in solvent, with
 * and without correction by an internal standard. The same solvent and matrix sets serve the
 * tests, which vary the internal standard flag or replace one set with an empty, zero or
 * incomplete one. Factors whose divisor is missing or zero are expected to be absent.
 */
#include "host/numerics/MatrixFactor.h"

#include <gtest/gtest.h>

namespace qr::numerics {
namespace {

// Solvent means: analyte 100, internal standard 50. The lots suppress
// analyte and internal standard alike, so the normalised factors are 1.
const std::vector<MatrixResponse> kSolvent = {{100, 50}, {110, 48}, {90, 52}};
// Each entry is one lot. The first gives 80/100 = 0.8 for the analyte and 40/50 = 0.8 for the
// internal standard, hence 0.8/0.8 = 1.
const std::vector<MatrixResponse> kMatrix = {{80, 40}, {90, 45}, {70, 35}};

TEST(MatrixFactor, AnalyteFactorsWithoutInternalStandard) {
    const auto r = ComputeMatrixFactors(kSolvent, kMatrix, false);
    EXPECT_NEAR(*r.matrixFactor, 0.8, 1e-12);
    // ASSERT, because indexing a shorter list below would be undefined.
    ASSERT_EQ(r.lotFactors.size(), 3u);
    EXPECT_NEAR(*r.lotFactors[1], 0.9, 1e-12);
    EXPECT_TRUE(r.lotNormalisedFactors.empty());
    EXPECT_FALSE(r.normalisedFactor);
    // Lot factors 0.8, 0.9, 0.7: SD 0.1, %RSD 12.5.
    EXPECT_EQ(r.reportedFactors.n, 3);
    EXPECT_NEAR(*r.reportedFactors.mean, 0.8, 1e-12);
    EXPECT_NEAR(*r.reportedFactors.rsdPercent, 12.5, 1e-10);
    EXPECT_NEAR(*r.solventAnalyte.rsdPercent, 10.0, 1e-10);
}

TEST(MatrixFactor, InternalStandardNormalisesTheSuppression) {
    const auto r = ComputeMatrixFactors(kSolvent, kMatrix, true);
    EXPECT_NEAR(*r.matrixFactor, 0.8, 1e-12);
    EXPECT_NEAR(*r.internalStandardFactor, 0.8, 1e-12);
    EXPECT_NEAR(*r.normalisedFactor, 1.0, 1e-12);
    ASSERT_EQ(r.lotNormalisedFactors.size(), 3u);
    EXPECT_NEAR(*r.lotInternalStandardFactors[2], 0.7, 1e-12);
    // With an internal standard the reported statistics describe the normalised factors, here all
    // 1, and no longer the analyte factors.
    EXPECT_NEAR(*r.reportedFactors.mean, 1.0, 1e-12);
    EXPECT_NEAR(*r.reportedFactors.sd, 0.0, 1e-12);
}

TEST(MatrixFactor, ZeroOrMissingDivisorsGiveAbsentFactors) {
    const auto noSolvent = ComputeMatrixFactors({}, kMatrix, true);
    EXPECT_FALSE(noSolvent.matrixFactor);
    // The list still has an entry per lot, so positions keep matching the input.
    EXPECT_FALSE(noSolvent.lotFactors[0]);
    EXPECT_EQ(noSolvent.reportedFactors.n, 0);

    const auto zeroSolvent = ComputeMatrixFactors({{0, 0}}, kMatrix, false);
    EXPECT_FALSE(zeroSolvent.matrixFactor);

    // A lot whose internal standard is missing drops out of the normalised statistics only.
    const auto lostIS = ComputeMatrixFactors(kSolvent, {{80, 40}, {90, 0}, {70, 35}}, true);
    EXPECT_TRUE(lostIS.lotFactors[1]);
    EXPECT_FALSE(lostIS.lotNormalisedFactors[1]);
    // The second lot keeps its place in the list but is not counted.
    EXPECT_EQ(lostIS.reportedFactors.n, 2);

    const auto noMatrix = ComputeMatrixFactors(kSolvent, {}, false);
    EXPECT_FALSE(noMatrix.matrixFactor);
    // Solvent statistics do not depend on matrix lots being present.
    EXPECT_TRUE(noMatrix.solventAnalyte.mean);
}

} // namespace
} // namespace qr::numerics
