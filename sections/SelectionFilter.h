// The reportable selection applied to an item's members: the samples of a
// compound or the compounds of a sample that the selection lists, in the
// order the section gave them. Members need not be in ascending ID order
// (the request's positions pick them), so this filters by membership and
// never merges two sorted lists.
#pragma once

#include "platform/core/CArray.h"

class CSamplesAndCompounds;

namespace qr::sections {

// The page-break entry of a compound options list: it stands between
// compounds and is never one itself.
inline constexpr UINT kPageBreakEntry = static_cast<UINT>(-1);

// Keeps the samples the selection lists for compound. A null selection
// keeps every sample.
void NarrowToCompound(const CSamplesAndCompounds* selection, int compound, CUIntArray& samples);
// Keeps the compounds the selection lists for sample, and the page-break
// entries between them; none when the selection does not list the sample.
// A null selection keeps every compound.
void NarrowToSample(const CSamplesAndCompounds* selection, int sample, CUIntArray& compounds);

} // namespace qr::sections
