/*
 * Draws a chromatogram: the trace, its integrated peaks, their baselines and the text beside each
 * apex. OnTraceChanged summarises the trace in blocks and notes whether its times ascend; SetData
 * then measures the peaks, and later drawing, ranging and text rely on those measures and that
 * flag. Noise is left until something asks for it. DrawData paints from the back forward and
 * either places the annotations itself or, on overlaid graphs, records how high the trace reaches
 * and leaves them to DrawDataLabels.
 */
#include "host/graph/CChromatogramGraph.h"

#include "host/graph/ChromatogramStyle.h"
#include "host/graph/TraceReduction.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using qr::graph::ChromatogramPeak;
using qr::graph::PeakMeasures;
using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;
namespace chro = qr::graph::chro;

CChromatogramGraph::CChromatogramGraph() {
    GetHorizontalAxis().SetTitle("Time (min)");
    GetVerticalAxis().SetTitle("Intensity");
    GetVerticalAxis().SetEngineeringNotation(true);
}

void CChromatogramGraph::SetChromatogramData(std::vector<double> times,
                                             std::vector<double> intensities,
                                             CChromatogramData data) {
    // OnTraceChanged measures whatever peaks m_data holds, so the old ones go before the new trace
    // comes in. The new peaks are set last, to be measured on their own trace.
    m_data.Clear();
    SetTrace(std::move(times), std::move(intensities));
    SetData(std::move(data));
}

void CChromatogramGraph::SetChromatogramData(qr::graph::SharedValues times,
                                             qr::graph::SharedValues intensities,
                                             CChromatogramData data) {
    // The same order as for owned arrays: old peaks out, trace in, new peaks measured.
    m_data.Clear();
    SetTrace(std::move(times), std::move(intensities));
    SetData(std::move(data));
}

// The block summary keeps a pointer into the intensities, so it has to be rebuilt when the trace
// changes. The order matters: Ascending() is a result of Build, and SetData reads m_bAscending to
// decide whether to measure. SetData takes its argument by value, so handing it m_data makes a
// copy that is then moved back.
void CChromatogramGraph::OnTraceChanged() {
    const auto& x = GetTraceX();
    m_blocks.Build(x.data(), GetTraceY().data(), x.size());
    m_bAscending = m_blocks.Ascending();
    SetData(m_data);
}

void CChromatogramGraph::SetData(CChromatogramData data) {
    m_data = std::move(data);
    // Peaks are windows of time: on a trace whose times do not ascend they
    // are neither measured nor filled.
    m_measures.clear();
    for (const auto& peak : m_data.GetPeaks()) {
        // One entry is added per peak even when nothing is measured, so an index into the peaks is
        // also an index into m_measures. The default entry is not valid and yields no annotation.
        // Noise is declined here because it reads far more of the trace than the peak's own
        // window.
        m_measures.push_back(m_bAscending
                                 ? CChromatogramData::Measure(GetTraceX(), GetTraceY(), peak, false)
                                 : qr::graph::PeakMeasures{});
    }
    // The fresh measures hold no S/N, so the next request has to work it out again.
    m_bNoiseMeasured = false;
}

// Completes the S/N values first, so a caller sees them filled wherever the trace allows. The
// reference is to the live list, whose contents the next SetData replaces.
const std::vector<PeakMeasures>& CChromatogramGraph::GetMeasures() const {
    measureNoise();
    return m_measures;
}

// Fills the cached measures from const methods, once per set of peaks. The flag is set even where
// a peak got no S/N, so a trace too short or too flat for one is not searched again at each
// drawing.
void CChromatogramGraph::measureNoise() const {
    if (m_bNoiseMeasured) {
        return;
    }
    for (size_t i = 0; i < m_measures.size(); ++i) {
        PeakMeasures& m = m_measures[i];
        if (m.valid) {
            m.signalToNoise = CChromatogramData::SignalToNoise(GetTraceX(), GetTraceY(),
                                                               m_data.GetPeaks()[i], m.height);
        }
    }
    m_bNoiseMeasured = true;
}

void CChromatogramGraph::SetDisplayStyle(unsigned style) {
    m_nStyle = style;
    // Only an axis from zero includes zero; the others start near the data.
    const bool fromZero = (style & (chro::kStyleBaseZero1 | chro::kStyleBaseZero2)) == 0;
    // Stores the rule without touching the present range; it takes effect the next time the axis
    // is ranged from data.
    GetVerticalAxis().SetRangeRule({0.05, fromZero});
}

