/*
 * Turns an axis's range into labelled ticks and draws the axis on a device. LayoutTicks picks the
 * ticks and one power of ten for their labels; Draw takes that layout, has drawScale put down the
 * line, ticks and labels, then adds the title carrying the same power of ten. Widths are measured
 * in whatever font the device context holds, so the scale font must be selected before LayoutTicks
 * runs.
 */
#include "host/graph/CAxis.h"

#include "host/graph/ChartText.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>

using qr::graph::ChartMetrics;
using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

CAxis::CAxis(Orientation orientation) : m_orientation(orientation) {
}

bool CAxis::SetRange(double low, double high) {
    const Range r{low, high};
    // A refused range leaves both the old range and the automatic setting as they were.
    if (!r.IsValid()) {
        return false;
    }
    m_range = r;
    m_bAuto = false;
    return true;
}

void CAxis::GetRange(double& low, double& high) const {
    low = m_range.low;
    high = m_range.high;
}

// Leaves m_bAuto alone, so an automatic axis stays automatic and can be ranged again from later
// data.
void CAxis::SetAutoRangeFrom(const Range& data) {
    m_range = qr::graph::PaddedRange(data, m_rule);
}

CString CAxis::GetScaledTitle(int exponent) const {
    if (exponent == 0) {
        return m_strTitle;
    }
    const std::string times = qr::graph::LatinSymbol(m_strTitle.GetString(), 0xD7);
    CString title = m_strTitle;
    // "Intensity" with exponent 6 becomes "Intensity (×10^6)"; an empty title gives "(×10^6)"
    // without the leading space, so the power of ten is still shown.
    title.AppendFormat("%s(%s10^%d)", title.IsEmpty() ? "" : " ", times.c_str(), exponent);
    return title;
}

namespace {

std::vector<CAxis::Tick> niceLayout(const Range& range, int maxTicks, bool engineering,
                                    int& exponent) {
    const auto ticks = qr::graph::NiceTicks(range, maxTicks);
    // The exponent is settled from the whole set of ticks before a label is written, so the labels
    // of one axis share it.
    exponent = engineering ? qr::graph::EngineeringExponent(ticks) : qr::graph::TickExponent(ticks);
    std::vector<CAxis::Tick> out;
    out.reserve(ticks.values.size());
    for (const double v : ticks.values) {
        out.push_back({v, CString(qr::graph::TickLabel(v, ticks, exponent).c_str())});
    }
    return out;
}

int widestLabel(CDC* dc, const std::vector<CAxis::Tick>& ticks) {
    int widest = 0;
    for (const auto& t : ticks) {
        widest = std::max(widest, static_cast<int>(dc->GetTextExtent(t.label).cx));
    }
    return widest;
}

} // namespace

CAxis::Layout CAxis::LayoutTicks(CDC* dc, int length, const ChartMetrics& metrics) const {
    Layout layout;
    // Custom ticks replace nice ones even when none lies in the range, which leaves the layout
    // empty. Their exponent stays 0, so the title gets no power of ten.
    if (!m_customTicks.empty()) {
        for (const auto& t : m_customTicks) {
            if (t.value >= m_range.low && t.value <= m_range.high) {
                layout.ticks.push_back(t);
            }
        }
        return layout;
    }
    // At least 1, because the height divides the length below.
    const int lineHeight = std::max(1, static_cast<int>(dc->GetTextExtent("0").cy));
    if (m_orientation == Vertical) {
        // One tick per two text lines: 200 units with 12-unit text allow 200 / 24 = 8 ticks.
        const int maxTicks = std::clamp(length / (lineHeight * 2), 2, 10);
        layout.ticks = niceLayout(m_range, maxTicks, m_bEngineering, layout.exponent);
        return layout;
    }
    // Fewer ticks until the labels, with room between them, fit the length.
    for (int maxTicks = 10; maxTicks >= 2; --maxTicks) {
        layout.ticks = niceLayout(m_range, maxTicks, m_bEngineering, layout.exponent);
        const int n = static_cast<int>(layout.ticks.size());
        // Six ticks with labels up to 30 wide and a gap of 4 need 6 * (30 + 12) = 252 units. If
        // even the last try is too wide its layout is kept, and drawScale leaves out the labels
        // that collide.
        const int needed = n * (widestLabel(dc, layout.ticks) + 3 * metrics.gap);
        if (needed <= length) {
            break;
        }
    }
    return layout;
}

