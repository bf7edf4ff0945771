/*
 * Turns a vertical range and a rectangle into a plot frame with tick layouts, then draws a graph's
 * header, axes, data and labels from them. GetEffectiveVerticalRange supplies the range,
 * LayoutPlot builds the frame and both tick layouts, and DrawAxes needs the layouts made with that
 * same frame, or ticks and data would disagree. DrawPlot and DrawLabels clip to the frame and hand
 * over to the derived graph's virtual methods. The static helpers serve those methods: they map
 * readings to device points, thin them to a few per pixel column, and draw traces, markers, level
 * lines and notes. Drawing is const and keeps no layout between calls.
 */
#include "host/graph/CGraph.h"

#include "host/graph/TraceReduction.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

// This rule reaches PaddedRange while the vertical range is automatic; a range that was set is
// returned as it stands, without padding.
CGraph::CGraph() {
    m_vertical.SetRangeRule({0.05, false});
}

void CGraph::GetVerticalRange(double& low, double& high) const {
    const Range r = GetEffectiveVerticalRange();
    low = r.low;
    high = r.high;
}

// Works the range out afresh at each call, so while automatic it follows the horizontal range and
// the data. With no data in view it pads {0, 0} by the same rule, so the caller still gets a range
// to lay out.
Range CGraph::GetEffectiveVerticalRange() const {
    if (!m_vertical.IsAutoRange()) {
        return m_vertical.GetRange();
    }
    Range extent;
    if (!GetVerticalExtent(m_horizontal.GetRange(), extent)) {
        return qr::graph::PaddedRange({0, 0}, m_vertical.GetRangeRule());
    }
    return qr::graph::PaddedRange(extent, m_vertical.GetRangeRule());
}

// These equal the members' initial values. The colours set before are overwritten and not kept, so
// a caller that wants them back must save them first.
void CGraph::SetPrintColours() {
    m_crGraph = 0x808080;
    m_crFill = 0xC0C0C0;
    m_crLabel = 0;
    m_crScale = 0;
    m_crAxes = 0;
}

std::vector<CString> CGraph::GetHeaderLines() const {
    if (m_strTitle.IsEmpty()) {
        return {};
    }
    return {m_strTitle};
}

