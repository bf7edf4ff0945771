/*
 * Fills chromatograms from the dataset model and answers scan and intensity queries on them.
 * GetCompoundChromatograms resolves group, sample, method and compound, then creates and assigns
 * one object for each matching chromatogram of the sample. Assign holds the time and intensity
 * arrays through shared pointers, so a trace can use the dataset's memory, and copies in the
 * matching peaks.
 */
#include "host/dataset/CQuanChromatogram.h"

#include "host/dataset/CQuanDataManager.h"
#include "platform/app/CWinApp.h"

#include <algorithm>
#include <strings.h>

const std::shared_ptr<const std::vector<double>>& CChromatogram::noValues() {
    static const std::shared_ptr<const std::vector<double>> none =
        std::make_shared<const std::vector<double>>();
    return none;
}

// Gives the first scan at or after the time, or the last scan for a later time; -1 without scans.
// Times must ascend for the binary search. With times 1.0, 1.5 and 2.0, a time of 1.2 gives 1 and
// 9 gives 2.
int CQuanChromatogram::ConvertTimeToScan(float time) const {
    const auto& times = Times();
    if (times.empty()) {
        return -1;
    }
    auto it = std::lower_bound(times.begin(), times.end(), static_cast<double>(time));
    const auto scan =
        std::min<std::ptrdiff_t>(it - times.begin(), static_cast<std::ptrdiff_t>(times.size()) - 1);
    return static_cast<int>(scan);
}

bool CQuanChromatogram::GetIntensityMinMax(int first, int last, double& min, double& max) const {
    const auto& intensities = Intensities();
    if (intensities.empty()) {
        return false;
    }
    const int top = static_cast<int>(intensities.size()) - 1;
    // Both ends may lie outside the trace or come in reverse: with 5 intensities, 7 and 2 become 4
    // and 2, then 2 to 4, both included.
    first = std::clamp(first, 0, top);
    last = std::clamp(last, 0, top);
    if (first > last) {
        std::swap(first, last);
    }
    auto [lo, hi] =
        std::minmax_element(intensities.begin() + first, intensities.begin() + last + 1);
    min = *lo;
    max = *hi;
    return true;
}

void CQuanChromatogram::GetIntegrationRange(double& start, double& end) const {
    start = m_dStart;
    end = m_dEnd;
}

bool CQuanChromatogram::Assign(const qr::dataset::Chromatogram& c,
                               const qr::dataset::Sample& sample, int groupId,
                               const std::shared_ptr<const void>& owner, std::string* error) {
    m_type = CChromatogramType(c.trace);
    m_strDescription = c.description;
    qr::dataset::TracePoints points;
    std::string problem;
    const bool read = c.ReadPoints(points, problem, owner);
    if (!read) {
        // A failed read leaves a chromatogram without points, but its ids, names and peaks are
        // still filled below.
        points.times = points.intensities = noValues();
        if (error) {
            *error = problem;
        }
    } else if (!owner && !c.PointsInFile()) {
        // With no owner to keep the dataset alive, points held in memory are copied so that they
        // can outlive it.
        points.times = std::make_shared<const std::vector<double>>(c.times);
        points.intensities = std::make_shared<const std::vector<double>>(c.intensities);
    }
    m_pTimes = std::move(points.times);
    m_pIntensities = std::move(points.intensities);
    m_nSampleID = sample.id;
    m_nCompoundID = c.compound;
    m_nGroupID = groupId;
    m_nIon = c.ion;
    m_strSampleName = sample.rawFile;
    m_strSampleDescription = sample.description;
    m_dStart = c.integrationStart;
    m_dEnd = c.integrationEnd;
    m_peaks.clear();
    for (const auto& peak : sample.peaks) {
        if (peak.compound == c.compound && peak.trace == c.trace) {
            m_peaks.emplace_back();
            m_peaks.back().Assign(peak, sample.id);
        }
    }
    return read;
}

int CQuanDataChromatograms::GetCompoundChromatograms(int sampleID, int compoundID,
                                                     CChromatograms& out, int mode, int groupID,
                                                     bool traces) const {
    const qr::dataset::Dataset* d = m_pManager ? m_pManager->GetModel() : nullptr;
    const qr::dataset::Group* group = d ? d->FindGroup(groupID) : nullptr;
    const qr::dataset::Sample* sample = d ? d->FindSample(sampleID) : nullptr;
    // The sample must belong to the given group, because the method, and so the compound, comes
    // from that group.
    if (group == nullptr || sample == nullptr || d->GroupOfSample(sampleID) != group) {
        return 0;
    }
    const qr::dataset::Method* method = d->FindMethod(group->method);
    const qr::dataset::Compound* compound = method ? method->FindCompound(compoundID) : nullptr;
    if (compound == nullptr) {
        return 0;
    }
    // With m_bGroups set, a request also brings the compounds of the same totals group, ignoring
    // case; an empty group name matches just the compound itself.
    auto wanted = [&](int id) {
        if (id == compoundID) {
            return true;
        }
        if (!m_bGroups || compound->totalsGroup.empty()) {
            return false;
        }
        const qr::dataset::Compound* other = method->FindCompound(id);
        return other && strcasecmp(other->totalsGroup.c_str(), compound->totalsGroup.c_str()) == 0;
    };
    // Charts keep their traces while the report's pages are recorded, so
    // they share the dataset's arrays rather than copy every trace drawn.
    const std::shared_ptr<const qr::dataset::Dataset> owner =
        m_pManager->GetModelReference().lock();
    int added = 0;
    for (const auto& c : sample->chromatograms) {
        // Nonzero traces are left out only when mode is 0 and traces is false.
        if (!wanted(c.compound) || (mode == 0 && !traces && c.trace != 0)) {
            continue;
        }
        CQuanChromatogram* q = CQuanChromatogram::Create();
        std::string error;
        // A chromatogram that cannot be read is reported but still added and counted, with no
        // points.
        if (!q->Assign(c, *sample, groupID, owner, &error)) {
            AfxMessageBox(error.c_str(), MB_OK | MB_ICONHAND);
        }
        if (const qr::dataset::Compound* own = method->FindCompound(c.compound)) {
            q->SetCompoundName(own->name);
        }
        out.Add(q);
        ++added;
    }
    return added;
}
