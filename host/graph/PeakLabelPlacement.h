// Where the m/z labels of a spectrum's peaks go: the most intense peaks are
// labelled first, each label next to its peak's tip (above it, or below a
// mirrored peak), moved aside or away from the tip when it would touch a
// label already placed, another peak's stick, a keep-out area or the edge
// of the plot, and left out when no position is free or a more intense
// peak of its group (the same text) already has one. Pure geometry in
// device units, so the choices are tested as tables.
#pragma once

#include "platform/core/Geometry.h"

#include <cstddef>
#include <vector>

namespace qr::graph {

struct PeakLabel {
    POINT tip;            // the peak's tip on the device
    LONG base = 0;        // where its stick meets the zero line
    CSize size;           // of the label's text
    double intensity = 0; // decides the order of labelling
    bool below = false;   // the label hangs under the tip
    int group = -1;       // labels of one group (same text) are placed once
};

struct LabelPlacement {
    CRect bounds;               // labels stay inside
    std::vector<CRect> keepOut; // e.g. a title drawn in the plot
    int gap = 2;                // between a label and what it must not touch
    size_t maxLabels = 10;
};

// One rectangle per label, in the labels' order; an empty rectangle for a
// label left out. No two placed rectangles overlap, none leaves the bounds
// or touches a keep-out area or another label's stick.
std::vector<CRect> PlacePeakLabels(const std::vector<PeakLabel>& labels,
                                   const LabelPlacement& placement);

} // namespace qr::graph
