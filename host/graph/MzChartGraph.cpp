/*
 * Draws one spectrum scaled to its base peak. A change of type, points or mirroring goes through
 * updateTrace, which hands percentages to the base class, negative when mirrored; sticks and
 * labels are drawn from that trace, while m_data keeps the absolute intensities. DrawData puts
 * down the title before the data and the labels last, because label placement has to avoid the
 * title's rectangle. Printing is const but rewrites m_labels, so GetPeakLabels reflects the latest
 * print only.
 */
#include "host/graph/MzChartGraph.h"

#include "host/graph/PeakLabelPlacement.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

namespace {

// Peaks below this share of the base peak are never labelled: they are
// noise or isotopes a reader does not look up.
constexpr double kLabelPercent = 5.0;
// The most intense peaks considered for a label; the rest are too small to
// matter once this many are on the page.
constexpr size_t kLabelCandidates = 60;
constexpr size_t kMaxLabels = 10;

} // namespace

CSpectrumGraph::CSpectrumGraph() {
    // Zero is not forced into the m/z range: ions from 400 to 500 would otherwise be squeezed into
    // roughly the last fifth of the plot.
    GetHorizontalAxis().SetRangeRule({0.05, false});
    GetHorizontalAxis().SetTitle("m/z");
    // Room above the base peak for its label.
    GetVerticalAxis().SetRangeRule({0.15, true});
    GetVerticalAxis().SetTitle("Intensity (%)");
}

bool CSpectrumGraph::AddData(int type) {
    if (type != CSpectrumData::Stick && type != CSpectrumData::Continuum) {
        return false;
    }
    // This replaces the points as well as the type, so AddData comes before SetSpectrumData;
    // called afterwards, it empties the graph.
    m_data = CSpectrumData(static_cast<CSpectrumData::Type>(type));
    m_bHasDataSet = true;
    updateTrace();
    return true;
}

void CSpectrumGraph::SetSpectrumData(const std::vector<double>& masses,
                                     const std::vector<double>& intensities) {
    m_data.SetPoints(masses, intensities);
    updateTrace();
}

void CSpectrumGraph::SetMirrored(bool mirrored) {
    if (mirrored != m_bMirrored) {
        m_bMirrored = mirrored;
        updateTrace();
    }
}

void CSpectrumGraph::updateTrace() {
    const double base = m_data.GetBasePeakIntensity();
    // Intensities of 50 and 200 become 25 and 100, or -25 and -100 when mirrored. A base of 0
    // gives a scale of 0 instead of a division by zero.
    const double scale = base > 0 ? (m_bMirrored ? -100.0 : 100.0) / base : 0.0;
    std::vector<double> relative(m_data.Intensities());
    for (double& v : relative) {
        v *= scale;
    }
    SetTrace(m_data.Masses(), std::move(relative));
}

bool CSpectrumGraph::GetVerticalExtent(const Range& horizontal, Range& extent) const {
    // Nothing to scale by: the full relative scale frames the note.
    if (m_data.GetBasePeakIntensity() <= 0) {
        extent = m_bMirrored ? Range{-100, 0} : Range{0, 100};
        return true;
    }
    if (m_data.IsContinuum()) {
        return CPeakGraph::GetVerticalExtent(horizontal, extent);
    }
    const auto& x = GetTraceX();
    const auto& y = GetTraceY();
    bool found = false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] >= horizontal.low && x[i] <= horizontal.high) {
            // The first point in the window seeds the extent, so whatever `extent` held before has
            // no influence; with no point in the window it is left untouched and the result is
            // false.
            extent = found ? Range{std::min(extent.low, y[i]), std::max(extent.high, y[i])}
                           : Range{y[i], y[i]};
            found = true;
        }
    }
    return found;
}

std::vector<CString> CSpectrumGraph::GetHeaderLines() const {
    std::vector<CString> lines;
    if ((m_dwStyle & StyleGraphHeader) && !headerTitle().IsEmpty()) {
        lines.push_back(headerTitle());
    }
    if ((m_dwStyle & StyleSampleData) && !sampleText().IsEmpty()) {
        lines.push_back(sampleText());
    }
    // The count test guards processDescription, which indexes the base peak and needs at least one
    // point.
    if ((m_dwStyle & StyleProcessDesc) && m_data.GetCount() > 0) {
        lines.push_back(processDescription());
    }
    return lines;
}