namespace {

// Line pitch is the character height plus the external leading, e.g. 16 + 1 = 17. The font has to
// be selected first because GetTextMetrics describes whichever font the device context holds.
int fontLineHeight(CDC* dc, CFont* font) {
    const qr::gdi::SelectedObject selected(*dc, font);
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

} // namespace

// One gap follows the whole block, not each line: 3 lines of 16 with a gap of 4 take 52. Without
// lines the gap goes too, so an untitled graph loses no height.
int CGraph::HeaderHeight(const PrintContext& context) const {
    const auto lines = GetHeaderLines();
    if (!context.showHeader || lines.empty()) {
        return 0;
    }
    return static_cast<int>(lines.size()) * fontLineHeight(context.dc, context.fonts.header) +
           context.metrics.gap;
}

// Steps by the same line height that HeaderHeight counts, so the text fits the space reserved by
// it. Nothing here checks area.bottom; the caller must have kept that height free.
void CGraph::DrawHeader(const PrintContext& context, const CRect& area) const {
    if (!context.showHeader) {
        return;
    }
    CDC* dc = context.dc;
    const int height = fontLineHeight(dc, context.fonts.header);
    if (context.fonts.header) {
        dc->SelectObject(context.fonts.header);
    }
    dc->SetTextColor(m_crLabel);
    int y = area.top;
    for (const auto& line : GetHeaderLines()) {
        dc->TextOut(area.left, y, line);
        y += height;
    }
}

// The margins depend on each other, so the order matters: font heights fix the plot's height, the
// height fixes the vertical ticks, their labels fix the left margin, and only then is there a
// width to lay out the horizontal ticks.
PlotFrame CGraph::LayoutPlot(const PrintContext& context, const CRect& area, const Range& vertical,
                             bool horizontalLabels, CAxis::Layout& horizontalTicks,
                             CAxis::Layout& verticalTicks) const {
    CDC* dc = context.dc;
    const auto& m = context.metrics;
    const int scaleHeight = fontLineHeight(dc, context.fonts.scale);
    const int titleHeight = fontLineHeight(dc, context.fonts.title);

    PlotFrame frame;
    frame.horizontal = m_horizontal.GetRange();
    frame.vertical = vertical;

    CRect plot = area;
    // Above: the vertical axis title, or half a tick label that sits on the top tick.
    plot.top += m_vertical.GetTitle().IsEmpty() ? scaleHeight / 2 + m.gap : titleHeight + m.gap;
    // With a tick length of 5, a gap of 3 and a scale height of 12, labels take 20 off the bottom
    // and bare ticks take 5; a further gap comes off below in both cases.
    plot.bottom -= horizontalLabels ? m.tickLength + m.gap + scaleHeight : m.tickLength;
    if (horizontalLabels && !m_horizontal.GetTitle().IsEmpty()) {
        plot.bottom -= m.gap + titleHeight;
    }
    plot.bottom -= m.gap;

    {
        const qr::gdi::SelectedObject scaleFont(*dc, context.fonts.scale);
        // A copy is pinned to the range passed in, since the member may be automatic and this
        // method is const. The ticks then match frame.vertical.
        CAxis verticalAxis = m_vertical;
        verticalAxis.SetAutoRange(false);
        verticalAxis.SetRange(vertical.low, vertical.high);
        // Margins can exceed a small area; the floor of 1 keeps the length given to the tick
        // layout positive.
        verticalTicks = verticalAxis.LayoutTicks(dc, std::max(1, plot.Height()), m);
        int widest = 0;
        for (const auto& t : verticalTicks.ticks) {
            widest = std::max(widest, static_cast<int>(dc->GetTextExtent(t.label).cx));
        }
        // With a widest label of 30, a tick length of 5 and a gap of 3, the left margin is 41.
        plot.left += widest + m.tickLength + 2 * m.gap;

        // The last horizontal label is centred on the right edge: keep room for its half.
        horizontalTicks = m_horizontal.LayoutTicks(dc, std::max(1, plot.Width()), m);
        int lastHalf = 0;
        if (horizontalLabels && !horizontalTicks.ticks.empty()) {
            lastHalf =
                static_cast<int>(dc->GetTextExtent(horizontalTicks.ticks.back().label).cx) / 2;
        }
        plot.right -= std::max(lastHalf, m.gap);
        // The first layout served to measure the last label. Taking its half off the right narrows
        // the plot, so the ticks are laid out again for the final width.
        horizontalTicks = m_horizontal.LayoutTicks(dc, std::max(1, plot.Width()), m);
    }
    // An area too small for its margins still yields a plot one unit wide and high: left 50 and
    // right 40 become 50 and 51. Such a plot may reach outside the area.
    if (plot.right <= plot.left) {
        plot.right = plot.left + 1;
    }
    if (plot.bottom <= plot.top) {
        plot.bottom = plot.top + 1;
    }
    frame.plot = plot;
    return frame;
}

// The vertical axis is drawn with its labels in every case; the flag governs the horizontal ones
// and should be the value given to LayoutPlot, which reserved their space.
void CGraph::DrawAxes(const PrintContext& context, const PlotFrame& frame,
                      const CAxis::Layout& horizontalTicks, const CAxis::Layout& verticalTicks,
                      bool horizontalLabels) const {
    m_vertical.Draw(context, frame, verticalTicks, true, m_crAxes, m_crScale, m_crLabel);
    m_horizontal.Draw(context, frame, horizontalTicks, horizontalLabels, m_crAxes, m_crScale,
                      m_crLabel);
}

namespace {

// One unit beyond the plot so lines on its edges keep their full width.
void clipToPlot(const PrintContext& context, const PlotFrame& frame) {
    const int slack = context.metrics.thickPen;
    // Intersecting can only narrow the clip, so a clip the caller has already set still holds.
    context.dc->IntersectClipRect(frame.plot.left - slack, frame.plot.top - slack,
                                  frame.plot.right + slack, frame.plot.bottom + slack);
}

} // namespace

void CGraph::DrawPlot(const PrintContext& context, const PlotFrame& frame) const {
    // The saved state brings the earlier clip back on return; otherwise whatever is drawn next,
    // outside the plot, would be cut off.
    const qr::gdi::SavedDC saved(*context.dc);
    clipToPlot(context, frame);
    DrawData(context, frame);
}

void CGraph::DrawLabels(const PrintContext& context, const PlotFrame& frame) const {
    const qr::gdi::SavedDC saved(*context.dc);
    clipToPlot(context, frame);
    DrawDataLabels(context, frame);
}

std::vector<std::vector<POINT>> CGraph::MapTrace(const PlotFrame& frame, const double* x,
                                                 const double* y, size_t count) {
    std::vector<std::vector<POINT>> runs;
    qr::graph::PixelColumns run;
    // Closes the current run. One that reduces to a single point is dropped, as a polyline needs
    // two: with a NaN at index 3 of five readings, 0 to 2 may form a run while 4 alone draws
    // nothing.
    const auto flush = [&] {
        auto reduced = run.Take();
        if (reduced.size() >= 2) {
            runs.push_back(std::move(reduced));
        }
    };
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            flush();
            continue;
        }
        run.Add(POINT{frame.X(x[i]), frame.Y(y[i])});
    }
    // No non-finite point follows the last run, so it has to be closed here.
    flush();
    return runs;
}

