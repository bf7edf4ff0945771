/*
 * Builds replicate statistics for one group of the dataset. GenerateNewStatistics lists the levels
 * shared by at least two samples, picks the one at m_nCurrent, computes one row per compound from
 * its samples' concentrations, and then one row per sample. The getters read the stored result and
 * give null, 0 or an empty string until a run has succeeded.
 */
#include "host/dataset/CQuanStatsManager.h"

#include <algorithm>

CQuanStatsManager::CQuanStatsManager(const CQuanDataManager* manager,
                                     CQuanDataProcessing* processing)
    : m_pManager(manager), m_pProcessing(processing) {
}

bool CQuanStatsManager::GenerateNewStatistics() {
    // Cleared first, so a run that fails leaves no statistics of an earlier one.
    m_current.reset();
    m_levels.clear();
    const qr::dataset::Dataset* d = m_pManager ? m_pManager->GetModel() : nullptr;
    // Group 0 stands for the dataset's first group; the 1 is RelFirst.
    const int groupId =
        m_pManager ? (m_nGroupID == 0 ? m_pManager->GetGroupID(1, 0) : m_nGroupID) : 0;
    const qr::dataset::Group* g = d ? d->FindGroup(groupId) : nullptr;
    const qr::dataset::Method* method = g ? d->FindMethod(g->method) : nullptr;
    if (method == nullptr) {
        return false;
    }
    // A level of one sample is not a replicate set: it has no spread to show.
    for (const auto& s : g->samples) {
        const auto same = [&s](const qr::dataset::Sample& other) { return other.level == s.level; };
        // Levels are listed once, in order of first appearance: A, B, A, none, C, C gives A, C.
        if (!s.level.empty() &&
            std::find(m_levels.begin(), m_levels.end(), s.level) == m_levels.end() &&
            std::count_if(g->samples.begin(), g->samples.end(), same) >= 2) {
            m_levels.push_back(s.level);
        }
    }
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_levels.size())) {
        return false;
    }
    const std::string& level = m_levels[static_cast<size_t>(m_nCurrent)];
    std::vector<const qr::dataset::Sample*> set;
    for (const auto& s : g->samples) {
        if (s.level == level) {
            set.push_back(&s);
        }
    }
    CQuanStatistics stats;
    stats.level = level;
    stats.description.Format("Replicates: %s (%d samples)", level.c_str(),
                             static_cast<int>(set.size()));
    for (const auto& c : method->compounds) {
        std::vector<double> values, expected;
        for (const auto* s : set) {
            if (const auto* p = s->FindPeak(c.id, 0)) {
                values.push_back(p->conc);
                if (p->expectedConc) {
                    expected.push_back(*p->expectedConc);
                }
            }
        }
        // A compound with no peak in the whole set gets no row, and so no column in the sample
        // rows.
        if (values.empty()) {
            continue;
        }
        CQuanStatistics::CompoundRow row;
        row.compoundID = c.id;
        row.name = c.name;
        if (!expected.empty()) {
            double sum = 0;
            for (double e : expected) {
                sum += e;
            }
            // Averaged over the peaks that have an expected value: 10, 13 and one without give
            // 11.5.
            row.expected = sum / static_cast<double>(expected.size());
        }
        row.stats = qr::numerics::ComputeReplicateStatistics(values, row.expected);
        stats.compounds.push_back(std::move(row));
    }
    for (const auto* s : set) {
        CQuanStatistics::SampleRow row;
        row.sampleID = s->id;
        row.rawFile = s->rawFile;
        row.sampleIDText = s->sampleId;
        // Follows the compound rows, so concentrations[i] belongs to compounds[i]; a missing peak
        // keeps its place as an empty value.
        for (const auto& c : stats.compounds) {
            const auto* p = s->FindPeak(c.compoundID, 0);
            row.concentrations.push_back(p ? std::optional<double>(p->conc) : std::nullopt);
        }
        stats.samples.push_back(std::move(row));
    }
    m_current = std::move(stats);
    return true;
}

// The pointer holds only until the next GenerateNewStatistics, which resets the result.
const CQuanStatistics* CQuanStatsManager::GetCurrentStats() const {
    return m_current ? &*m_current : nullptr;
}

int CQuanStatsManager::GetCompoundCount() const {
    return m_current ? static_cast<int>(m_current->compounds.size()) : 0;
}

int CQuanStatsManager::GetSampleCount() const {
    return m_current ? static_cast<int>(m_current->samples.size()) : 0;
}

void CQuanStatsManager::GetDescription(CString& out) const {
    out = m_current ? m_current->description : CString();
}
