/*
 * Turns millimetre sizes into whole device units, taking 96 dpi when the resolution is not
 * positive.
 */
#include "host/graph/ChartStyle.h"

namespace qr::graph {

ChartMetrics ChartMetrics::ForDpi(int dpi) {
    ChartMetrics m;
    m.dpi = dpi > 0 ? dpi : 96;
    const auto mm = [&](double millimetres) {
        // 0.15 mm at 600 dpi is 3.54, hence 4.
        return std::max(1, static_cast<int>(std::lround(millimetres * m.dpi / 25.4)));
    };
    m.thinPen = mm(0.15);
    m.thickPen = mm(0.25);
    m.tickLength = mm(1.0);
    m.gap = mm(0.6);
    m.markerRadius = mm(0.8);
    return m;
}

} // namespace qr::graph