CString CSpectrumGraph::processDescription() const {
    const size_t base = m_data.GetBasePeak();
    // Named after the graph: a head-to-head chart prints both graphs' lines.
    CString text = GetTitle();
    // Mass and intensity come from m_data, not from the trace, so the intensity is absolute. A
    // line reads like "Sample: centroid, 12 ions, base peak m/z 524.3 (1.2e+06)".
    text.AppendFormat("%s%s, %zu %s, base peak m/z %.*f (%.4g)", text.IsEmpty() ? "" : ": ",
                      m_data.IsContinuum() ? "continuum" : "centroid", m_data.GetCount(),
                      m_data.IsContinuum() ? "points" : "ions", m_nAnnotationDP,
                      m_data.Masses()[base], m_data.Intensities()[base]);
    return text;
}

CString CSpectrumGraph::emptyNote() const {
    // Tested first because an empty spectrum also has a base peak intensity of 0 and would
    // otherwise get the last note. A single point is too few only for a profile; one stick can be
    // drawn.
    if (m_data.GetCount() == 0) {
        return "No spectrum data";
    }
    if (m_data.IsContinuum() && m_data.GetCount() < 2) {
        return "One point: too few for a profile";
    }
    if (m_data.GetBasePeakIntensity() <= 0) {
        return "No intensity above zero";
    }
    return CString();
}

CRect CSpectrumGraph::ownSide(const PlotFrame& frame) const {
    CRect side = frame.plot;
    // A rectangle's bottom row is exclusive, so the row of the zero line belongs to neither half
    // and labels stay off the baseline. The max and min keep the side from growing past the plot
    // when zero lies outside it.
    const LONG zero = frame.Y(0.0);
    if (m_bMirrored) {
        side.top = std::max(side.top, zero + 1);
    } else {
        side.bottom = std::min(side.bottom, zero);
    }
    return side;
}

void CSpectrumGraph::DrawData(const PrintContext& context, const PlotFrame& frame) const {
    // Cleared before the early return below, so a print that shows only a note leaves no labels
    // from the print before.
    m_labels.clear();
    // The reference's baseline is the zero line between the two halves.
    if (m_bMirrored) {
        DrawLevelLine(context.dc, frame, 0.0, PS_SOLID, context.metrics.thinPen, GetAxesColour());
    }
    const CRect title = drawCornerTitle(context, frame);
    const CString note = emptyNote();
    if (!note.IsEmpty()) {
        // Only the copy's plot is narrowed to this graph's half, so the notes of two graphs in a
        // head-to-head chart get separate areas.
        PlotFrame side = frame;
        side.plot = ownSide(frame);
        DrawNote(context, side, note, GetLabelColour());
        return;
    }
    if (m_data.IsContinuum()) {
        CPeakGraph::DrawData(context, frame);
    } else {
        drawSticks(context.dc, frame, context.metrics.thickPen);
    }
    drawPeakLabels(context, frame, title);
}

void CSpectrumGraph::drawSticks(CDC* dc, const PlotFrame& frame, int penWidth) const {
    CPen pen(PS_SOLID, penWidth, GetGraphColour());
    // Declared after the pen so that it is destroyed first: a GDI pen must not be deleted while it
    // is still selected.
    const qr::gdi::SelectedObject selected(*dc, &pen);
    const auto& x = GetTraceX();
    const auto& y = GetTraceY();
    const LONG zero = frame.Y(0.0);
    // Sticks sharing a device column are one line: the tallest of them.
    size_t i = 0;
    // One pass is enough because the masses are ascending, which puts sticks of one column next to
    // each other. Heights are compared without sign since mirrored values are negative: -10, -40
    // and -25 draw one line to -40.
    while (i < x.size()) {
        const LONG column = frame.X(x[i]);
        double tallest = y[i];
        for (++i; i < x.size() && frame.X(x[i]) == column; ++i) {
            tallest = std::abs(y[i]) > std::abs(tallest) ? y[i] : tallest;
        }
        dc->MoveTo(column, zero);
        dc->LineTo(column, frame.Y(tallest));
    }
}

