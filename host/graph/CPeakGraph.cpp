#include "host/graph/CPeakGraph.h"

#include "host/graph/TraceReduction.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

CPeakGraph::CPeakGraph() {
    GetHorizontalAxis().SetRangeRule({0.0, false});
    GetVerticalAxis().SetRangeRule({0.05, true});
}

void CPeakGraph::SetTrace(const double* x, const double* y, size_t count) {
    m_x.assign(x, x + count);
    m_y.assign(y, y + count);
}

void CPeakGraph::SetTrace(std::vector<double> x, std::vector<double> y) {
    const size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    m_x = std::move(x);
    m_y = std::move(y);
}

bool CPeakGraph::GetHorizontalExtent(Range& extent) const {
    return qr::graph::DataRange(m_x.data(), m_x.size(), extent);
}

bool CPeakGraph::GetVerticalExtent(const Range& horizontal, Range& extent) const {
    bool found = false;
    const auto take = [&](double v) {
        if (!std::isfinite(v)) {
            return;
        }
        extent = found ? Range{std::min(extent.low, v), std::max(extent.high, v)} : Range{v, v};
        found = true;
    };
    for (size_t i = 0; i < m_x.size(); ++i) {
        if (m_x[i] >= horizontal.low && m_x[i] <= horizontal.high) {
            take(m_y[i]);
        }
        // Where the trace crosses an end of the window, its value there counts.
        if (i + 1 < m_x.size()) {
            for (const double edge : {horizontal.low, horizontal.high}) {
                const double x0 = m_x[i];
                const double x1 = m_x[i + 1];
                if (x0 < edge && edge < x1) {
                    take(m_y[i] + (m_y[i + 1] - m_y[i]) * (edge - x0) / (x1 - x0));
                }
            }
        }
    }
    return found;
}

void CPeakGraph::DrawData(const PrintContext& context, const PlotFrame& frame) const {
    DrawSolidFill(context, frame, GetFillColor());
    if (m_bOriginLine) {
        DrawLevelLine(context.dc, frame, 0.0, PS_SOLID, context.metrics.thinPen, GetAxesColour());
    }
    DrawTrace(context.dc, frame, m_x.data(), m_y.data(), m_x.size(), context.metrics.thickPen,
              GetGraphColour());
}

void CPeakGraph::DrawSolidFill(const PrintContext& context, const PlotFrame& frame,
                               COLORREF fill) const {
    if (!m_bSolid || m_x.size() < 2) {
        return;
    }
    CDC* dc = context.dc;
    std::vector<POINT> mapped;
    mapped.reserve(m_x.size());
    for (size_t i = 0; i < m_x.size(); ++i) {
        if (std::isfinite(m_x[i]) && std::isfinite(m_y[i])) {
            mapped.push_back(POINT{frame.X(m_x[i]), frame.Y(m_y[i])});
        }
    }
    auto outline = qr::graph::ReduceToPixelColumns(mapped.data(), mapped.size());
    if (outline.size() >= 2) {
        const double base = std::clamp(0.0, frame.vertical.low, frame.vertical.high);
        const LONG y0 = frame.Y(base);
        outline.push_back(POINT{outline.back().x, y0});
        outline.push_back(POINT{outline.front().x, y0});
        CPen none(PS_NULL, 0, 0);
        CBrush brush(fill);
        const qr::gdi::SelectedObject selectedPen(*dc, &none);
        const qr::gdi::SelectedObject selectedBrush(*dc, &brush);
        dc->Polygon(outline.data(), static_cast<int>(outline.size()));
    }
}
