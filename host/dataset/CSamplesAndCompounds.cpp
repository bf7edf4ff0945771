/*
 * Keeps a set of (sample, compound) pairs and threads them onto two families of linked lists, one
 * running along a sample and one along a compound. Add only marks the links stale; the next lookup
 * has relink rebuild them in one pass over the sorted map, so a run of additions costs a single
 * rebuild. The map owns the entries, which stay in place until RemoveAll.
 */
#include "host/dataset/CSamplesAndCompounds.h"

void CSamplesAndCompounds::RemoveAll() {
    m_entries.clear();
    m_firstBySample.clear();
    m_firstByCompound.clear();
}

void CSamplesAndCompounds::Add(int sampleID, int compoundID) {
    auto& slot = m_entries[{sampleID, compoundID}];
    // Indexing the map creates a null slot for a new pair, so a filled slot means a repeat, which
    // leaves the links as they are.
    if (slot) {
        return;
    }
    slot = std::make_unique<CSampleCompoundEntry>();
    slot->m_nSampleID = sampleID;
    slot->m_nCompoundID = compoundID;
    m_bDirty = true;
}

bool CSamplesAndCompounds::HasSampleID(int sampleID) const {
    return GetFirstCompoundForSpecifiedSample(sampleID) != nullptr;
}

bool CSamplesAndCompounds::HasCompoundID(int compoundID) const {
    return GetFirstSampleForSpecifiedCompound(compoundID) != nullptr;
}

void CSamplesAndCompounds::relink() const {
    if (!m_bDirty) {
        return;
    }
    m_bDirty = false;
    m_firstBySample.clear();
    m_firstByCompound.clear();
    std::map<int, const CSampleCompoundEntry*> lastOfSample, lastOfCompound;
    // Keys sort by sample, then compound: compounds of a sample come in order.
    for (auto& [key, entry] : m_entries) {
        entry->m_pNextSample = nullptr;
        entry->m_pNextCompound = nullptr;
        auto [it, first] = lastOfSample.try_emplace(key.first, entry.get());
        if (first) {
            m_firstBySample[key.first] = entry.get();
        } else {
            it->second->m_pNextCompound = entry.get();
            it->second = entry.get();
        }
        // With the pairs (1,5), (1,7) and (2,5), the last one finds (1,5) as the latest entry of
        // compound 5 and becomes its next sample.
        auto [ct, firstOfCompound] = lastOfCompound.try_emplace(key.second, entry.get());
        if (firstOfCompound) {
            m_firstByCompound[key.second] = entry.get();
        } else {
            ct->second->m_pNextSample = entry.get();
            ct->second = entry.get();
        }
    }
}

const CSampleCompoundEntry*
CSamplesAndCompounds::GetFirstSampleForSpecifiedCompound(int compoundID) const {
    relink();
    auto it = m_firstByCompound.find(compoundID);
    return it == m_firstByCompound.end() ? nullptr : it->second;
}

const CSampleCompoundEntry*
CSamplesAndCompounds::GetFirstCompoundForSpecifiedSample(int sampleID) const {
    relink();
    auto it = m_firstBySample.find(sampleID);
    return it == m_firstBySample.end() ? nullptr : it->second;
}
