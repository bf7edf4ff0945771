/*
 * Holds one compound's calibration points and keeps the curve and residuals in step with them.
 * Assign replaces the whole record and AddQCPoint appends to it; both end in refit, which
 * recomputes the curve and the residuals from the full point list. GetDescription formats what the
 * last refit left, unless the compound brought its own text.
 */
#include "host/dataset/CCalibrationData.h"

#include "host/numerics/CalibrationText.h"

int CCalibrationData::GetNumberOfQCPoints() const {
    int n = 0;
    for (const auto& p : m_points) {
        n += p.qc ? 1 : 0;
    }
    return n;
}

void CCalibrationData::AddQCPoint(double expected, double response, const CString& level,
                                  int sampleID) {
    Point p;
    p.x = expected;
    p.y = response;
    p.level = level;
    p.sampleID = sampleID;
    p.qc = true;
    m_points.push_back(p);
    // The new point needs a residual of its own, though as a QC point it leaves the curve as it
    // was.
    refit();
}

void CCalibrationData::Assign(const qr::dataset::CalibrationCompound& compound, int calibrationId) {
    m_nCalibrationID = calibrationId;
    m_nCompoundID = compound.id;
    m_strName = compound.name;
    m_bHeight = compound.heightResponse;
    // Presence is kept apart from the text, so a stored but empty description is returned as empty
    // rather than replaced by a generated one.
    m_bHasDescription = compound.description.has_value();
    m_strDescription = compound.description.value_or("");
    m_options = compound.fit;
    m_points.clear();
    for (const auto& cp : compound.points) {
        Point p;
        p.x = cp.x;
        p.y = cp.y;
        p.level = cp.level;
        p.sampleID = cp.sample;
        p.excluded = cp.excluded;
        m_points.push_back(p);
    }
    refit();
}

void CCalibrationData::refit() {
    std::vector<qr::numerics::CalibrationPoint> points;
    points.reserve(m_points.size());
    for (const auto& p : m_points) {
        // QC points are passed as excluded instead of being left out, so residual i still belongs
        // to point i.
        points.push_back({p.x, p.y, p.excluded || p.qc});
    }
    m_fit = qr::numerics::FitCalibration(points, m_options);
    m_residuals = qr::numerics::CalibrationResiduals(m_fit, points);
}

CString CCalibrationData::GetDescription() const {
    if (m_bHasDescription) {
        return m_strDescription;
    }
    // A compound without a calibration (an internal standard) has no curve
    // to describe.
    if (m_nCompoundID == 0) {
        return CString();
    }
    using namespace qr::numerics;
    CString text;
    text.Format("Compound: %s\n", m_strName.GetString());
    // Indexed by the numeric values of the enums, so the order here must follow their
    // declarations.
    static const char* const kOrigin[] = {"Exclude", "Force", "Include"};
    static const char* const kWeight[] = {"None", "1/x", "1/x^2"};
    // The S/N definition differs between labs and pharmacopoeias by a
    // factor of about 2.8, so the page says which one its column uses.
    text.AppendFormat("Curve type: %s, Origin: %s, Weighting: %s, Response: %s, "
                      "S/N: height / noise SD\n",
                      m_options.type == FitType::Quadratic ? "Quadratic" : "Linear",
                      kOrigin[static_cast<int>(m_options.origin)],
                      kWeight[static_cast<int>(m_options.weighting)],
                      m_bHeight ? "Height" : "Area");
    // Without a valid fit the text ends with the reason, since there is no curve to print.
    if (!m_fit.IsValid()) {
        text.AppendFormat("%s", m_fit.message.c_str());
        return text;
    }
    text.AppendFormat("Response = %s\n", FormatEquationTerms(m_fit, " * x", " * x^2").c_str());
    if (!m_fit.IsMonotonic()) {
        text.AppendFormat("Warning: %s\n", FormatNotMonotonic(m_fit).c_str());
    }
    if (m_fit.rSquared) {
        text.AppendFormat("Coefficient of Determination: R^2 = %s",
                          FormatRSquared(*m_fit.rSquared).c_str());
    } else {
        text.AppendFormat("Coefficient of Determination: R^2 not defined");
    }
    return text;
}
