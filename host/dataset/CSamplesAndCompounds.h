// The reportable selection: which (sample, compound) pairs a report shows.
// Each pair is linked to the next sample of its compound and the next
// compound of its sample, both in ascending ID order.
#pragma once

#include "platform/core/CObject.h"

#include <map>
#include <memory>
#include <vector>

class CSampleCompoundEntry {
public:
    int GetSampleID() const { return m_nSampleID; }
    int GetCompoundID() const { return m_nCompoundID; }
    const CSampleCompoundEntry* GetNextSample() const { return m_pNextSample; }
    const CSampleCompoundEntry* GetNextCompound() const { return m_pNextCompound; }

private:
    friend class CSamplesAndCompounds;
    int m_nSampleID = 0;
    int m_nCompoundID = 0;
    mutable const CSampleCompoundEntry* m_pNextSample = nullptr;
    mutable const CSampleCompoundEntry* m_pNextCompound = nullptr;
};

class CSamplesAndCompounds : public CObject {
public:
    void RemoveAll();
    // Adds a pair; adding it again changes nothing.
    void Add(int sampleID, int compoundID);

    bool HasSampleID(int sampleID) const;
    bool HasCompoundID(int compoundID) const;
    // The entry with the lowest sample ID for the compound; null when none.
    const CSampleCompoundEntry* GetFirstSampleForSpecifiedCompound(int compoundID) const;
    const CSampleCompoundEntry* GetFirstCompoundForSpecifiedSample(int sampleID) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    void relink() const;

    // The links are made when first read after a change.
    mutable bool m_bDirty = false;
    std::map<std::pair<int, int>, std::unique_ptr<CSampleCompoundEntry>> m_entries;
    mutable std::map<int, const CSampleCompoundEntry*> m_firstBySample;
    mutable std::map<int, const CSampleCompoundEntry*> m_firstByCompound;
};
