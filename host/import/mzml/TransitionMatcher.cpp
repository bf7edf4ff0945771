/*
 * Sorts chromatogram positions by precursor m/z, then for each transition finds the start of its
 * precursor range by binary search and tests the product m/z along that range. A count of claims
 * per chromatogram then yields the shared and unclaimed lists. Results are positions in the two
 * input vectors, so they hold only while those keep their order.
 */
#include "host/import/mzml/TransitionMatcher.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qr::mzml {

TransitionMatches MatchTransitions(const std::vector<Transition>& transitions,
                                   const std::vector<ChromatogramKey>& chromatograms,
                                   double tolerance) {
    // By precursor, so each transition looks only at the run within reach.
    std::vector<std::size_t> order(chromatograms.size());
    // Positions are sorted instead of the keys, so a match still indexes the vector passed in.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return chromatograms[a].precursorMz < chromatograms[b].precursorMz;
    });
    TransitionMatches result;
    result.matches.resize(transitions.size());
    std::vector<std::size_t> claims(chromatograms.size(), 0);
    for (std::size_t t = 0; t < transitions.size(); ++t) {
        const Transition& transition = transitions[t];
        // For a precursor of 179 and a tolerance of 0.00075 the range starts at 178.99925 and ends
        // at 179.00075.
        auto it = std::lower_bound(
            order.begin(), order.end(), transition.precursorMz - tolerance,
            [&](std::size_t c, double mz) { return chromatograms[c].precursorMz < mz; });
        for (; it != order.end() &&
               chromatograms[*it].precursorMz <= transition.precursorMz + tolerance;
             ++it) {
            if (std::fabs(chromatograms[*it].productMz - transition.productMz) <= tolerance) {
                result.matches[t].push_back(*it);
            }
        }
        // The walk went by precursor; this puts the matches back in the order of the keys.
        std::sort(result.matches[t].begin(), result.matches[t].end());
        if (result.matches[t].empty()) {
            result.unmatched.push_back(t);
        } else if (result.matches[t].size() > 1) {
            result.ambiguous.push_back(t);
        }
        for (const std::size_t c : result.matches[t]) {
            ++claims[c];
        }
    }
    for (std::size_t c = 0; c < chromatograms.size(); ++c) {
        if (claims[c] == 0) {
            result.unclaimed.push_back(c);
        } else if (claims[c] > 1) {
            result.shared.push_back(c);
        }
    }
    return result;
}

} // namespace qr::mzml
