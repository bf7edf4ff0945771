// Reads a CSV (or tab-separated) transition list in the column layout
// OpenSWATH and SmartPeak write: PrecursorMz, ProductMz, transition_name,
// transition_group_id, RetentionTime, quantifying_transition, decoy; the
// columns are found by name in the header, others are passed over. Fields
// may be quoted ("a, b", "" for a quote).
#pragma once

#include "host/import/mzml/Transition.h"

#include <string>
#include <string_view>

namespace qr::mzml {

TransitionReadResult ReadTransitionCsv(const std::string& path);
TransitionReadResult ReadTransitionCsvText(std::string_view text, const std::string& name);

} // namespace qr::mzml
