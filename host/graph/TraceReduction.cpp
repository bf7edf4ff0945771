#include "host/graph/TraceReduction.h"

namespace qr::graph {

std::vector<POINT> ReduceToPixelColumns(const POINT* points, size_t count) {
    std::vector<POINT> out;
    size_t i = 0;
    while (i < count) {
        const LONG column = points[i].x;
        size_t low = i;
        size_t high = i;
        size_t j = i + 1;
        for (; j < count && points[j].x == column; ++j) {
            if (points[j].y < points[low].y) {
                low = j;
            }
            if (points[j].y > points[high].y) {
                high = j;
            }
        }
        const size_t first = low < high ? low : high;
        const size_t second = low < high ? high : low;
        out.push_back(points[first]);
        if (points[second].y != points[first].y) {
            out.push_back(points[second]);
        }
        i = j;
    }
    return out;
}

} // namespace qr::graph