namespace {

// The first point after `first` in another column than its own, `column`, for x ascending
// and finite (so columns follow each other): tried first `width` points on,
// then found by doubling steps and bisection from the nearer side.
size_t columnEnd(const PlotFrame& frame, const double* x, size_t count, size_t first, LONG column,
                 size_t width) {
    const auto inColumn = [&](size_t k) { return frame.X(x[k]) == column; };
    size_t inside = first;
    // Needs first < count. The result is then at least first + 1, so the caller's loop moves on at
    // every pass.
    size_t outside = std::min(count, first + std::max<size_t>(width, 1));
    // With first 100 and width 4, point 103 is tried. If it is in the column and 104 is not, 104
    // is returned after two mappings. If 104 and 105 are in too, the steps go on to 107, and
    // bisection settles between 105 and 107.
    if (outside < count && inColumn(outside - 1)) {
        inside = outside - 1;
        for (size_t step = 1; outside < count && inColumn(outside); step *= 2) {
            inside = outside;
            outside = std::min(count, inside + step);
        }
    }
    // Throughout, inside lies in the column, and outside lies past it or equals count; when they
    // are neighbours, outside is the answer.
    while (outside - inside > 1) {
        const size_t middle = inside + (outside - inside) / 2;
        (inColumn(middle) ? inside : outside) = middle;
    }
    return outside;
}

// The first of the finite points [first, end) that maps to `row`, the row of
// their highest (or lowest) value; `inverse` is 1 / frame.vertical.Span().
// Rows fall as values rise, so a block is looked into only when its extreme
// maps to the row; inside the plot, a value whose row an
// estimate without division puts clearly elsewhere is not mapped. A value
// too far off the scale to map is drawn at the plot's top, out of the order
// of rows, so a row at the top is looked for point by point.
size_t firstAtRow(const PlotFrame& frame, const double* y, const qr::graph::BlockExtremes& blocks,
                  double inverse, size_t first, size_t end, LONG row, bool highest) {
    if (row == frame.plot.top) {
        size_t k = first;
        // The loop has no bound of its own: it ends because row was mapped from the lowest or
        // highest value of these same points.
        while (frame.Y(y[k]) != row) {
            ++k;
        }
        return k;
    }
    // A range of zero span makes the inverse infinite, and the estimate is then left out and each
    // candidate mapped exactly.
    const bool inside = frame.plot.top < row && row < frame.plot.bottom && std::isfinite(inverse);
    // The estimate only rules values out; the exact mapping decides, so the estimate must not
    // reject a value that does map to the row.
    return blocks.FirstReaching(first, end, highest, [&](double v) {
        return (!inside || frame.MayMapToRow(v, inverse, row)) && frame.Y(v) == row;
    });
}

} // namespace

