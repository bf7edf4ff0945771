// What a chart prints with: sizes that follow the device's resolution (pen
// widths, tick lengths, gaps, markers), the fonts the control made for the
// device, and the mapping of data values onto a plot rectangle.
#pragma once

#include "host/graph/GraphScale.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qr::graph {

// Sizes in device units for a resolution (dots per inch).
struct ChartMetrics {
    int dpi = 96;
    int thinPen = 1;      // axes, ticks, frames: about 0.15 mm
    int thickPen = 1;     // traces and curves: about 0.25 mm
    int tickLength = 4;   // about 1 mm
    int gap = 2;          // between a tick and its label, about 0.5 mm
    int markerRadius = 3; // points of a scatter: about 0.8 mm

    static ChartMetrics ForDpi(int dpi);
};

struct ChartFonts {
    CFont* scale = nullptr;  // tick labels
    CFont* title = nullptr;  // axis titles and notes in the plot
    CFont* header = nullptr; // header lines above a graph
};

// What the labels of graphs overlaid on one plot keep clear of.
struct OverlaidLabels {
    std::vector<LONG> tops;   // per plot column, the highest row a trace reaches
    std::vector<CRect> taken; // the labels placed so far
};

struct PrintContext {
    CDC* dc = nullptr;
    ChartMetrics metrics;
    ChartFonts fonts;
    bool showHeader = true;
    // Set while graphs are overlaid on one plot: each adds the columns its
    // trace covers as it draws and leaves its labels for CGraph::DrawLabels,
    // which places them after every trace is down.
    OverlaidLabels* overlaid = nullptr;
};

// Data values onto a plot rectangle (device units, y grows downwards).
// Values far outside the plot are held a few plot sizes away, so a
// mapped point never overflows and a clipped line keeps its direction.
struct PlotFrame {
    CRect plot;
    Range horizontal{0, 1};
    Range vertical{0, 1};

    LONG X(double value) const {
        return clampTo(plot.left + (value - horizontal.low) / horizontal.Span() * plot.Width(),
                       plot.left, plot.Width());
    }
    LONG Y(double value) const {
        return clampTo(plot.bottom - (value - vertical.low) / vertical.Span() * plot.Height(),
                       plot.top, plot.Height());
    }
    // False only when Y(value) is not `row`, a row inside the plot, told by
    // multiplying with `inverse` (1 / vertical.Span()) in place of Y's
    // division: the estimate is within a tiny fraction of a row of Y's
    // value before rounding, which lies within half a row of the row it
    // rounds to. True when it cannot tell.
    bool MayMapToRow(double value, double inverse, LONG row) const {
        const double estimate = plot.bottom - (value - vertical.low) * inverse * plot.Height();
        const double reach = 0.5 + 1e-9 * (1.0 + std::abs(plot.bottom) + std::abs(row));
        return !(std::abs(estimate - row) > reach);
    }

private:
    static LONG clampTo(double v, int origin, int size) {
        const double limit = 8.0 * std::max(size, 1);
        if (!std::isfinite(v)) {
            return origin;
        }
        // lround's rounding (halves away from zero), without its call: the
        // fraction v - trunc(v) is exact for values this small.
        const double clamped = std::clamp(v, origin - limit, origin + size + limit);
        auto rounded = static_cast<LONG>(clamped);
        const double fraction = clamped - static_cast<double>(rounded);
        // Without branches: the fractions of a trace's points are random.
        rounded += static_cast<LONG>(fraction >= 0.5) - static_cast<LONG>(fraction <= -0.5);
        return rounded;
    }
};

} // namespace qr::graph