void CChromatogramGraph::SetBaselinePercent(int percent) {
    // At 100 the bottom that GetVerticalExtent works out would equal the top and leave no range.
    m_nBaselinePercent = std::clamp(percent, 0, 99);
}

void CChromatogramGraph::SetAnnotationDP(int places) {
    m_nDP = std::clamp(places, 0, 6);
}

namespace {

// The precision is passed as an argument to %.*f. An empty label also drops the space after it:
// 3.456 to two places reads "3.46", while "Ratio" with 50, one place and "%" reads "Ratio 50.0%".
CString fixed(const char* label, double value, int places, const char* unit = "") {
    CString text;
    text.Format("%s%s%.*f%s", label, *label ? " " : "", places, value, unit);
    return text;
}

} // namespace

// The lines come in the order of the tests below, whatever order the bits have. A peak that was
// not measured gives none, and drawAnnotations then skips it. Retention time and height prefer the
// dataset's value and fall back on the measured one.
std::vector<CString> CChromatogramGraph::AnnotationLines(size_t index) const {
    std::vector<CString> lines;
    if (index >= m_measures.size() || !m_measures[index].valid) {
        return lines;
    }
    const ChromatogramPeak& peak = m_data.GetPeaks()[index];
    const PeakMeasures& m = m_measures[index];
    const auto on = [this](unsigned bit) { return (m_nAnnotation & bit) != 0; };
    if (on(chro::kAnnotationPeakTopTime)) {
        lines.push_back(fixed("", peak.rt.value_or(m.apexTime), m_nDP));
    }
    // Areas come from the record only: the dataset's units are not the
    // trace's intensity × minutes.
    if (on(chro::kAnnotationResponseArea) && peak.area) {
        lines.push_back(fixed("Area", *peak.area, 0));
    }
    if (on(chro::kAnnotationResponseHeight)) {
        lines.push_back(fixed("Height", peak.height.value_or(m.height), 0));
    }
    if (on(chro::kAnnotationDetectionFlags) && !m.flags.IsEmpty()) {
        lines.push_back(m.flags);
    }
    if (on(chro::kAnnotationCompound) && !m_data.GetCompoundName().IsEmpty()) {
        lines.push_back(m_data.GetCompoundName());
    }
    // A measured area of 50 against a reference of 200 reads as 25 percent. A reference of zero or
    // less drops the line, which also avoids dividing by zero.
    if (on(chro::kAnnotationRatio) && m_dRatioReference > 0) {
        lines.push_back(fixed("Ratio", 100 * m.area / m_dRatioReference, m_nDP, "%"));
    }
    if (on(chro::kAnnotationConcentration) && peak.concentration) {
        lines.push_back(fixed("Conc", *peak.concentration, m_nDP));
    }
    if (on(chro::kAnnotationResponseAreaScientific) && peak.area) {
        CString text;
        text.Format("Area %.*e", m_nDP, *peak.area);
        lines.push_back(text);
    }
    // Noise is worked out just when S/N is to be shown. `m` refers into m_measures, so the value
    // filled in here is the one the next test reads.
    if (on(chro::kAnnotationSN)) {
        measureNoise();
    }
    if (on(chro::kAnnotationSN) && m.signalToNoise) {
        lines.push_back(fixed("S/N", *m.signalToNoise, m_nDP));
    }
    if (on(chro::kAnnotationSymmetry) && m.symmetry) {
        lines.push_back(fixed("Sym", *m.symmetry, m_nDP));
    }
    return lines;
}

