/*
 * Prints two stacked spectra head to head, one upright and the other mirrored below a shared zero
 * line; any other set of graphs goes to the base class. The upright graph lends its vertical axis
 * to both halves, so its ticks and the other graph's mirroring are changed for the printing and
 * reset at the end.
 */
#include "host/quan/QuanMzChartCtrl.h"

#include "host/graph/GraphScale.h"
#include "host/graph/MzChartGraph.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

namespace {

// Ticks of both halves, labelled with their distance from the zero line.
std::vector<CAxis::Tick> mirroredTicks(double half) {
    const auto ticks = qr::graph::NiceTicks(Range{0, half}, 3);
    const int exponent = qr::graph::TickExponent(ticks);
    std::vector<CAxis::Tick> out;
    for (const double v : ticks.values) {
        const CString label(qr::graph::TickLabel(v, ticks, exponent).c_str());
        out.push_back({v, label});
        // Zero is entered once. Inserting each negative at the front keeps the list ascending: 0,
        // 50, 100 becomes -100, -50, 0, 50, 100, with -50 labelled 50.
        if (v > 0) {
            out.insert(out.begin(), CAxis::Tick{-v, label});
        }
    }
    return out;
}

int labelHeight(const PrintContext& context) {
    // The text extent depends on the selected font, so the scale font must be in place while
    // measuring.
    const qr::gdi::SelectedObject font(*context.dc, context.fonts.scale);
    return static_cast<int>(context.dc->GetTextExtent("0").cy);
}

double largestMagnitude(const Range& r) {
    return std::max(std::abs(r.low), std::abs(r.high));
}

} // namespace

CQuanSpectrumCtrl::CQuanSpectrumCtrl() = default;

void CQuanSpectrumCtrl::printGraphs(const PrintContext& context,
                                    const std::vector<CGraph*>& graphs) {
    const bool pair = IsStacked() && graphs.size() == 2 &&
                      dynamic_cast<CSpectrumGraph*>(graphs[0]) &&
                      dynamic_cast<CSpectrumGraph*>(graphs[1]);
    if (!pair) {
        CGraphCtrl::printGraphs(context, graphs);
        return;
    }
    // The second graph goes on top and the first is mirrored; the casts above are what allow the
    // static_cast in printHeadToHead.
    printHeadToHead(context, graphs[1], graphs[0]);
}

void CQuanSpectrumCtrl::printHeadToHead(const PrintContext& context, CGraph* found,
                                        CGraph* reference) const {
    auto* mirrored = static_cast<CSpectrumGraph*>(reference);
    mirrored->SetMirrored(true);
    // Both halves share one scale, set by the larger: ranges reaching 100 and 80 give 100.
    // Magnitudes are used so that a range below zero counts too.
    double half = std::max(largestMagnitude(found->GetEffectiveVerticalRange()),
                           largestMagnitude(reference->GetEffectiveVerticalRange()));

    CRect area = GetArea();
    found->DrawHeader(context, area);
    area.top += found->HeaderHeight(context);
    reference->DrawHeader(context, area);
    area.top += reference->HeaderHeight(context);

    // The found graph's axes frame both halves; its ticks count both ways.
    CAxis& axis = found->GetVerticalAxis();
    CAxis::Layout horizontalTicks;
    CAxis::Layout verticalTicks;
    // Captures half by reference, so a second call lays out ticks and frame for the enlarged
    // value.
    const auto layout = [&] {
        axis.SetCustomTicks(mirroredTicks(half));
        return found->LayoutPlot(context, area, Range{-half, half}, true, horizontalTicks,
                                 verticalTicks);
    };
    PlotFrame frame = layout();
    // Each half is only half the plot: keep a label line beyond the base
    // peaks (at 100 %) whatever the cell's height.
    if (axis.IsAutoRange() && reference->GetVerticalAxis().IsAutoRange()) {
        const int room = labelHeight(context) + 3 * context.metrics.gap;
        const int halfHeight = frame.plot.Height() / 2;
        // Keeps the divisor positive and the scale below 200. With a half of 200 units and room of
        // 40, needed is 125, so a peak at 100 reaches 160 and leaves 40 free.
        if (halfHeight > 2 * room) {
            const double needed = 100.0 * halfHeight / (halfHeight - room);
            if (needed > half) {
                half = needed;
                frame = layout();
            }
        }
    }
    reference->DrawPlot(context, frame);
    found->DrawPlot(context, frame);
    found->DrawAxes(context, frame, horizontalTicks, verticalTicks, true);
    axis.SetCustomTicks({});
    mirrored->SetMirrored(false);
}
