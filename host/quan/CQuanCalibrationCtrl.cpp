/*
 * Draws a compound's calibration as two graphs over one shared CalibrationPlot: the response curve
 * and the percent deviations. SetCalibration copies the data into the plot, and both graphs read
 * it by reference whenever they are asked for extents, headers or drawing. Position and
 * ConcentrationAt convert between concentrations and horizontal positions, so points, curve and
 * residuals agree in either axis mode. AutoRange sets ticks and range rules to suit the mode
 * before the base class works out the ranges, so it has to run again after a change of mode or
 * data.
 */
#include "host/quan/CQuanCalibrationCtrl.h"

#include "host/graph/ChartText.h"
#include "host/graph/GraphScale.h"
#include "host/numerics/CalibrationText.h"

#include <algorithm>
#include <cmath>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;
using qr::numerics::FitType;
using qr::numerics::FormatSignificant;
using qr::numerics::Weighting;

namespace qr::quan {

namespace {

constexpr unsigned char kSuperscriptTwo = 0xB2;
// Number of steps, so the loops visit 401 positions. The vertical extent and the drawing share it,
// so that the range covers the curve as drawn.
constexpr int kCurveSamples = 400;

// Widens the range to include v. While found is false the old content of r is ignored, so callers
// may pass an unset range; NaN and infinities change nothing. Starting with 3 and then adding 1
// gives 3..3 and then 1..3.
void extend(Range& r, bool& found, double v) {
    if (!std::isfinite(v)) {
        return;
    }
    r = found ? Range{std::min(r.low, v), std::max(r.high, v)} : Range{v, v};
    found = true;
}

} // namespace

// The levels are the distinct finite concentrations of the standards. Excluded standards count as
// well, QC points don't. Sorting first lets unique remove all repeats, and Position relies on
// both: it searches by order and divides by the gap between neighbours, which must not be 0.
void CalibrationPlot::Assign(const CCalibrationData& data) {
    m_data = data;
    m_bHasData = true;
    m_levels.clear();
    for (int i = 0; i < data.GetNumberOfPoints(); ++i) {
        const auto& p = data.GetPoint(i);
        if (!p.qc && std::isfinite(p.x)) {
            m_levels.push_back(p.x);
        }
    }
    std::sort(m_levels.begin(), m_levels.end());
    m_levels.erase(std::unique(m_levels.begin(), m_levels.end()), m_levels.end());
}

// The by-level setting and the units are kept, as they belong to the display and not to the
// calibration.
void CalibrationPlot::Clear() {
    m_data = CCalibrationData();
    m_bHasData = false;
    m_levels.clear();
}

// With levels 1, 5 and 10, concentration 7.5 lies halfway between the second and third, giving
// position 2.5. Concentration 0 lies a quarter of the first gap below level 1, giving 0.75.
double CalibrationPlot::Position(double concentration) const {
    if (!IsByLevels()) {
        return concentration;
    }
    // Level i (from 0) sits at position i + 1; the end segments extend outwards.
    const auto& l = m_levels;
    size_t i = std::upper_bound(l.begin(), l.end(), concentration) - l.begin();
    // Keeps i - 1 and i valid indexes. Below the first level the first segment is used; at or
    // above the last level the last one, so 10 in the example gives 2 + 1 = 3.
    i = std::clamp<size_t>(i, 1, l.size() - 1);
    const double t = (concentration - l[i - 1]) / (l[i] - l[i - 1]);
    return static_cast<double>(i) + t;
}

// Exact counterpart of Position, and the two must change together. With levels 1, 5 and 10,
// position 2.5 gives k = 1 and t = 0.5, so 5 + 0.5 * 5 = 7.5; position 0.75 gives k = 0 and t =
// -0.25, so 0.
double CalibrationPlot::ConcentrationAt(double position) const {
    if (!IsByLevels()) {
        return position;
    }
    const auto& l = m_levels;
    const double last = static_cast<double>(l.size() - 1);
    const double k = std::clamp(std::floor(position - 1), 0.0, last - 1);
    const auto i = static_cast<size_t>(k);
    const double t = position - 1 - k;
    return l[i] + t * (l[i + 1] - l[i]);
}

CString CalibrationPlot::HorizontalTitle() const {
    CString title("Concentration");
    if (!m_strUnits.IsEmpty()) {
        title.AppendFormat(" (%s)", m_strUnits.GetString());
    }
    // Tests the mode in effect, not the setting, so with a single level the title doesn't claim a
    // placement the axis doesn't use.
    if (IsByLevels()) {
        title += ", by level";
    }
    return title;
}

CString CalibrationPlot::EquationText() const {
    const auto& fit = m_data.GetFit();
    if (!fit.IsValid()) {
        return CString(fit.message.c_str());
    }
    const std::string square = " x" + qr::graph::LatinSymbol("", kSuperscriptTwo);
    return CString(("y = " + qr::numerics::FormatEquationTerms(fit, " x", square)).c_str());
}

CString CalibrationPlot::RSquaredText() const {
    const std::string r2 = std::string("r").append(qr::graph::LatinSymbol("", kSuperscriptTwo));
    const auto& fit = m_data.GetFit();
    CString text;
    if (!fit.IsValid() || !fit.rSquared) {
        text.Format("%s not defined", r2.c_str());
    } else {
        text.Format("%s = %s", r2.c_str(), qr::numerics::FormatRSquared(*fit.rSquared).c_str());
    }
    return text;
}

CString CalibrationPlot::FitText() const {
    const auto& o = m_data.GetFitOptions();
    // Indexed by the numeric value of the origin option, so the texts must stay in the order of
    // that enumeration.
    static const char* const kOrigin[] = {"origin excluded", "origin forced", "origin included"};
    CString text(o.type == FitType::Quadratic ? "Quadratic" : "Linear");
    text.AppendFormat(", %s", kOrigin[static_cast<int>(o.origin)]);
    if (o.weighting == Weighting::None) {
        text += ", no weighting";
    } else if (o.weighting == Weighting::InverseX) {
        text += ", weighting 1/x";
    } else {
        text.AppendFormat(", weighting 1/x%s", qr::graph::LatinSymbol("", kSuperscriptTwo).c_str());
    }
    text += m_data.IsHeightResponse() ? ", height" : ", area";
    return text;
}

// Both graphs place the same points.
namespace {

// Covers QC and excluded points as well as fitted standards, so every point with a finite position
// is in range. False when there is none, with the extent left untouched.
bool horizontalExtent(const CalibrationPlot& plot, Range& extent) {
    if (!plot.HasData()) {
        return false;
    }
    bool found = false;
    const auto& data = plot.Data();
    for (int i = 0; i < data.GetNumberOfPoints(); ++i) {
        extend(extent, found, plot.Position(data.GetPoint(i).x));
    }
    return found;
}

// Both ends are included, so points on the edge count; a NaN fails both comparisons and is
// outside.
bool inWindow(const Range& r, double v) {
    return v >= r.low && v <= r.high;
}

// One marker per point kind; a short legend names the kinds present.
CGraph::Marker markerOf(const CCalibrationData::Point& p) {
    // QC is tested first, so a QC point keeps its diamond even when it is excluded.
    if (p.qc) {
        return CGraph::Marker::Diamond;
    }
    return p.excluded ? CGraph::Marker::OpenCircle : CGraph::Marker::FilledCircle;
}

} // namespace

// Only a reference is kept: the plot must outlive the graph, and a later Assign shows without
// telling the graph.
CalibrationCurveGraph::CalibrationCurveGraph(const CalibrationPlot& plot) : m_plot(plot) {
    SetID(CQuanCalibrationCtrl::ResponseGraphID);
    GetVerticalAxis().SetTitle("Response");
    GetVerticalAxis().SetRangeRule({0.05, true});
}

bool CalibrationCurveGraph::GetHorizontalExtent(Range& extent) const {
    return horizontalExtent(m_plot, extent);
}

// Goes back from position to concentration before evaluating the fit. By levels, a straight line
// is therefore drawn with a bend at each level where the spacing of the concentrations changes.
double CalibrationCurveGraph::curveAt(double position) const {
    return m_plot.Data().GetFit().Response(m_plot.ConcentrationAt(position));
}

bool CalibrationCurveGraph::GetVerticalExtent(const Range& horizontal, Range& extent) const {
    if (!m_plot.HasData()) {
        return false;
    }
    bool found = false;
    const auto& data = m_plot.Data();
    for (int i = 0; i < data.GetNumberOfPoints(); ++i) {
        const auto& p = data.GetPoint(i);
        // Points outside the horizontal window are left out, so zooming in fits the vertical axis
        // to what is visible.
        if (inWindow(horizontal, m_plot.Position(p.x))) {
            extend(extent, found, p.y);
        }
    }
    if (data.GetFit().IsValid() && horizontal.IsValid()) {
        // The curve is drawn from concentration 0 up to the end of the axis.
        const double start = std::max(horizontal.low, m_plot.Position(0));
        for (int i = 0; i <= kCurveSamples; ++i) {
            const double x = start + (horizontal.high - start) * i / kCurveSamples;
            if (x >= start) {
                extend(extent, found, curveAt(x));
            }
        }
    }
    return found;
}

std::vector<CString> CalibrationCurveGraph::GetHeaderLines() const {
    if (!m_plot.HasData()) {
        return {};
    }
    CString first = m_plot.Data().GetName();
    first.AppendFormat("%s%s", first.IsEmpty() ? "" : ": ", m_plot.FitText().GetString());
    CString second = m_plot.EquationText();
    const auto& fit = m_plot.Data().GetFit();
    if (fit.IsValid()) {
        second += "     ";
        second += m_plot.RSquaredText();
    }
    if (!fit.IsMonotonic()) {
        second += "     ";
        second += qr::numerics::FormatNotMonotonic(fit).c_str();
    }
    return {first, second};
}

// The curve is drawn first so that the markers lie on top of it, and the legend last, once the
// loop over the points has noted which kinds were drawn.
void CalibrationCurveGraph::DrawData(const PrintContext& context, const PlotFrame& frame) const {
    if (!m_plot.HasData()) {
        DrawNote(context, frame, "No calibration", GetLabelColour());
        return;
    }
    CDC* dc = context.dc;
    const auto& m = context.metrics;
    const auto& data = m_plot.Data();
    if (data.GetFit().IsValid()) {
        const double start = std::max(frame.horizontal.low, m_plot.Position(0));
        std::vector<double> xs;
        std::vector<double> ys;
        // If the window ends at or below concentration 0 the loop adds nothing and the trace is
        // empty.
        for (int i = 0; i <= kCurveSamples && start < frame.horizontal.high; ++i) {
            xs.push_back(start + (frame.horizontal.high - start) * i / kCurveSamples);
            ys.push_back(curveAt(xs.back()));
        }
        DrawTrace(dc, frame, xs.data(), ys.data(), xs.size(), m.thickPen, GetGraphColour());
    }
    bool kinds[3] = {false, false, false};
    for (int i = 0; i < data.GetNumberOfPoints(); ++i) {
        const auto& p = data.GetPoint(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;
        }
        const POINT at{frame.X(m_plot.Position(p.x)), frame.Y(p.y)};
        DrawMarker(dc, at, markerOf(p), m.markerRadius, m.thinPen, GetAxesColour(),
                   p.qc ? GetFillColor() : GetAxesColour());
        // 0 standard, 1 excluded, 2 QC: the order of kNames and kMarkers below, and the same
        // precedence as markerOf.
        kinds[p.qc ? 2 : (p.excluded ? 1 : 0)] = true;
    }
    // Plain standards alone need no explanation, so the legend appears only with an excluded or QC
    // point.
    if (!kinds[1] && !kinds[2]) {
        return;
    }
    // Legend in the top left corner of the plot, where a rising curve leaves room.
    static const char* const kNames[] = {"Standard", "Excluded", "QC"};
    static const CGraph::Marker kMarkers[] = {Marker::FilledCircle, Marker::OpenCircle,
                                              Marker::Diamond};
    // The font must be selected before the text is measured, or the line height would be that of
    // another font.
    if (context.fonts.scale) {
        dc->SelectObject(context.fonts.scale);
    }
    dc->SetTextColor(GetLabelColour());
    const int lineHeight = static_cast<int>(dc->GetTextExtent("Q").cy);
    int y = frame.plot.top + m.gap * 2;
    for (int k = 0; k < 3; ++k) {
        if (!kinds[k]) {
            continue;
        }
        const POINT at{frame.plot.left + m.gap * 2 + m.markerRadius, y + lineHeight / 2};
        DrawMarker(dc, at, kMarkers[k], m.markerRadius, m.thinPen, GetAxesColour(),
                   k == 2 ? GetFillColor() : GetAxesColour());
        dc->TextOut(at.x + m.markerRadius + m.gap * 2, y, kNames[k]);
        // Moves down only after a kind that was drawn, so an absent kind leaves no gap.
        y += lineHeight;
    }
}

CalibrationResidualGraph::CalibrationResidualGraph(const CalibrationPlot& plot) : m_plot(plot) {
    SetID(CQuanCalibrationCtrl::ResidualGraphID);
    GetVerticalAxis().SetTitle("Deviation (%)");
    GetVerticalAxis().SetRangeRule({0.1, true});
}

bool CalibrationResidualGraph::GetHorizontalExtent(Range& extent) const {
    return horizontalExtent(m_plot, extent);
}

bool CalibrationResidualGraph::GetVerticalExtent(const Range& horizontal, Range& extent) const {
    if (!m_plot.HasData()) {
        return false;
    }
    // At least ±1 %, so a near-perfect fit is not magnified into noise.
    extent = {-1, 1};
    // Starts as true so that extend widens the ±1 range instead of replacing it: deviations of 0.4
    // and -3.2 give -3.2..1.
    bool found = true;
    const auto& residuals = m_plot.Data().GetResiduals();
    for (size_t i = 0; i < residuals.size(); ++i) {
        const auto& r = residuals[i];
        if (r.deviationPercent && inWindow(horizontal, m_plot.Position(r.expected))) {
            extend(extent, found, *r.deviationPercent);
        }
    }
    return found;
}

std::vector<CString> CalibrationResidualGraph::GetHeaderLines() const {
    if (!m_plot.HasData()) {
        return {};
    }
    const auto& data = m_plot.Data();
    CString first = data.GetName();
    first += first.IsEmpty() ? "Residuals" : ": residuals";
    if (!data.GetFit().IsValid()) {
        return {first, CString(data.GetFit().message.c_str())};
    }
    // The largest deviation among the standards the curve is fitted to.
    const qr::numerics::Residual* largest = nullptr;
    const auto& residuals = data.GetResiduals();
    // Residual i belongs to point i, which is where the QC and excluded marks come from; the
    // second bound guards GetPoint if the lists differ in length.
    for (size_t i = 0; i < residuals.size() && static_cast<int>(i) < data.GetNumberOfPoints();
         ++i) {
        const auto& r = residuals[i];
        const auto& p = data.GetPoint(static_cast<int>(i));
        // Compares magnitudes but keeps the signed value, so -12 wins over 8.5 and is reported as
        // negative. Of equal magnitudes the first is kept.
        if (!p.qc && !p.excluded && r.deviationPercent &&
            (!largest || std::fabs(*r.deviationPercent) > std::fabs(*largest->deviationPercent))) {
            largest = &r;
        }
    }
    CString second("Deviation of the back-calculated concentration");
    if (largest) {
        second.AppendFormat(
            "; largest %s %% at %s",
            qr::numerics::FormatDeviationPercent(*largest->deviationPercent).c_str(),
            FormatSignificant(largest->expected, 4).c_str());
    }
    return {first, second};
}

void CalibrationResidualGraph::DrawData(const PrintContext& context, const PlotFrame& frame) const {
    CDC* dc = context.dc;
    const auto& m = context.metrics;
    // Drawn before the checks, so the zero line is there even when a note takes the place of the
    // points.
    DrawLevelLine(dc, frame, 0.0, PS_SOLID, m.thinPen, GetAxesColour());
    if (!m_plot.HasData()) {
        DrawNote(context, frame, "No calibration", GetLabelColour());
        return;
    }
    const auto& data = m_plot.Data();
    if (!data.GetFit().IsValid()) {
        DrawNote(context, frame, "No residuals without a fitted curve", GetLabelColour());
        return;
    }
    const auto& residuals = data.GetResiduals();
    for (size_t i = 0; i < residuals.size() && static_cast<int>(i) < data.GetNumberOfPoints();
         ++i) {
        const auto& r = residuals[i];
        // Tests whether a deviation exists, not its value: a deviation of exactly 0 still gets its
        // marker on the zero line.
        if (!r.deviationPercent) {
            continue;
        }
        const auto& p = data.GetPoint(static_cast<int>(i));
        // Uses the expected concentration and the same Position as the response graph, so a
        // standard stands at the same horizontal place in both.
        const POINT at{frame.X(m_plot.Position(r.expected)), frame.Y(*r.deviationPercent)};
        DrawMarker(dc, at, markerOf(p), m.markerRadius, m.thinPen, GetAxesColour(),
                   p.qc ? GetFillColor() : GetAxesColour());
    }
}

} // namespace qr::quan

