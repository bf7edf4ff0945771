// The calibration chart: graph 1 is the response curve (standards, excluded
// standards and QC points each in their own marker, the fitted curve, the
// equation and r² in the header), graph 2 the residuals (% deviation of the
// back-calculated concentrations against concentration, with a zero line).
// Sections enable one graph at a time and print each into its own cell.
// docs/charts.md shows the chart and lists its texts.
#pragma once

#include "host/dataset/CCalibrationData.h"
#include "host/graph/CGraphCtrl.h"

#include <vector>

namespace qr::quan {

// The calibration as both graphs read it, and the horizontal placement of
// concentrations: the concentration itself, or, by levels, the standards'
// distinct concentrations at equal spacing (1, 2, 3, ...) with linear
// interpolation between them and beyond the ends.
class CalibrationPlot {
public:
    void Assign(const CCalibrationData& data);
    void Clear();
    bool HasData() const { return m_bHasData; }
    const CCalibrationData& Data() const { return m_data; }

    void SetByLevels(bool byLevels) { m_bByLevels = byLevels; }
    // By levels needs two distinct standard concentrations; with fewer the
    // axis stays in concentration.
    bool IsByLevels() const { return m_bByLevels && m_levels.size() >= 2; }
    const std::vector<double>& Levels() const { return m_levels; }
    double Position(double concentration) const;
    double ConcentrationAt(double position) const;

    void SetUnits(const CString& units) { m_strUnits = units; }
    CString HorizontalTitle() const;

    // "y = 1523 x + 56.7", "y = 2.5e-05 x² + 1523 x - 56.7" (4 significant
    // digits); the fit's message when it could not be made.
    CString EquationText() const;
    // "r² = 0.9987", or "r² not defined" when the responses do not vary.
    CString RSquaredText() const;
    // "Linear, origin excluded, weighting 1/x, area".
    CString FitText() const;

private:
    CCalibrationData m_data;
    bool m_bHasData = false;
    bool m_bByLevels = false;
    std::vector<double> m_levels;
    CString m_strUnits;
};

// Graph 1: response against concentration.
class CalibrationCurveGraph : public CGraph {
public:
    explicit CalibrationCurveGraph(const CalibrationPlot& plot);
    bool GetHorizontalExtent(qr::graph::Range& extent) const override;
    bool GetVerticalExtent(const qr::graph::Range& horizontal,
                           qr::graph::Range& extent) const override;
    std::vector<CString> GetHeaderLines() const override;

protected:
    void DrawData(const qr::graph::PrintContext& context,
                  const qr::graph::PlotFrame& frame) const override;

private:
    // The curve's response at a horizontal position of the plot.
    double curveAt(double position) const;

    const CalibrationPlot& m_plot;
};

// Graph 2: % deviation against concentration.
class CalibrationResidualGraph : public CGraph {
public:
    explicit CalibrationResidualGraph(const CalibrationPlot& plot);
    bool GetHorizontalExtent(qr::graph::Range& extent) const override;
    bool GetVerticalExtent(const qr::graph::Range& horizontal,
                           qr::graph::Range& extent) const override;
    std::vector<CString> GetHeaderLines() const override;

protected:
    void DrawData(const qr::graph::PrintContext& context,
                  const qr::graph::PlotFrame& frame) const override;

private:
    const CalibrationPlot& m_plot;
};

} // namespace qr::quan

class CQuanCalibrationCtrl : public CGraphCtrl {
public:
    enum { ResponseGraphID = 1, ResidualGraphID = 2 };

    CQuanCalibrationCtrl();

    // Copies the compound's calibration (points, fit, residuals). With
    // bAutoScale the ranges are worked out at once.
    BOOL SetCalibration(const CCalibrationData& data, int calibrationID, int compoundID,
                        BOOL bAutoScale = TRUE);
    bool HasCalibration() const { return m_plot.HasData(); }
    int GetCalibrationID() const { return m_nCalibrationID; }
    int GetCompoundID() const { return m_nCompoundID; }

    // 1: the horizontal axis places the standards by level, at equal
    // spacing, labelled with their concentrations; 0: by concentration.
    void SetDisplayRFHorizontalPoints(int byPoints);
    int GetDisplayRFHorizontalPoints() const { return m_nByPoints; }
    // Units of the concentration axis ("ng/mL").
    void SetConcentrationText(const CString& units);

    CString GetEquationText() const { return m_plot.EquationText(); }
    CString GetRSquaredText() const { return m_plot.RSquaredText(); }

    // Also places the level ticks of the horizontal axes when by points.
    void AutoRange(bool bRedraw) override;

private:
    void updateAxisTitles();

    qr::quan::CalibrationPlot m_plot;
    int m_nCalibrationID = 0;
    int m_nCompoundID = 0;
    int m_nByPoints = 0;
};
