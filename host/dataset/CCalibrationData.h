// One compound of a calibration: its points, the fitted curve, residuals and
// description. The fit is made when the record is filled and again when QC
// points are appended (QC points are shown but never fitted).
#pragma once

#include "host/dataset/DatasetModel.h"
#include "host/numerics/Calibration.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <vector>

class CCalibrationData : public CObject {
public:
    struct Point {
        double x = 0; // concentration
        double y = 0; // response
        CString level;
        int sampleID = 0;
        bool excluded = false;
        bool qc = false;
    };

    int GetCalibrationID() const { return m_nCalibrationID; }
    int GetCompoundID() const { return m_nCompoundID; }
    CString GetName() const { return m_strName; }
    // Lines separated by line feeds: the stored text, or one made from the fit.
    CString GetDescription() const;
    bool IsHeightResponse() const { return m_bHeight; }

    int GetNumberOfPoints() const { return static_cast<int>(m_points.size()); }
    const Point& GetPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }
    int GetNumberOfQCPoints() const;
    void AddQCPoint(double expected, double response, const CString& level, int sampleID);

    const qr::numerics::FitOptions& GetFitOptions() const { return m_fit.options; }
    const qr::numerics::CalibrationFit& GetFit() const { return m_fit; }
    // Residual of each point in point order (QC points included).
    const std::vector<qr::numerics::Residual>& GetResiduals() const { return m_residuals; }

    void Assign(const qr::dataset::CalibrationCompound& compound, int calibrationId);

private:
    void refit();

    int m_nCalibrationID = 0;
    int m_nCompoundID = 0;
    CString m_strName;
    bool m_bHeight = false;
    bool m_bHasDescription = false;
    CString m_strDescription;
    qr::numerics::FitOptions m_options;
    std::vector<Point> m_points;
    qr::numerics::CalibrationFit m_fit;
    std::vector<qr::numerics::Residual> m_residuals;
};
