/*
 * Narrows a section's member list in place to what the reportable selection links to one compound
 * or sample. Both directions share one filter, which walks the linked entries by the member
 * functions it is given. The members keep their order and their repeats.
 */
#include "sections/SelectionFilter.h"

#include "host/dataset/CSamplesAndCompounds.h"

#include <algorithm>
#include <vector>

namespace qr::sections {

namespace {

// Keeps the members the selection's linked entries name, and page breaks.
template <class Next, class Id>
void keepListed(CUIntArray& members, const CSampleCompoundEntry* first, Next next, Id id) {
    std::vector<UINT> listed;
    for (const CSampleCompoundEntry* entry = first; entry; entry = (entry->*next)()) {
        listed.push_back(static_cast<UINT>((entry->*id)()));
    }
    CUIntArray kept;
    // Walking members and not listed is what preserves the section's order: 5, 2, 9 with 2 and 5
    // listed becomes 5, 2.
    for (UINT member : members) {
        if (member == kPageBreakEntry ||
            std::find(listed.begin(), listed.end(), member) != listed.end()) {
            kept.Add(member);
        }
    }
    members.Copy(kept);
}

} // namespace

void NarrowToCompound(const CSamplesAndCompounds* selection, int compound, CUIntArray& samples) {
    if (!selection) {
        return;
    }
    keepListed(samples, selection->GetFirstSampleForSpecifiedCompound(compound),
               &CSampleCompoundEntry::GetNextSample, &CSampleCompoundEntry::GetSampleID);
}

void NarrowToSample(const CSamplesAndCompounds* selection, int sample, CUIntArray& compounds) {
    if (!selection) {
        return;
    }
    // Cleared here because the filter would leave the page-break entries standing.
    if (!selection->HasSampleID(sample)) {
        compounds.RemoveAll();
        return;
    }
    keepListed(compounds, selection->GetFirstCompoundForSpecifiedSample(sample),
               &CSampleCompoundEntry::GetNextCompound, &CSampleCompoundEntry::GetCompoundID);
}

} // namespace qr::sections
