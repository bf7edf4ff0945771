/*
 * Shrinks a polyline in device units in separate passes. PixelColumns turns each run of equal x
 * into its extremes, MergeColumnsWithin expects that result and joins close pairs, and
 * DropPointsWithin thins a polyline by direction. Each pass builds a new vector and leaves its
 * input alone. A run still open in PixelColumns reaches the output only through Flush, so feeding
 * points has to end with Take.
 */
#include "host/graph/TraceReduction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace qr::graph {

void PixelColumns::Flush() {
    if (!m_open) {
        return;
    }
    // The extremes go out in the order they occurred, so the line enters and leaves the column as
    // the trace does: y values 5, 9, 2 give 9, then 2.
    const POINT& first = m_lowIndex < m_highIndex ? m_low : m_high;
    const POINT& second = m_lowIndex < m_highIndex ? m_high : m_low;
    m_out.push_back(first);
    if (second.y != first.y) {
        m_out.push_back(second);
    }
    m_open = false;
}

std::vector<POINT> PixelColumns::Take() {
    Flush();
    std::vector<POINT> out;
    out.swap(m_out);
    return out;
}

std::vector<POINT> ReduceToPixelColumns(const POINT* points, size_t count) {
    PixelColumns columns;
    for (size_t i = 0; i < count; ++i) {
        columns.Add(points[i]);
    }
    return columns.Take();
}

std::vector<POINT> MergeColumnsWithin(const std::vector<POINT>& points, int spread) {
    std::vector<POINT> out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT& p = points[i];
        if (i + 1 < points.size() && points[i + 1].x == p.x &&
            std::abs(points[i + 1].y - p.y) <= spread) {
            out.push_back(POINT{p.x, (p.y + points[i + 1].y) / 2});
            // Skips the partner just merged: y values 10 and 13 with a spread of 3 become one
            // point at 11. Looking one point ahead is enough because a reduced run has at most
            // two.
            ++i;
        } else {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<POINT> DropPointsWithin(const std::vector<POINT>& points, double tolerance) {
    // Written as a negation so that a NaN tolerance also returns the points unchanged.
    if (points.size() < 3 || !(tolerance > 0)) {
        return points;
    }
    std::vector<POINT> out;
    out.push_back(points.front());
    size_t anchor = 0;
    while (anchor + 1 < points.size()) {
        // The directions from the anchor that pass within the tolerance of
        // every point so far, as angles relative to the first one outside it.
        double low = -std::numbers::pi;
        double high = std::numbers::pi;
        double base = 0;
        bool aimed = false;
        double reach = 0;
        size_t end = anchor + 1;
        for (size_t k = anchor + 1; k < points.size(); ++k) {
            const double dx = points[k].x - points[anchor].x;
            const double dy = points[k].y - points[anchor].y;
            const double d = std::hypot(dx, dy);
            if (d < reach - tolerance) {
                break; // the segment would stop short of a point before it
            }
            // A point this close to the anchor fits a segment in any direction, and asin below
            // needs a ratio of at most 1.
            if (d <= tolerance) {
                end = k;
                reach = std::max(reach, d);
                continue;
            }
            const double angle = std::atan2(dy, dx);
            if (!aimed) {
                base = angle;
                aimed = true;
            }
            // Wrapping the difference keeps directions on either side of the jump at pi
            // comparable.
            const double relative = std::remainder(angle - base, 2 * std::numbers::pi);
            if (relative < low || relative > high) {
                break;
            }
            end = k;
            // A tolerance of 1 at distance 2 allows 30 degrees to each side; the allowed range
            // only narrows as points are added.
            const double half = std::asin(tolerance / d);
            low = std::max(low, relative - half);
            high = std::min(high, relative + half);
            reach = std::max(reach, d);
        }
        out.push_back(points[end]);
        // `end` is at least one past the anchor, so the loop advances and finishes on the last
        // point.
        anchor = end;
    }
    return out;
}

} // namespace qr::graph