std::vector<std::vector<POINT>> CGraph::MapAscendingTrace(const PlotFrame& frame, const double* x,
                                                          const double* y, size_t count) {
    qr::graph::BlockExtremes blocks;
    blocks.Build(x, y, count);
    return MapAscendingTrace(frame, x, y, count, blocks);
}

// Each pass handles one column, or the part of it before a non-finite value, and adds one or two
// points. Only y is tested here; x must already be finite and ascending, or columns would be split
// or merged wrongly.
std::vector<std::vector<POINT>> CGraph::MapAscendingTrace(const PlotFrame& frame, const double* x,
                                                          const double* y, size_t count,
                                                          const qr::graph::BlockExtremes& blocks) {
    std::vector<std::vector<POINT>> runs;
    std::vector<POINT> run;
    const auto flush = [&] {
        if (run.size() >= 2) {
            runs.push_back(std::move(run));
        }
        // Drops a lone point, and gives a vector that was just moved from a known empty state.
        run.clear();
    };
    const double inverse = 1 / frame.vertical.Span(); // for estimates of rows
    size_t i = 0;
    size_t width = 1; // points in the last column: the next is likely as wide
    while (i < count) {
        if (!std::isfinite(y[i])) {
            flush();
            ++i;
            continue;
        }
        // The points of this column: x ascends, so they follow each other.
        const LONG column = frame.X(x[i]);
        const size_t outside = columnEnd(frame, x, count, i, column, width);
        // Taken before the cut at a non-finite value, so a gap in the column does not shorten the
        // guess for the next search.
        width = outside - i;
        // The trace breaks at a value that is not finite.
        const size_t end = blocks.FirstNonFinite(i + 1, outside);
        double low = y[i];
        double high = y[i];
        blocks.Extent(i, end, low, high);
        // The first points to reach the column's top and bottom rows, as
        // the reduction takes them.
        const LONG top = frame.Y(high);
        const LONG bottom = frame.Y(low);
        const size_t first = firstAtRow(frame, y, blocks, inverse, i, end, top, true);
        const size_t last = firstAtRow(frame, y, blocks, inverse, i, end, bottom, false);
        // The extremes keep the order in which the trace reaches them, so the line enters and
        // leaves the column as the readings do. For values 5, 9, 2, 7 on separate rows, 9 comes
        // before 2, so the top point goes first.
        const POINT a{column, first < last ? top : bottom};
        const POINT b{column, first < last ? bottom : top};
        run.push_back(a);
        // A column whose values share one row has equal ends and adds a single point.
        if (b.y != a.y) {
            run.push_back(b);
        }
        // If a non-finite value ended the piece, the next pass meets it at i and closes the run;
        // the rest of the column is then handled as a piece of its own.
        i = end;
    }
    flush();
    return runs;
}

void CGraph::DrawTrace(CDC* dc, const PlotFrame& frame, const double* x, const double* y,
                       size_t count, int penWidth, COLORREF colour) {
    // The pen is declared before its guard, so it is destroyed after the guard has deselected it;
    // GDI must not delete an object still selected. DrawMarker and DrawLevelLine rely on the same
    // order.
    CPen pen(PS_SOLID, penWidth, colour);
    const qr::gdi::SelectedObject selected(*dc, &pen);
    for (const auto& run : MapTrace(frame, x, y, count)) {
        dc->Polyline(run.data(), static_cast<int>(run.size()));
    }
}

