/*
 * Places labels greedily from the most intense down: each tries a short list of positions around
 * its tip and takes the first free one, which then blocks the labels after it. A placed label is
 * not moved again, so a weaker peak cannot push out a stronger one. The cost grows with labels
 * times sticks, so callers do well to pass a limited list.
 */
#include "host/graph/PeakLabelPlacement.h"

#include <algorithm>
#include <numeric>

namespace qr::graph {

namespace {

// Rectangles exactly `gap` apart do not touch: with a gap of 2, one ending at 10 and one starting
// at 12 are fine.
bool touches(const CRect& a, const CRect& b, int gap) {
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap &&
           b.top < a.bottom + gap;
}

bool inside(const CRect& r, const CRect& bounds) {
    return r.left >= bounds.left && r.right <= bounds.right && r.top >= bounds.top &&
           r.bottom <= bounds.bottom;
}

// One column wide; min and max order the ends for both upright and mirrored sticks.
CRect stickOf(const PeakLabel& label) {
    return CRect(label.tip.x, std::min(label.tip.y, label.base), label.tip.x + 1,
                 std::max(label.tip.y, label.base));
}

// Beyond the tip: centred, then to either side; then beside the stick's
// end, where a peak reaching the plot's edge still has room; last, one
// label height further out, centred. A label further away would be read
// as another peak's.
std::vector<CRect> candidates(const PeakLabel& label, int gap) {
    const LONG w = label.size.cx;
    const LONG h = label.size.cy;
    const LONG x = label.tip.x;
    // Device y grows downwards. For an upright tip at 100, height 12 and gap 2, the tops are 86
    // beyond the tip, 100 beside the end and 72 further out.
    const LONG beyond = label.below ? label.tip.y + gap : label.tip.y - gap - h;
    const LONG besideEnd = label.below ? label.tip.y - h : label.tip.y;
    const LONG further = label.below ? beyond + h + gap : beyond - h - gap;
    const POINT corners[] = {{x - w / 2, beyond},  {x + gap, beyond},        {x - gap - w, beyond},
                             {x + gap, besideEnd}, {x - gap - w, besideEnd}, {x - w / 2, further}};
    std::vector<CRect> out;
    for (const auto& c : corners) {
        out.emplace_back(c.x, c.y, c.x + w, c.y + h);
    }
    return out;
}

} // namespace

std::vector<CRect> PlacePeakLabels(const std::vector<PeakLabel>& labels,
                                   const LabelPlacement& placement) {
    std::vector<CRect> placed(labels.size(), CRect(0, 0, 0, 0));
    std::vector<size_t> order(labels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return labels[a].intensity > labels[b].intensity; });
    std::vector<CRect> taken = placement.keepOut;
    std::vector<int> groupsPlaced;
    size_t count = 0;
    for (const size_t i : order) {
        if (count == placement.maxLabels) {
            break;
        }
        const int group = labels[i].group;
        // A group is recorded only once a label is placed, so when its strongest peak finds no
        // room a weaker one may still carry the text. Negative groups are not checked.
        if (group >= 0 &&
            std::find(groupsPlaced.begin(), groupsPlaced.end(), group) != groupsPlaced.end()) {
            continue;
        }
        const auto free = [&](const CRect& r) {
            if (!inside(r, placement.bounds)) {
                return false;
            }
            for (const auto& t : taken) {
                if (touches(r, t, placement.gap)) {
                    return false;
                }
            }
            // The sticks of labels left out or not yet placed count too. The label's own stick is
            // exempt, since positions may lie right over it.
            for (size_t k = 0; k < labels.size(); ++k) {
                if (k != i && touches(r, stickOf(labels[k]), 0)) {
                    return false;
                }
            }
            return true;
        };
        for (const auto& r : candidates(labels[i], placement.gap)) {
            if (free(r)) {
                // Stored under the caller's index although the loop runs by intensity.
                placed[i] = r;
                taken.push_back(r);
                groupsPlaced.push_back(group);
                ++count;
                break;
            }
        }
    }
    return placed;
}

} // namespace qr::graph
