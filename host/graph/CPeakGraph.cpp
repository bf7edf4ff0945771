/*
 * Holds one trace as two shared, read-only arrays and draws it as a line, with an optional fill
 * and zero line. Every SetTrace form leaves m_x and m_y non-null and, given valid input, equally
 * long, which lets the extent and drawing code index both with one counter and no checks. Each
 * form ends by calling OnTraceChanged once the new arrays are in place.
 */
#include "host/graph/CPeakGraph.h"

#include "host/graph/TraceReduction.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cmath>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

namespace {

// One empty array serves all graphs without a trace, so the members can be dereferenced without a
// null test.
const qr::graph::SharedValues& noValues() {
    static const qr::graph::SharedValues none = std::make_shared<const std::vector<double>>();
    return none;
}

} // namespace

CPeakGraph::CPeakGraph() : m_x(noValues()), m_y(noValues()) {
    GetHorizontalAxis().SetRangeRule({0.0, false});
    GetVerticalAxis().SetRangeRule({0.05, true});
}

void CPeakGraph::SetTrace(const double* x, const double* y, size_t count) {
    m_x = std::make_shared<const std::vector<double>>(x, x + count);
    m_y = std::make_shared<const std::vector<double>>(y, y + count);
    OnTraceChanged();
}

void CPeakGraph::SetTrace(std::vector<double> x, std::vector<double> y) {
    const size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    m_x = std::make_shared<const std::vector<double>>(std::move(x));
    m_y = std::make_shared<const std::vector<double>>(std::move(y));
    OnTraceChanged();
}

void CPeakGraph::SetTrace(qr::graph::SharedValues x, qr::graph::SharedValues y) {
    x = x ? std::move(x) : noValues();
    y = y ? std::move(y) : noValues();
    if (x->size() != y->size()) {
        const size_t n = std::min(x->size(), y->size());
        // The pointer form copies the common length and calls OnTraceChanged itself, hence the
        // return. The parameters x and y keep the source arrays alive during the copy.
        SetTrace(x->data(), y->data(), n);
        return;
    }
    m_x = std::move(x);
    m_y = std::move(y);
    OnTraceChanged();
}

bool CPeakGraph::GetHorizontalExtent(Range& extent) const {
    return qr::graph::DataRange(m_x->data(), m_x->size(), extent);
}

// Leaves extent untouched and returns false when no finite value falls in the window.
bool CPeakGraph::GetVerticalExtent(const Range& horizontal, Range& extent) const {
    bool found = false;
    const auto take = [&](double v) {
        if (!std::isfinite(v)) {
            return;
        }
        extent = found ? Range{std::min(extent.low, v), std::max(extent.high, v)} : Range{v, v};
        found = true;
    };
    const auto& x = *m_x;
    const auto& y = *m_y;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] >= horizontal.low && x[i] <= horizontal.high) {
            take(y[i]);
        }
        // Where the trace crosses an end of the window, its value there counts.
        if (i + 1 < x.size()) {
            for (const double edge : {horizontal.low, horizontal.high}) {
                const double x0 = x[i];
                const double x1 = x[i + 1];
                // Strict comparisons, since a point exactly on an edge was already taken above;
                // they also keep x1 - x0 above zero. For a window starting at 10 and points (5, 0)
                // and (15, 100), the value at the edge is 100 * 5 / 10 = 50.
                if (x0 < edge && edge < x1) {
                    take(y[i] + (y[i + 1] - y[i]) * (edge - x0) / (x1 - x0));
                }
            }
        }
    }
    return found;
}

// The order sets what lies on top: fill, then zero line, then trace.
void CPeakGraph::DrawData(const PrintContext& context, const PlotFrame& frame) const {
    DrawSolidFill(context, frame, GetFillColor());
    if (m_bOriginLine) {
        DrawLevelLine(context.dc, frame, 0.0, PS_SOLID, context.metrics.thinPen, GetAxesColour());
    }
    DrawTrace(context.dc, frame, m_x->data(), m_y->data(), m_x->size(), context.metrics.thickPen,
              GetGraphColour());
}

void CPeakGraph::DrawSolidFill(const PrintContext& context, const PlotFrame& frame,
                               COLORREF fill) const {
    const auto& x = *m_x;
    const auto& y = *m_y;
    if (!m_bSolid || x.size() < 2) {
        return;
    }
    CDC* dc = context.dc;
    std::vector<POINT> mapped;
    mapped.reserve(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        // Non-finite points are dropped, so the fill bridges the gap between their neighbours.
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            mapped.push_back(POINT{frame.X(x[i]), frame.Y(y[i])});
        }
    }
    auto outline = qr::graph::ReduceToPixelColumns(mapped.data(), mapped.size());
    if (outline.size() >= 2) {
        // A vertical range of 10 to 50 does not contain zero, so the fill ends at 10, the bottom
        // of the plot.
        const double base = std::clamp(0.0, frame.vertical.low, frame.vertical.high);
        const LONG y0 = frame.Y(base);
        // The two base corners run from the last column back to the first, so the outline does not
        // cross itself; Polygon draws the closing side.
        outline.push_back(POINT{outline.back().x, y0});
        outline.push_back(POINT{outline.front().x, y0});
        // A null pen leaves the fill without a border, which would otherwise also run along the
        // base and sides.
        CPen none(PS_NULL, 0, 0);
        CBrush brush(fill);
        // Declared after the pen and brush, so these guards are destroyed before the objects they
        // select.
        const qr::gdi::SelectedObject selectedPen(*dc, &none);
        const qr::gdi::SelectedObject selectedBrush(*dc, &brush);
        dc->Polygon(outline.data(), static_cast<int>(outline.size()));
    }
}
