// Calibration curves: weighted least-squares fits of response against
// concentration, their evaluation both ways and the residuals of the
// standards. The formulas and the choices at the edges (zero concentrations
// under weighting, which quadratic root is taken, when r² is undefined) are
// written down in docs/quantitation.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qr::numerics {

enum class FitType {
    Linear,    // y = a + b·x
    Quadratic, // y = a + b·x + c·x²
};

enum class OriginMode {
    Free,    // the intercept a is fitted
    Force,   // the curve goes through the origin: a = 0
    Include, // a is fitted and (0, 0) is added to the points
};

// Weights of the points; x is the concentration.
enum class Weighting {
    None,
    InverseX,        // 1/x
    InverseXSquared, // 1/x²
};

struct FitOptions {
    FitType type = FitType::Linear;
    OriginMode origin = OriginMode::Free;
    Weighting weighting = Weighting::None;
};

struct CalibrationPoint {
    double concentration = 0;
    double response = 0;
    bool excluded = false; // kept in the residuals, left out of the fit
};

enum class FitStatus {
    Ok,
    NotEnoughPoints, // fewer usable points (or distinct concentrations) than coefficients
    InvalidPoint,    // a used point has a concentration or response that is not finite
};

struct CalibrationFit {
    FitStatus status = FitStatus::NotEnoughPoints;
    std::string message; // a sentence for the user when status is not Ok
    FitOptions options;

    double a = 0; // intercept
    double b = 0; // slope (linear term)
    double c = 0; // quadratic term, 0 for linear fits

    // Weighted coefficient of determination; absent when the responses do not
    // vary (every weighted response equals the weighted mean).
    std::optional<double> rSquared;
    int pointsUsed = 0;       // including the added origin point
    int degreesOfFreedom = 0; // pointsUsed − number of fitted coefficients

    // Concentration range of the points used, the origin point included.
    double minConcentration = 0;
    double maxConcentration = 0;

    bool IsValid() const { return status == FitStatus::Ok; }

    // False for a valid quadratic whose vertex lies strictly inside the
    // range of the points used: responses near the top of the range then
    // have two roots inside it, and Concentration may take the wrong one.
    bool IsMonotonic() const;
    double Vertex() const { return c != 0 ? -b / (2 * c) : 0; } // quadratics only

    // Response the curve gives at a concentration.
    double Response(double concentration) const;

    // Concentration for a response; absent when the curve never reaches it
    // (quadratic without a real root, or a flat line). Quadratics take the
    // root on the calibrated range's side of the vertex.
    std::optional<double> Concentration(double response) const;
};

// Fits the points that are not excluded. Never returns NaN coefficients:
// a fit that cannot be made has a status other than Ok and a message.
CalibrationFit FitCalibration(const std::vector<CalibrationPoint>& points,
                              const FitOptions& options);

struct Residual {
    double expected = 0;                    // the point's concentration
    std::optional<double> calculated;       // concentration back-calculated from its response
    std::optional<double> deviationPercent; // (calculated − expected) / expected × 100
    bool excluded = false;
};

// One residual per point, in the points' order, excluded points included.
// Every value is absent when the fit is not valid; the deviation is absent
// for an expected concentration of 0.
std::vector<Residual> CalibrationResiduals(const CalibrationFit& fit,
                                           const std::vector<CalibrationPoint>& points);

} // namespace qr::numerics