void CAxis::Draw(const PrintContext& context, const PlotFrame& frame, const Layout& layout,
                 bool labels, COLORREF axesColour, COLORREF scaleColour,
                 COLORREF labelColour) const {
    // Goes first because the title's place depends on the scale font's line height, and because
    // the title font selected below would otherwise change the labels.
    const int lineHeight = drawScale(context, frame, layout, labels, axesColour, scaleColour);
    const bool horizontal = m_orientation == Horizontal;
    const CString title = GetScaledTitle(layout.exponent);
    if (title.IsEmpty() || (horizontal && !labels)) {
        return;
    }
    CDC* dc = context.dc;
    const ChartMetrics& m = context.metrics;
    const CRect& plot = frame.plot;
    if (context.fonts.title) {
        dc->SelectObject(context.fonts.title);
    }
    dc->SetTextColor(labelColour);
    const CSize extent = dc->GetTextExtent(title);
    if (horizontal) {
        // Leaves room for the tick, a gap, one line of labels and another gap.
        const int top = plot.bottom + m.tickLength + m.gap + lineHeight + m.gap;
        dc->TextOut(plot.left + (plot.Width() - extent.cx) / 2, top, title);
    } else {
        dc->TextOut(plot.left - m.tickLength, plot.top - m.gap - extent.cy, title);
    }
}

int CAxis::drawScale(const PrintContext& context, const PlotFrame& frame, const Layout& layout,
                     bool labels, COLORREF axesColour, COLORREF scaleColour) const {
    CDC* dc = context.dc;
    const ChartMetrics& m = context.metrics;
    const CRect& plot = frame.plot;
    CPen pen(PS_SOLID, m.thinPen, axesColour);
    // Declared after the pen, so the guard ends before the pen is destroyed.
    const qr::gdi::SelectedObject axisPen(*dc, &pen);
    const bool horizontal = m_orientation == Horizontal;
    if (horizontal) {
        dc->MoveTo(plot.left, plot.bottom);
        dc->LineTo(plot.right, plot.bottom);
    } else {
        dc->MoveTo(plot.left, plot.bottom);
        dc->LineTo(plot.left, plot.top);
    }
    // The scale font stays selected: the caller's saved state puts it back.
    if (context.fonts.scale) {
        dc->SelectObject(context.fonts.scale);
    }
    dc->SetTextColor(scaleColour);
    const int lineHeight = static_cast<int>(dc->GetTextExtent("0").cy);
    // Far enough left that the first label passes the overlap test, even when it begins left of
    // the plot.
    int lastLabelRight = plot.left - 1000000;
    for (const auto& tick : layout.ticks) {
        if (horizontal) {
            const LONG x = frame.X(tick.value);
            dc->MoveTo(x, plot.bottom);
            dc->LineTo(x, plot.bottom + m.tickLength);
            if (!labels) {
                continue;
            }
            const int width = static_cast<int>(dc->GetTextExtent(tick.label).cx);
            const int left = x - width / 2;
            // With a gap of 3, a label ending at 120 lets the next begin at 126 or later. The tick
            // mark is already drawn, and a skipped label does not move lastLabelRight, so the
            // following one is compared with the last label written.
            if (left < lastLabelRight + 2 * m.gap) {
                continue;
            }
            dc->TextOut(left, plot.bottom + m.tickLength + m.gap, tick.label);
            lastLabelRight = left + width;
        } else {
            const LONG y = frame.Y(tick.value);
            dc->MoveTo(plot.left - m.tickLength, y);
            dc->LineTo(plot.left, y);
            const int width = static_cast<int>(dc->GetTextExtent(tick.label).cx);
            // Right-aligned against the tick and centred on its row; vertical labels are written
            // whatever `labels` says.
            dc->TextOut(plot.left - m.tickLength - m.gap - width, y - lineHeight / 2, tick.label);
        }
    }
    return lineHeight;
}