// Both graphs are given the control's one plot, so new data, units or mode reach them together.
CQuanCalibrationCtrl::CQuanCalibrationCtrl() {
    InsertGraph(new qr::quan::CalibrationCurveGraph(m_plot));
    InsertGraph(new qr::quan::CalibrationResidualGraph(m_plot));
    updateAxisTitles();
}

// The titles are renewed because the new data may have too few levels for the by-level mode, or
// enough again. Without bAutoScale the ticks and ranges stay as they were until AutoRange is
// called. The result is TRUE in every case.
BOOL CQuanCalibrationCtrl::SetCalibration(const CCalibrationData& data, int calibrationID,
                                          int compoundID, BOOL bAutoScale) {
    m_plot.Assign(data);
    m_nCalibrationID = calibrationID;
    m_nCompoundID = compoundID;
    updateAxisTitles();
    if (bAutoScale) {
        AutoRange(false);
    }
    return TRUE;
}

// Any nonzero value is stored as 1. Positions change at once, but ticks and range rules are set
// only in AutoRange, so call that afterwards.
void CQuanCalibrationCtrl::SetDisplayRFHorizontalPoints(int byPoints) {
    m_nByPoints = byPoints ? 1 : 0;
    m_plot.SetByLevels(m_nByPoints != 0);
    updateAxisTitles();
}

