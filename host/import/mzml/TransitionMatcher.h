// Matches transitions to chromatograms by precursor and product m/z: a
// transition matches every chromatogram whose precursor and product lie
// within the tolerance of its own. Ids are not compared: converters name
// chromatograms their own way ("SRM SIC Q1=179 Q3=136 ...").
//
// The default tolerance sits between the two faults of real runs: files
// round m/z to three decimals (so two values of one transition can differ
// by 0.0005), while methods tell repeated Q1/Q3 pairs apart by 0.001 on the
// precursor. 0.00075 keeps both a quarter of a thousandth away.
#pragma once

#include "host/import/mzml/Transition.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qr::mzml {

inline constexpr double kDefaultMzTolerance = 0.00075;

// What the matcher needs of a chromatogram, so a caller that streams the
// file keeps only this.
struct ChromatogramKey {
    std::string id;
    double precursorMz = 0;
    double productMz = 0;
};

struct TransitionMatches {
    // Per transition, the chromatograms (positions in the keys) it matches.
    std::vector<std::vector<std::size_t>> matches;
    std::vector<std::size_t> unmatched; // transitions matching no chromatogram
    std::vector<std::size_t> ambiguous; // transitions matching more than one
    // Chromatograms matched by more than one transition, and by none.
    std::vector<std::size_t> shared;
    std::vector<std::size_t> unclaimed;

    // Every transition has its own chromatogram and no two share one.
    bool OneToOne() const { return unmatched.empty() && ambiguous.empty() && shared.empty(); }
};

TransitionMatches MatchTransitions(const std::vector<Transition>& transitions,
                                   const std::vector<ChromatogramKey>& chromatograms,
                                   double tolerance);

} // namespace qr::mzml
