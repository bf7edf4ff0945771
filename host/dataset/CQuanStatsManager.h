// Statistics of replicate sets and the processing object they work through.
// A replicate set is the samples of a group that share a non-empty level
// ("QC Low"), at least two of them, in the order the levels first appear in
// the run. For each set
// the compound table holds, per method compound with a quantitation peak in
// the set, n, mean, SD, %RSD of the concentrations and the bias against the
// mean expected concentration; the sample table holds each sample of the set
// with its concentration of every compound of the compound table.
#pragma once

#include "host/dataset/CQuanDataManager.h"
#include "host/numerics/Statistics.h"

#include <optional>
#include <vector>

class CQuanDataProcessing : public CObject {
public:
    void SetDataManager(const CQuanDataManager* manager) { m_pManager = manager; }
    const CQuanDataManager* GetDataManager() const { return m_pManager; }

private:
    const CQuanDataManager* m_pManager = nullptr;
};

struct CQuanStatistics {
    struct CompoundRow {
        int compoundID = 0;
        CString name;
        std::optional<double> expected; // mean expected concentration
        qr::numerics::ReplicateStatistics stats;
    };
    struct SampleRow {
        int sampleID = 0;
        CString rawFile;
        CString sampleIDText;
        std::vector<std::optional<double>> concentrations; // one per compound row
    };

    CString description;
    CString level;
    std::vector<CompoundRow> compounds;
    std::vector<SampleRow> samples;
};

class CQuanStatsManager : public CObject {
public:
    CQuanStatsManager(const CQuanDataManager* manager, CQuanDataProcessing* processing);

    CQuanDataProcessing* GetDataProcessing() const { return m_pProcessing; }

    // 0 means the dataset's first group.
    void SetGroupID(int groupID) { m_nGroupID = groupID; }
    void Reset() { m_nCurrent = 0; }
    // Builds the replicate sets of the group and the current statistics;
    // false when there is no statistics to show.
    bool GenerateNewStatistics();
    void IncrementStatistics() { ++m_nCurrent; }
    const CQuanStatistics* GetCurrentStats() const;
    int GetNumberOfStatistics() const { return static_cast<int>(m_levels.size()); }
    int GetCompoundCount() const;
    int GetSampleCount() const;
    void GetDescription(CString& out) const;

private:
    const CQuanDataManager* m_pManager;
    CQuanDataProcessing* m_pProcessing;
    int m_nGroupID = 0;
    int m_nCurrent = 0;
    std::vector<std::string> m_levels;
    std::optional<CQuanStatistics> m_current;
};