void CQuanCalibrationCtrl::SetConcentrationText(const CString& units) {
    m_plot.SetUnits(units);
    updateAxisTitles();
}

void CQuanCalibrationCtrl::updateAxisTitles() {
    for (int i = 0; i < GetGraphCount(); ++i) {
        GetGraph(i)->GetHorizontalAxis().SetTitle(m_plot.HorizontalTitle());
    }
}

void CQuanCalibrationCtrl::AutoRange(bool bRedraw) {
    std::vector<CAxis::Tick> ticks;
    qr::graph::RangeRule rule{0.05, true};
    if (m_plot.IsByLevels()) {
        // Ticks sit at 1, 2, 3 and so on, labelled with the concentrations. Levels 1, 5 and 10
        // span two units, so the margin is 0.5 / 2 = 0.25 of the span, half a unit. IsByLevels
        // guarantees two levels, so the divisor is at least 1.
        const auto& levels = m_plot.Levels();
        for (size_t i = 0; i < levels.size(); ++i) {
            ticks.push_back({static_cast<double>(i + 1), FormatSignificant(levels[i], 4).c_str()});
        }
        // Half a level of room at each end.
        rule = {0.5 / static_cast<double>(levels.size() - 1), false};
    }
    for (int i = 0; i < GetGraphCount(); ++i) {
        CAxis& axis = GetGraph(i)->GetHorizontalAxis();
        // By concentration the list is empty and replaces level ticks left from an earlier
        // by-level display.
        axis.SetCustomTicks(ticks);
        axis.SetRangeRule(rule);
    }
    updateAxisTitles();
    // Comes last, so that the ranges are worked out with the rules just set.
    CGraphCtrl::AutoRange(bRedraw);
}