// The fill colour shows in the filled circle, diamond and square. The open shapes select a null
// brush over it, and the cross is lines alone.
void CGraph::DrawMarker(CDC* dc, POINT at, Marker marker, int radius, int penWidth, COLORREF line,
                        COLORREF fill) {
    CPen pen(PS_SOLID, penWidth, line);
    CBrush brush(fill);
    const qr::gdi::SelectedObject selectedPen(*dc, &pen);
    const qr::gdi::SelectedObject selectedBrush(*dc, &brush);
    const LONG r = radius;
    switch (marker) {
    case Marker::FilledCircle:
        // GDI leaves out the right and bottom edges, hence the + 1: radius 4 about x = 100 spans
        // 96 to 104, symmetric about the centre.
        dc->Ellipse(at.x - r, at.y - r, at.x + r + 1, at.y + r + 1);
        break;
    case Marker::OpenCircle: {
        const auto hollow = qr::gdi::SelectedObject::Stock(*dc, NULL_BRUSH);
        dc->Ellipse(at.x - r, at.y - r, at.x + r + 1, at.y + r + 1);
        break;
    }
    case Marker::Diamond: {
        // A third is added to the radius in whole units: 4 gives 5, while 2 stays 2.
        const LONG d = r + r / 3;
        const POINT p[] = {{at.x, at.y - d}, {at.x + d, at.y}, {at.x, at.y + d}, {at.x - d, at.y}};
        dc->Polygon(p, 4);
        break;
    }
    case Marker::Square:
        dc->Rectangle(at.x - r, at.y - r, at.x + r + 1, at.y + r + 1);
        break;
    case Marker::OpenTriangle: {
        const auto hollow = qr::gdi::SelectedObject::Stock(*dc, NULL_BRUSH);
        // For radius 4, d is 5: the apex lies 5 above the centre and the base 5 * 2 / 3 = 3 below
        // it.
        const LONG d = r + r / 3;
        const POINT p[] = {
            {at.x, at.y - d}, {at.x + d, at.y + d * 2 / 3}, {at.x - d, at.y + d * 2 / 3}};
        dc->Polygon(p, 3);
        break;
    }
    case Marker::Cross:
        dc->MoveTo(at.x - r, at.y - r);
        // LineTo does not draw its end point, so each stroke aims one unit further along its
        // diagonal.
        dc->LineTo(at.x + r + 1, at.y + r + 1);
        dc->MoveTo(at.x - r, at.y + r);
        dc->LineTo(at.x + r + 1, at.y - r - 1);
        break;
    }
}

void CGraph::DrawLevelLine(CDC* dc, const PlotFrame& frame, double value, int penStyle,
                           int penWidth, COLORREF colour) {
    // Values on either limit are still drawn; one outside is skipped, not moved to the edge, where
    // it would mark a false level.
    if (value < frame.vertical.low || value > frame.vertical.high) {
        return;
    }
    // GDI draws dashed and dotted styles only with pens at most one device unit wide; wider ones
    // come out solid.
    CPen pen(penStyle, penWidth, colour);
    const qr::gdi::SelectedObject selected(*dc, &pen);
    const LONG y = frame.Y(value);
    dc->MoveTo(frame.plot.left, y);
    dc->LineTo(frame.plot.right, y);
}

void CGraph::DrawNote(const PrintContext& context, const PlotFrame& frame, const CString& note,
                      COLORREF colour) {
    CDC* dc = context.dc;
    if (context.fonts.title) {
        dc->SelectObject(context.fonts.title);
    }
    dc->SetTextColor(colour);
    CRect box = frame.plot;
    box.DeflateRect(context.metrics.gap * 2, context.metrics.gap * 2);
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    // DT_CALCRECT measures the wrapped text without drawing it. This pass is needed because
    // DrawText centres vertically by itself only for single lines.
    CRect needed = box;
    dc->DrawText(note, needed, format | DT_CALCRECT);
    // A box 200 high and text 60 high move the top down by 70. Text taller than the box starts at
    // its top and is cut off at the bottom.
    box.top += std::max(0, (box.Height() - needed.Height()) / 2);
    dc->DrawText(note, box, format);
}
