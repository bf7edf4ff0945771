// A monitored transition as a transition list gives it (TraML or CSV).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qr::mzml {

struct Transition {
    std::string id;    // the transition's name
    std::string group; // the peptide or compound it measures
    double precursorMz = 0;
    double productMz = 0;
    // As the list writes it; lists rarely say the unit (normalised, iRT,
    // seconds or minutes), so it is kept as given, never converted.
    std::optional<double> retentionTime;
    std::optional<bool> quantifier; // the list's quantifying flag, when it has one
    bool decoy = false;
};

struct TransitionList {
    std::string format; // "TraML 1.0.0", "CSV"
    std::vector<Transition> transitions;
};

struct TransitionReadResult {
    bool ok = false;
    std::string error; // "FILE:LINE: what is wrong"
    TransitionList list;

    explicit operator bool() const { return ok; }
};

// Transition lists are read whole; one larger than this is refused.
inline constexpr std::size_t kMaxTransitionFile = std::size_t{256} << 20;

} // namespace qr::mzml