std::vector<CString> CChromatogramGraph::GetHeaderLines() const {
    // With none of the three header styles on, the base graph's lines are used unchanged.
    if ((m_nStyle & (chro::kStyleGraphHeader | chro::kStyleSampleData | chro::kStyleProcessDesc)) ==
        0) {
        return CPeakGraph::GetHeaderLines();
    }
    // The separator appears when both parts have text, so a missing description leaves no trailing
    // ": ".
    const auto joined = [](const CString& a, const CString& b, const char* between) {
        if (a.IsEmpty() || b.IsEmpty()) {
            return a.IsEmpty() ? b : a;
        }
        return a + between + b;
    };
    std::vector<CString> lines;
    const auto add = [&lines](const CString& line) {
        if (!line.IsEmpty()) {
            lines.push_back(line);
        }
    };
    if (m_nStyle & chro::kStyleGraphHeader) {
        add(joined(m_data.GetCompoundName(), m_data.GetTraceDescription(), "   "));
    }
    if (m_nStyle & chro::kStyleSampleData) {
        add(joined(m_data.GetSampleName(), m_data.GetSampleDescription(), ": "));
    }
    if (m_nStyle & chro::kStyleProcessDesc) {
        // Stands when there are no peaks; otherwise the first peak's window replaces it.
        CString line = "No peak integrated";
        if (!m_data.GetPeaks().empty()) {
            const ChromatogramPeak& p = m_data.GetPeaks().front();
            // At least two decimals, since a window of 1.20 to 1.45 minutes would read "1 to 1"
            // with none.
            const int places = std::max(m_nDP, 2);
            line.Format("Integrated %.*f to %.*f min", places, p.start, places, p.end);
            // SetData keeps one measure per peak, so a first peak implies a first measure. The
            // text is empty for a peak that was not measured.
            if (!m_measures.front().flags.IsEmpty()) {
                line += ", " + m_measures.front().flags;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

bool CChromatogramGraph::GetHorizontalExtent(Range& extent) const {
    // Ascending times have their smallest and largest at the ends, so no scan is needed. An empty
    // trace goes to the base class because front() and back() need a point.
    if (!m_bAscending || GetTraceX().empty()) {
        return CPeakGraph::GetHorizontalExtent(extent);
    }
    extent = {GetTraceX().front(), GetTraceX().back()};
    return true;
}

namespace {

// The extent of the trace over the window: the finite values inside it and
// the trace where it crosses the window's ends.
bool ascendingExtent(const std::vector<double>& x, const std::vector<double>& y,
                     const qr::graph::BlockExtremes& blocks, const Range& window, Range& extent) {
    // `first` is the first point at or after the window's start and `last` the one just past its
    // end, so [first, last) lies inside and each index also names the right-hand neighbour of a
    // possible edge crossing.
    const auto first =
        static_cast<size_t>(std::lower_bound(x.begin(), x.end(), window.low) - x.begin());
    const auto last =
        static_cast<size_t>(std::upper_bound(x.begin(), x.end(), window.high) - x.begin());
    // Starts inverted, so any finite value replaces both limits and low > high still means that
    // nothing was found.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    blocks.Extent(first, last, low, high);
    const auto crossing = [&](size_t i, double edge) {
        // Needs a point strictly on each side of the edge; one exactly on it is already inside the
        // window. Between (1, 10) and (2, 30), an edge at 1.25 gives 15.
        if (i == 0 || i >= x.size() || !(x[i - 1] < edge && edge < x[i])) {
            return;
        }
        const double v = y[i - 1] + (y[i] - y[i - 1]) * (edge - x[i - 1]) / (x[i] - x[i - 1]);
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    };
    // When the window falls between two neighbouring points it holds none, and these two crossings
    // alone give the extent.
    crossing(first, window.low);
    crossing(last, window.high);
    if (low > high) {
        return false;
    }
    extent = {low, high};
    return true;
}

} // namespace

bool CChromatogramGraph::GetVerticalExtent(const Range& horizontal, Range& extent) const {
    const bool found = m_bAscending
                           ? ascendingExtent(GetTraceX(), GetTraceY(), m_blocks, horizontal, extent)
                           : CPeakGraph::GetVerticalExtent(horizontal, extent);
    if (!found) {
        return false;
    }
    if (m_nStyle & chro::kStyleBaseZero2) {
        // Replaces the bottom found in the data by a share of the top: 10 percent of 2000 starts
        // the axis's data at 200, even if the trace goes lower.
        extent.low = extent.high * m_nBaselinePercent / 100.0;
    }
    return true;
}

namespace {

// Averages red, green and blue separately, since a sum of whole colour values would carry from one
// channel into the next. A channel of 100 mixed with white becomes (100 + 255) / 2 = 177.
COLORREF halfway(COLORREF colour, COLORREF to) {
    const auto mix = [&](int shift) {
        return static_cast<COLORREF>(((((colour >> shift) & 0xFF) + ((to >> shift) & 0xFF)) / 2)
                                     << shift);
    };
    return mix(0) | mix(8) | mix(16);
}

} // namespace

namespace {

// Lowers tops, per column of the plot, to the highest device row the trace
// reaches there; a segment counts in every column it crosses, at the higher
// of its ends.
void markTraceTops(const PlotFrame& frame, const std::vector<std::vector<POINT>>& runs,
                   std::vector<LONG>& tops) {
    // Device rows grow downwards, so the smaller row is the higher one. Columns are cut to the
    // span of `tops`, which keeps points mapped beyond the plot from indexing outside it.
    const LONG left = frame.plot.left;
    const auto mark = [&](LONG from, LONG to, LONG row) {
        from = std::max(from, left);
        to = std::min<LONG>(to, left + static_cast<LONG>(tops.size()) - 1);
        for (LONG c = from; c <= to; ++c) {
            auto& top = tops[static_cast<size_t>(c - left)];
            top = std::min(top, row);
        }
    };
    for (const auto& run : runs) {
        // Marks the first point by itself, so a run of a single point counts too. Runs must not be
        // empty.
        mark(run.front().x, run.front().x, run.front().y);
        for (size_t i = 1; i < run.size(); ++i) {
            const POINT a = run[i - 1];
            const POINT b = run[i];
            // A segment from (10, 200) to (13, 150) marks row 150 in columns 10 to 13. That
            // reserves a little more than the line covers, so a label cannot touch it.
            mark(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y));
        }
    }
}

std::vector<LONG> traceTops(const PlotFrame& frame, const std::vector<std::vector<POINT>>& runs) {
    // One entry more than the width, for the column on the plot's right edge. Columns the trace
    // does not reach stay at the plot's bottom.
    std::vector<LONG> tops(static_cast<size_t>(frame.plot.Width()) + 1, frame.plot.bottom);
    markTraceTops(frame, runs, tops);
    return tops;
}

// A place for a block of `size` near `apex`: clear of the trace beneath it,
// of the blocks already placed and inside the plot. Tried first centred over
// the apex, then shifted sideways in quarter widths, nearest first; with no
// room anywhere, at the top of the plot over the apex, and clear false.
CRect placeBlock(const CSize& size, POINT apex, const CRect& plot, const std::vector<LONG>& tops,
                 const std::vector<CRect>& taken, int gap, bool& clear) {
    clear = true;
    // At least 1, because a block narrower than four units would give a step of zero and `reach`
    // divides by it.
    const LONG step = std::max<LONG>(1, size.cx / 4);
    const LONG centred = apex.x - size.cx / 2;
    const auto fits = [&](LONG left, CRect& out) {
        // The inner max keeps the upper limit from falling below the lower one when the block is
        // wider than the plot, which std::clamp requires.
        left = std::clamp<LONG>(left, plot.left, std::max(plot.left, plot.right - size.cx));
        LONG top = plot.bottom;
        for (LONG c = left; c < left + size.cx && c - plot.left < static_cast<LONG>(tops.size());
             ++c) {
            // The highest trace row under the block's whole width decides, not just the one under
            // its middle.
            top = std::min(top, tops[static_cast<size_t>(c - plot.left)]);
        }
        // Beside the apex, no lower than its level, so the block reads as its.
        LONG bottom = std::min(top - gap, std::max(apex.y, plot.top) + size.cy);
        // Lifting the block above one neighbour can bring it over another that was already
        // compared, so the pass repeats until nothing moves it.
        for (bool moved = true; moved;) {
            moved = false;
            const CRect box(left, bottom - size.cy, left + size.cx, bottom);
            for (const CRect& other : taken) {
                CRect overlap;
                if (overlap.IntersectRect(box, other)) {
                    bottom = other.top - gap;
                    moved = true;
                }
            }
        }
        out = CRect(left, bottom - size.cy, left + size.cx, bottom);
        // The sides were clamped and the bottom starts above the plot's lower edge, so the top is
        // what can still leave the plot.
        return out.top >= plot.top;
    };
    CRect out;
    // Enough steps to cross the whole plot from the apex either way: a width of 400 and a block of
    // 80 give steps of 20 and a reach of 21.
    const LONG reach = plot.Width() / step + 1;
    for (LONG k = 0; k <= reach; ++k) {
        // The right side is tried before the left at equal distance, and the centre once.
        if (fits(centred + k * step, out) || (k > 0 && fits(centred - k * step, out))) {
            return out;
        }
    }
    const LONG left =
        std::clamp<LONG>(centred, plot.left, std::max(plot.left, plot.right - size.cx));
    clear = false;
    return CRect(left, plot.top, left + size.cx, plot.top + size.cy);
}

} // namespace

void CChromatogramGraph::DrawData(const PrintContext& context, const PlotFrame& frame) const {
    // Under filled peaks a solid trace is lighter, so the peaks stand out.
    const bool peaks = m_bFilledPeaks && !m_data.GetPeaks().empty();
    DrawSolidFill(context, frame, peaks ? halfway(GetFillColor(), 0xFFFFFF) : GetFillColor());
    // The peaks' points are found by binary search in the times, so a trace out of order is not
    // filled.
    if (m_bFilledPeaks && m_bAscending) {
        drawFilledPeaks(context, frame);
    }
    if (GetOriginLineY()) {
        DrawLevelLine(context.dc, frame, 0.0, PS_SOLID, context.metrics.thinPen, GetAxesColour());
    }
    const auto& x = GetTraceX();
    // The mapped runs are kept past the drawing: the annotations are placed clear of these same
    // device points. On ascending times the block summary is handed over as well.
    const auto runs =
        m_bAscending ? MapAscendingTrace(frame, x.data(), GetTraceY().data(), x.size(), m_blocks)
                     : MapTrace(frame, x.data(), GetTraceY().data(), x.size());
    {
        // The line is drawn within half its width of every point of the
        // trace, so each lies under the stroke: a column's two points up to
        // half the width apart become their midpoint (a quarter width from
        // each), then the points the line passes within a quarter width of
        // are left out (at least half a pixel).
        const int width = context.metrics.thickPen;
        // A pen 8 wide merges points up to 4 apart and drops those within 2; a pen 1 wide uses the
        // floor of 0.5.
        const double invisible = std::max(0.5, width / 4.0);
        CPen pen(PS_SOLID, context.metrics.thickPen, GetGraphColour());
        const qr::gdi::SelectedObject selected(*context.dc, &pen);
        for (const auto& run : runs) {
            const auto line = qr::graph::DropPointsWithin(
                qr::graph::MergeColumnsWithin(run, width / 2), invisible);
            context.dc->Polyline(line.data(), static_cast<int>(line.size()));
        }
    }
    drawBaselines(context, frame);
    // On overlaid graphs this trace is added to the shared tops and no text is drawn yet. Labels
    // placed now could be crossed by a trace drawn afterwards.
    if (context.overlaid) {
        markTraceTops(frame, runs, context.overlaid->tops);
    } else {
        // A graph on its own has just its own trace and blocks to keep clear of.
        std::vector<CRect> taken;
        drawAnnotations(context, frame, traceTops(frame, runs), taken);
    }
}

// Has to follow DrawData of all the overlaid graphs, so that the shared tops hold their traces.
// The shared list of taken places keeps one graph's blocks off another's. Without an overlay the
// annotations were already drawn by DrawData.
void CChromatogramGraph::DrawDataLabels(const PrintContext& context, const PlotFrame& frame) const {
    if (context.overlaid) {
        drawAnnotations(context, frame, context.overlaid->tops, context.overlaid->taken);
    }
}

void CChromatogramGraph::drawFilledPeaks(const PrintContext& context,
                                         const PlotFrame& frame) const {
    CDC* dc = context.dc;
    // A null pen fills the polygon without an outline, so no edge is drawn along the baseline.
    CPen none(PS_NULL, 0, 0);
    CBrush fill(GetFillColor());
    const qr::gdi::SelectedObject selectedPen(*dc, &none);
    const qr::gdi::SelectedObject selectedBrush(*dc, &fill);
    const auto& x = GetTraceX();
    const auto& y = GetTraceY();
    for (const auto& peak : m_data.GetPeaks()) {
        std::vector<POINT> inside;
        // The outline runs from the baseline's start through the trace to the baseline's end, and
        // Polygon closes it with a straight line, which is the baseline itself.
        inside.push_back(POINT{frame.X(peak.start), frame.Y(peak.baselineStart)});
        // Points exactly at the window's ends are passed over, as the baseline's corners stand
        // there.
        const auto lo = std::upper_bound(x.begin(), x.end(), peak.start);
        const auto hi = std::lower_bound(x.begin(), x.end(), peak.end);
        // Compared with < rather than !=, because in a window of no width on a point's time `lo`
        // lies past `hi`.
        for (auto it = lo; it < hi; ++it) {
            const double v = y[static_cast<size_t>(it - x.begin())];
            if (std::isfinite(v)) {
                inside.push_back(POINT{frame.X(*it), frame.Y(v)});
            }
        }
        inside.push_back(POINT{frame.X(peak.end), frame.Y(peak.baselineEnd)});
        const auto outline = qr::graph::ReduceToPixelColumns(inside.data(), inside.size());
        // Fewer than three points enclose no area.
        if (outline.size() >= 3) {
            dc->Polygon(outline.data(), static_cast<int>(outline.size()));
        }
    }
}

void CChromatogramGraph::drawBaselines(const PrintContext& context, const PlotFrame& frame) const {
    CDC* dc = context.dc;
    const bool original = (m_nStyle & chro::kStyleOrigPeakBaselines) != 0;
    // The dashed baselines and the end tags are switched separately; with both off there is
    // nothing to do. They are drawn from the peaks' stored windows and so do not depend on the
    // times ascending.
    if (!original && !m_bBaselineTags) {
        return;
    }
    // Reaches this far both above and below the baseline's end: a marker radius of 3 gives a tag
    // from 6 above to 6 below.
    const int tag = 2 * context.metrics.markerRadius;
    for (const auto& peak : m_data.GetPeaks()) {
        const POINT a{frame.X(peak.start), frame.Y(peak.baselineStart)};
        const POINT b{frame.X(peak.end), frame.Y(peak.baselineEnd)};
        if (original) {
            CPen dashed(PS_DASH, context.metrics.thinPen, GetAxesColour());
            const qr::gdi::SelectedObject selected(*dc, &dashed);
            dc->MoveTo(a.x, a.y);
            dc->LineTo(b.x, b.y);
        }
        if (m_bBaselineTags) {
            CPen pen(PS_SOLID, context.metrics.thinPen, GetAxesColour());
            const qr::gdi::SelectedObject selected(*dc, &pen);
            for (const POINT& end : {a, b}) {
                dc->MoveTo(end.x, end.y - tag);
                dc->LineTo(end.x, end.y + tag);
            }
        }
    }
}

void CChromatogramGraph::drawAnnotations(const PrintContext& context, const PlotFrame& frame,
                                         const std::vector<LONG>& tops,
                                         std::vector<CRect>& taken) const {
    if (m_nAnnotation == 0 || m_measures.empty()) {
        return;
    }
    CDC* dc = context.dc;
    // Selected before the text metrics and widths are read, since the blocks are sized from them.
    const qr::gdi::SelectedObject font(*dc, context.fonts.scale);
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight;
    dc->SetTextColor(GetLabelColour());

    // The tallest peaks choose their places first.
    std::vector<size_t> order(m_measures.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort, so peaks of equal height keep their order and the layout is the same at each
    // drawing.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return m_measures[a].height > m_measures[b].height;
    });
    for (const size_t i : order) {
        const PeakMeasures& m = m_measures[i];
        const auto lines = AnnotationLines(i);
        // A peak whose apex lies outside the shown time range gets no block, even if part of its
        // window is visible.
        if (lines.empty() || m.apexTime < frame.horizontal.low ||
            m.apexTime > frame.horizontal.high) {
            continue;
        }
        std::vector<int> widths;
        int widest = 0;
        for (const auto& line : lines) {
            widths.push_back(static_cast<int>(dc->GetTextExtent(line).cx));
            widest = std::max(widest, widths.back());
        }
        const CSize size(widest, lineHeight * static_cast<int>(lines.size()));
        const POINT apex{frame.X(m.apexTime), frame.Y(m.apexIntensity)};
        bool clear = true;
        const CRect box =
            placeBlock(size, apex, frame.plot, tops, taken, context.metrics.gap, clear);
        // Recorded even when the place was not clear, so later blocks avoid it too.
        taken.push_back(box);
        // A block that had to go over the trace stays readable on white.
        if (!clear) {
            // Painted before the text, which would otherwise be covered.
            dc->FillSolidRect(&box, RGB(255, 255, 255));
        }
        for (size_t l = 0; l < lines.size(); ++l) {
            dc->TextOut(box.left + (widest - widths[l]) / 2,
                        box.top + lineHeight * static_cast<int>(l), lines[l]);
        }
    }
}
