/*
 * Fits response against concentration by weighted least squares and reads concentrations back off
 * the curve. FitCalibration filters the points, checks that enough distinct concentrations remain,
 * assigns the weights, calls solveLeastSquares and unpacks its coefficients, from which r² is
 * computed. Concentration inverts the curve that Response evaluates, and CalibrationResiduals puts
 * the standards back through that inversion. A failure travels in the returned fit's status and
 * message, with the coefficients set to 0, so the status has to be checked first.
 */
#include "host/numerics/Calibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace qr::numerics {

namespace {

constexpr int kMaxCoefficients = 3;

struct WeightedPoint {
    double x;
    double y;
    double w;
};

int coefficientCount(const FitOptions& options) {
    const int terms = options.type == FitType::Quadratic ? 3 : 2;
    return options.origin == OriginMode::Force ? terms - 1 : terms;
}

const char* fitName(const FitOptions& options) {
    return options.type == FitType::Quadratic ? "quadratic" : "linear";
}

// A concentration of 0 (a blank, the added origin) would get an infinite
// weight under 1/x or 1/x²; it takes the weight of the lowest standard instead.
double weightOf(double x, Weighting weighting, double lowestPositive) {
    if (weighting == Weighting::None) {
        return 1.0;
    }
    // Negative concentrations take the lowest standard's weight too. With points at 0, 2 and 10
    // under 1/x² the weights are 0.25, 0.25 and 0.01.
    const double base = x > 0 ? x : lowestPositive;
    if (!(base > 0)) {
        return 1.0;
    }
    return weighting == Weighting::InverseX ? 1.0 / base : 1.0 / (base * base);
}

// Solves the weighted least-squares problem by Householder QR of the
// √w-scaled design matrix, with x scaled to [−1, 1] so that a quadratic's
// columns stay well conditioned. Returns false when the columns are
// dependent.
bool solveLeastSquares(const std::vector<WeightedPoint>& points, bool intercept, int count,
                       std::array<double, kMaxCoefficients>& beta) {
    double scale = 0;
    for (const auto& p : points) {
        scale = std::max(scale, std::fabs(p.x));
    }
    if (scale == 0) {
        scale = 1;
    }
    const size_t n = points.size();
    std::vector<std::array<double, kMaxCoefficients>> design(n);
    std::vector<double> rhs(n);
    for (size_t i = 0; i < n; ++i) {
        // Scaling a row and its response by √w makes the plain sum of squares equal to the sum of
        // w·r², so the steps below need no weights. Without an intercept the columns start at x
        // instead of 1.
        const double root = std::sqrt(points[i].w);
        const double xs = points[i].x / scale;
        double power = intercept ? 1.0 : xs;
        for (int k = 0; k < count; ++k) {
            design[i][k] = root * power;
            power *= xs;
        }
        rhs[i] = root * points[i].y;
    }
    std::array<double, kMaxCoefficients> diagonal{};
    for (int k = 0; k < count; ++k) {
        double norm = 0;
        double columnScale = 0;
        // Rows above k already hold finished entries of the triangle, so the norm leaves them out.
        // A remainder tiny beside the whole column means the column depends on the earlier ones,
        // and dividing by it would only magnify rounding noise.
        for (size_t i = k; i < n; ++i) {
            norm += design[i][k] * design[i][k];
        }
        for (size_t i = 0; i < n; ++i) {
            columnScale = std::max(columnScale, std::fabs(design[i][k]));
        }
        norm = std::sqrt(norm);
        if (norm <= 1e-12 * columnScale * std::sqrt(static_cast<double>(n)) || norm == 0) {
            return false;
        }
        // alpha takes the sign opposite to the pivot so that v[0] grows instead of cancelling. For
        // a column (3, 4), alpha is −5, v is (8, 4) and vv is 80; the reflection subtracts 1·v and
        // leaves (−5, 0).
        const double alpha = design[k][k] > 0 ? -norm : norm;
        std::vector<double> v(n - k);
        for (size_t i = k; i < n; ++i) {
            v[i - k] = design[i][k];
        }
        v[0] -= alpha;
        double vv = 0;
        for (double e : v) {
            vv += e * e;
        }
        auto reflect = [&](auto&& get) {
            double dot = 0;
            for (size_t i = k; i < n; ++i) {
                dot += v[i - k] * get(i);
            }
            const double f = 2 * dot / vv;
            for (size_t i = k; i < n; ++i) {
                get(i) -= f * v[i - k];
            }
        };
        for (int j = k; j < count; ++j) {
            reflect([&](size_t i) -> double& { return design[i][j]; });
        }
        // The responses go through the same reflections, so Q need not be stored.
        reflect([&](size_t i) -> double& { return rhs[i]; });
        diagonal[k] = design[k][k];
    }
    for (int k = count - 1; k >= 0; --k) {
        double sum = rhs[k];
        for (int j = k + 1; j < count; ++j) {
            sum -= design[k][j] * beta[j];
        }
        beta[k] = sum / diagonal[k];
    }
    // The solution is in terms of x / scale, so the coefficient of the nth power is divided by
    // scale to the nth: with a largest x of 100, a scaled slope of 2 becomes 0.02. Without an
    // intercept the first coefficient already belongs to x.
    double power = intercept ? 1.0 : scale;
    for (int k = 0; k < count; ++k) {
        beta[k] /= power;
        power *= scale;
    }
    return true;
}

std::optional<double> weightedRSquared(const std::vector<WeightedPoint>& points,
                                       const CalibrationFit& fit) {
    // Compared exactly before the mean is formed, because rounding in the mean could leave equal
    // responses a tiny nonzero total and make r² a ratio of noise.
    const bool constant = std::all_of(points.begin(), points.end(),
                                      [&](const WeightedPoint& p) { return p.y == points[0].y; });
    if (constant) {
        return std::nullopt;
    }
    double sw = 0;
    double swy = 0;
    for (const auto& p : points) {
        sw += p.w;
        swy += p.w * p.y;
    }
    const double mean = swy / sw;
    double residual = 0;
    double total = 0;
    for (const auto& p : points) {
        const double r = p.y - fit.Response(p.x);
        residual += p.w * r * r;
        total += p.w * (p.y - mean) * (p.y - mean);
    }
    if (total == 0) {
        return std::nullopt;
    }
    // The total is taken about the weighted mean even when the curve is forced through the origin,
    // so a forced curve that fits worse than the mean gives a negative r².
    return 1.0 - residual / total;
}

CalibrationFit failed(CalibrationFit fit, FitStatus status, std::string message) {
    fit.status = status;
    fit.message = std::move(message);
    fit.a = fit.b = fit.c = 0;
    fit.rSquared.reset();
    return fit;
}

} // namespace

