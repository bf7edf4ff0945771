// Reads the transitions of a TraML file, 1.0 or the 0.9 still written
// (pugixml). Only what matching and integration need is taken: names, the
// peptide or compound, precursor and product m/z, the retention time and
// the decoy flag; the rest (userParams in Peptide and Transition, 0.9's
// RetentionTimeList, cvParams with empty accessions) is passed over rather
// than refused. No DTD and no entity but XML's own is read; a file larger
// than kMaxTransitionFile is refused before it is parsed.
#pragma once

#include "host/import/mzml/Transition.h"

#include <string>
#include <string_view>

namespace qr::mzml {

TransitionReadResult ReadTraML(const std::string& path);
TransitionReadResult ReadTraMLText(std::string_view text, const std::string& name);

} // namespace qr::mzml
