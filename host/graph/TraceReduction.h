// Long traces are reduced to what the device can show: consecutive points in
// the same device column become that column's minimum and maximum, in the
// order they occur. Nothing is dropped that could change a pixel's extent:
// every peak top and every dip of the trace is kept.
#pragma once

#include "platform/core/BaseTypes.h"

#include <vector>

namespace qr::graph {

// The same reduction fed one point at a time, so a trace is reduced as it
// is mapped, without a copy of its device points.
class PixelColumns {
public:
    void Add(POINT point) {
        if (!m_open || point.x != m_low.x) {
            Flush();
            m_low = m_high = point;
            m_lowIndex = m_highIndex = m_index = 0;
            m_open = true;
            return;
        }
        ++m_index;
        if (point.y < m_low.y) {
            m_low = point;
            m_lowIndex = m_index;
        }
        if (point.y > m_high.y) {
            m_high = point;
            m_highIndex = m_index;
        }
    }
    // Ends the current column; the next point starts a new one.
    void Flush();
    // The points so far (the current column ended), leaving none.
    std::vector<POINT> Take();

private:
    std::vector<POINT> m_out;
    POINT m_low{};
    POINT m_high{};
    size_t m_lowIndex = 0;
    size_t m_highIndex = 0;
    size_t m_index = 0;
    bool m_open = false;
};

// At most two points per run of equal x; a run whose points share one y
// gives one point. Runs are consecutive points, so a trace that comes back
// to a column it left keeps both visits.
std::vector<POINT> ReduceToPixelColumns(const POINT* points, size_t count);

// A reduced trace's columns whose two points lie within `spread` of each
// other become one point halfway between them.
std::vector<POINT> MergeColumnsWithin(const std::vector<POINT>& points, int spread);

// Leaves out the points of a polyline that move it by no more than
// `tolerance` device units: each point kept ends the longest segment from
// the previous one that passes within the tolerance of every point between
// them (and reaches as far as they do), so spikes and dips beyond it stay.
// The first and last points are always kept.
std::vector<POINT> DropPointsWithin(const std::vector<POINT>& points, double tolerance);

} // namespace qr::graph