double CalibrationFit::Response(double concentration) const {
    return a + concentration * (b + concentration * c);
}

bool CalibrationFit::IsMonotonic() const {
    if (!IsValid() || c == 0) {
        return true;
    }
    const double vertex = Vertex();
    return !(vertex > minConcentration && vertex < maxConcentration);
}

std::optional<double> CalibrationFit::Concentration(double response) const {
    if (!IsValid()) {
        return std::nullopt;
    }
    if (c == 0) {
        if (b == 0) {
            return std::nullopt;
        }
        return (response - a) / b;
    }
    // c·x² + b·x + (a − response) = 0, both roots without cancellation.
    const double k = a - response;
    const double discriminant = b * b - 4 * c * k;
    if (discriminant < 0) {
        return std::nullopt;
    }
    // q adds two numbers of the same sign, which avoids cancellation when b² is much larger than
    // 4ck; the second root follows from the product of the roots, k / c. For x² − 3x + 2 = 0, q is
    // 2 and the roots are 2 and 1.
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    // With b and k both 0 the double root is 0, and k / q below would be 0 / 0.
    if (q == 0) {
        return 0.0;
    }
    const double r1 = q / c;
    const double r2 = k / q;
    // The curve is monotonic on each side of its vertex; the calibrated
    // range lies on one side, and that side's root is the answer.
    const double vertex = Vertex();
    const double middle = 0.5 * (minConcentration + maxConcentration);
    return middle >= vertex ? std::max(r1, r2) : std::min(r1, r2);
}