CRect CSpectrumGraph::drawCornerTitle(const PrintContext& context, const PlotFrame& frame) const {
    if (GetTitle().IsEmpty()) {
        return CRect(0, 0, 0, 0);
    }
    CDC* dc = context.dc;
    // The font has to be selected before the text is measured, or the rectangle would not match
    // what is drawn.
    if (context.fonts.title) {
        dc->SelectObject(context.fonts.title);
    }
    const CSize size = dc->GetTextExtent(GetTitle());
    const int inset = 2 * context.metrics.gap;
    const LONG left = frame.plot.left + inset;
    // Upright graphs have their free corner at the top, mirrored ones at the bottom.
    const LONG top = m_bMirrored ? frame.plot.bottom - inset - size.cy : frame.plot.top + inset;
    dc->SetTextColor(GetLabelColour());
    dc->TextOut(left, top, GetTitle());
    return CRect(left, top, left + size.cx, top + size.cy);
}

void CSpectrumGraph::drawPeakLabels(const PrintContext& context, const PlotFrame& frame,
                                    const CRect& keepOut) const {
    CDC* dc = context.dc;
    if (context.fonts.scale) {
        dc->SelectObject(context.fonts.scale);
    }
    const auto& x = GetTraceX();
    const auto& y = GetTraceY();
    std::vector<size_t> peaks;
    for (const size_t i : m_data.GetPeaks()) {
        // The trace is already in percent, so it compares directly with kLabelPercent. Using
        // indices from m_data on the trace relies on updateTrace passing on each point in the same
        // order.
        if (std::abs(y[i]) >= kLabelPercent && x[i] >= frame.horizontal.low &&
            x[i] <= frame.horizontal.high) {
            peaks.push_back(i);
        }
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [&](size_t a, size_t b) { return std::abs(y[a]) > std::abs(y[b]); });
    // Cutting after the sort drops the weakest peaks. The min keeps resize from growing a short
    // list, which would add false entries for index 0.
    peaks.resize(std::min(peaks.size(), kLabelCandidates));

    std::vector<qr::graph::PeakLabel> labels;
    std::vector<CString> texts;
    const LONG zero = frame.Y(0.0);
    for (const size_t i : peaks) {
        CString text;
        text.Format("%.*f", m_nAnnotationDP, x[i]);
        qr::graph::PeakLabel label;
        label.tip = POINT{frame.X(x[i]), frame.Y(y[i])};
        // A profile has no sticks to keep clear of, so its obstacle shrinks to the apex itself.
        label.base = m_data.IsContinuum() ? label.tip.y : zero;
        label.size = dc->GetTextExtent(text);
        label.intensity = std::abs(y[i]);
        label.below = m_bMirrored;
        // Ions that round to the same text carry it once, on the most intense.
        label.group = static_cast<int>(std::find(texts.begin(), texts.end(), text) - texts.begin());
        // The text is added only after the group lookup, so a new text gets its own index and a
        // repeat gets that of the first: 100.1, 200.2, 100.1 give groups 0, 1, 0.
        labels.push_back(label);
        texts.push_back(text);
    }
    qr::graph::LabelPlacement placement;
    placement.bounds = ownSide(frame);
    if (!keepOut.IsRectEmpty()) {
        placement.keepOut.push_back(keepOut);
    }
    placement.gap = context.metrics.gap;
    placement.maxLabels = kMaxLabels;
    // The rectangles come back in the order of `labels`, which is also that of `texts`, so one
    // index serves both below.
    const auto rects = qr::graph::PlacePeakLabels(labels, placement);
    dc->SetTextColor(GetLabelColour());
    for (size_t k = 0; k < rects.size(); ++k) {
        if (!rects[k].IsRectEmpty()) {
            dc->TextOut(rects[k].left, rects[k].top, texts[k]);
            m_labels.push_back({texts[k], rects[k]});
        }
    }
}
