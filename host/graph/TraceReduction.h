// Long traces are reduced to what the device can show: consecutive points in
// the same device column become that column's minimum and maximum, in the
// order they occur. Nothing is dropped that could change a pixel's extent:
// every peak top and every dip of the trace is kept.
#pragma once

#include "platform/core/BaseTypes.h"

#include <vector>

namespace qr::graph {

// At most two points per run of equal x; a run whose points share one y
// gives one point. Runs are consecutive points, so a trace that comes back
// to a column it left keeps both visits.
std::vector<POINT> ReduceToPixelColumns(const POINT* points, size_t count);

} // namespace qr::graph