CalibrationFit FitCalibration(const std::vector<CalibrationPoint>& points,
                              const FitOptions& options) {
    CalibrationFit fit;
    fit.options = options;
    std::vector<WeightedPoint> used;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        // Skipped before the finite check, so an excluded point with a NaN response does not fail
        // the fit.
        if (p.excluded) {
            continue;
        }
        if (!std::isfinite(p.concentration) || !std::isfinite(p.response)) {
            return failed(fit, FitStatus::InvalidPoint,
                          "Calibration point " + std::to_string(i + 1) +
                              " has a concentration or response that is not a number");
        }
        used.push_back({p.concentration, p.response, 1.0});
    }
    const int count = coefficientCount(options);
    const bool intercept = options.origin != OriginMode::Force;
    std::set<double> distinct;
    double lowestPositive = std::numeric_limits<double>::infinity();
    for (const auto& p : used) {
        // Through the origin, a point at x = 0 carries no information.
        if (intercept || p.x != 0) {
            distinct.insert(p.x);
        }
        if (p.x > 0) {
            lowestPositive = std::min(lowestPositive, p.x);
        }
    }
    // The added origin is not a measured standard: counted, one standard
    // and the origin would make a line with no degrees of freedom and an r²
    // of 1 that says nothing.
    if (options.origin == OriginMode::Include) {
        used.push_back({0.0, 0.0, 1.0});
    }
    fit.pointsUsed = static_cast<int>(used.size());
    fit.degreesOfFreedom = fit.pointsUsed - count;
    // Replicates at one concentration count once: three points at 10 are too few for a line with
    // an intercept. Passing this check also gives the solver at least as many rows as columns,
    // which its reflections rely on.
    if (static_cast<int>(distinct.size()) < count) {
        return failed(fit, FitStatus::NotEnoughPoints,
                      std::string("Not enough points for a ") + fitName(options) +
                          " fit: " + std::to_string(distinct.size()) + " distinct concentration" +
                          (distinct.size() == 1 ? "" : "s") + ", " + std::to_string(count) +
                          " needed");
    }
    fit.minConcentration = std::numeric_limits<double>::infinity();
    fit.maxConcentration = -std::numeric_limits<double>::infinity();
    for (auto& p : used) {
        p.w = weightOf(p.x, options.weighting, lowestPositive);
        fit.minConcentration = std::min(fit.minConcentration, p.x);
        fit.maxConcentration = std::max(fit.maxConcentration, p.x);
    }
    std::array<double, kMaxCoefficients> beta{};
    if (!solveLeastSquares(used, intercept, count, beta)) {
        return failed(fit, FitStatus::NotEnoughPoints,
                      std::string("Not enough points for a ") + fitName(options) +
                          " fit: the concentrations do not determine the curve");
    }
    // beta holds only the fitted terms, lowest power first, so under Force beta[0] is the slope
    // and not the intercept.
    int k = 0;
    fit.a = intercept ? beta[k++] : 0.0;
    fit.b = beta[k++];
    fit.c = options.type == FitType::Quadratic ? beta[k] : 0.0;
    fit.status = FitStatus::Ok;
    fit.rSquared = weightedRSquared(used, fit);
    return fit;
}

std::vector<Residual> CalibrationResiduals(const CalibrationFit& fit,
                                           const std::vector<CalibrationPoint>& points) {
    std::vector<Residual> residuals;
    residuals.reserve(points.size());
    for (const auto& p : points) {
        Residual r;
        r.expected = p.concentration;
        r.excluded = p.excluded;
        // FitCalibration does not check excluded points, so a non-finite response can still arrive
        // here.
        if (fit.IsValid() && std::isfinite(p.response)) {
            r.calculated = fit.Concentration(p.response);
        }
        if (r.calculated && p.concentration != 0 && std::isfinite(p.concentration)) {
            r.deviationPercent = (*r.calculated - p.concentration) / p.concentration * 100.0;
        }
        residuals.push_back(r);
    }
    return residuals;
}

} // namespace qr::numerics
