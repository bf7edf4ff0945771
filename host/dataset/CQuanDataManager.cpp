/*
 * Answers ID lookups against one shared, read-only dataset. A typical call finds the group,
 * sample, method or calibration, narrows to the record inside it, and then copies that into the
 * caller's object or returns a number or pointer. With no dataset or an unknown ID the lookups end
 * in 0, null, false or an empty string. Attach swaps the dataset and drops what was derived from
 * the previous one. The response methods share responsePeaks, which pairs a sample's peak with its
 * internal standard's, and the QC points are built on top of them.
 */
#include "host/dataset/CQuanDataManager.h"

#include <strings.h>

using qr::dataset::Dataset;

namespace {

// The relationship walk shared by groups, samples and compounds.
template <class Items, class IdOf>
int relatedId(const Items& items, int relationship, int id, IdOf idOf) {
    // The front of an empty list may not be read, so this comes before RelFirst. 0 stands for "no
    // such item" throughout.
    if (items.empty()) {
        return 0;
    }
    if (relationship == CQuanDataManager::RelFirst) {
        return idOf(items.front());
    }
    // With IDs 4, 7, 9: RelNext of 7 gives 9, RelNext of 9 gives 0, and an ID not in the list
    // gives 0 for both RelThis and RelNext. A caller can therefore start with RelFirst and step
    // with RelNext until it gets 0. An unknown relationship matches no branch and also ends in 0.
    for (size_t i = 0; i < items.size(); ++i) {
        if (idOf(items[i]) != id) {
            continue;
        }
        // RelThis works as an existence test: the ID comes back unchanged if it is in the list.
        if (relationship == CQuanDataManager::RelThis) {
            return id;
        }
        if (relationship == CQuanDataManager::RelNext) {
            return i + 1 < items.size() ? idOf(items[i + 1]) : 0;
        }
    }
    return 0;
}

} // namespace

CQuanDataManager::CQuanDataManager() = default;
CQuanDataManager::~CQuanDataManager() = default;

bool CQuanDataManager::Load(const std::string& path, std::string& error) {
    qr::dataset::LoadResult loaded = qr::dataset::LoadDataset(path);
    if (!loaded) {
        error = loaded.error;
        return false;
    }
    Attach(std::move(loaded.dataset));
    return true;
}

// Takes a share of the dataset; null detaches the current one and leaves the manager empty.
// Pointers handed out earlier by GetMethod end here, and pointers into the old model last only
// while someone else still shares it.
void CQuanDataManager::Attach(std::shared_ptr<const Dataset> dataset) {
    m_dataset = std::move(dataset);
    // The tables are keyed by method ID alone, so a method with the same ID in the new dataset
    // would otherwise be answered with the old one's table.
    m_tables.clear();
    // Starting from a fresh record keeps values of the previous dataset from showing through, also
    // when the new one is null.
    m_record = CQuanDataset();
    if (m_dataset) {
        m_record.Assign(*m_dataset);
    }
}

int CQuanDataManager::GetNumberOfGroups() const {
    return m_dataset ? static_cast<int>(m_dataset->groups.size()) : 0;
}

int CQuanDataManager::GetNumberOfSamples(int groupID) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    return g ? static_cast<int>(g->samples.size()) : 0;
}

int CQuanDataManager::GetNumberOfCompounds(int methodID) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    return m ? static_cast<int>(m->compounds.size()) : 0;
}

int CQuanDataManager::GetGroupID(int relationship, int groupID, int) const {
    if (!m_dataset) {
        return 0;
    }
    return relatedId(m_dataset->groups, relationship, groupID, [](const auto& g) { return g.id; });
}

// The sample is searched for within the given group only, so a sample ID from another group gives
// 0 for RelThis and RelNext.
int CQuanDataManager::GetSampleID(int groupID, int relationship, int sampleID, int) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    return g ? relatedId(g->samples, relationship, sampleID, [](const auto& s) { return s.id; })
             : 0;
}

int CQuanDataManager::GetMethodCompoundID(int methodID, int relationship, int compoundID,
                                          int) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    return m ? relatedId(m->compounds, relationship, compoundID, [](const auto& c) { return c.id; })
             : 0;
}

int CQuanDataManager::GetGroupMethodID(int groupID) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    return g ? g->method : 0;
}

int CQuanDataManager::GetGroupCalibrationID(int groupID) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    return g ? g->calibration : 0;
}

// Null when the group is unknown, but also when the method ID it carries is not in the dataset.
const qr::dataset::Method* CQuanDataManager::groupMethod(int groupID) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    return g ? m_dataset->FindMethod(g->method) : nullptr;
}

// Method and calibration number their compounds separately. The link is a name: the method
// compound's calCompound is looked up among the entries of the group's calibration, and that
// entry's ID is returned.
int CQuanDataManager::GetGroupCalibrationEntryID(int groupID, int compoundID) const {
    const auto* method = groupMethod(groupID);
    const auto* compound = method ? method->FindCompound(compoundID) : nullptr;
    // A compound that was found implies a loaded dataset and a known group, so m_dataset needs no
    // further test here.
    const auto* cal =
        compound ? m_dataset->FindCalibration(GetGroupCalibrationID(groupID)) : nullptr;
    const auto* entry = cal ? cal->FindCompoundByName(compound->calCompound) : nullptr;
    return entry ? entry->id : 0;
}

int CQuanDataManager::GetSampleIDList(int groupID, CUIntArray& out) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    if (g == nullptr) {
        return 0;
    }
    // Cleared only once the group is known: on a return of 0 the caller's list keeps its old
    // content. A known group without samples returns 1 and an empty list.
    out.RemoveAll();
    for (const auto& s : g->samples) {
        out.Add(static_cast<UINT>(s.id));
    }
    return 1;
}

int CQuanDataManager::GetMethodCompoundIDList(int methodID, CUIntArray& out) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    if (m == nullptr) {
        return 0;
    }
    out.RemoveAll();
    for (const auto& c : m->compounds) {
        out.Add(static_cast<UINT>(c.id));
    }
    return 1;
}

int CQuanDataManager::GetCalibrationCompoundIDList(int calibrationID, CUIntArray& out) const {
    const auto* cal = m_dataset ? m_dataset->FindCalibration(calibrationID) : nullptr;
    if (cal == nullptr) {
        return 0;
    }
    out.RemoveAll();
    for (const auto& c : cal->compounds) {
        out.Add(static_cast<UINT>(c.id));
    }
    return 1;
}

int CQuanDataManager::GetGroup(int groupID, CQuanGroup& out) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    if (g == nullptr) {
        return 0;
    }
    out.Assign(*g);
    return 1;
}

int CQuanDataManager::GetSample(int sampleID, CQuanSampleData& out) const {
    const auto* s = m_dataset ? m_dataset->FindSample(sampleID) : nullptr;
    if (s == nullptr) {
        return 0;
    }
    // The group pointer is used without a test, which relies on every sample that FindSample
    // returns belonging to a group.
    out.Assign(*s, m_dataset->GroupOfSample(sampleID)->id);
    return 1;
}

int CQuanDataManager::GetSampleInfo(int sampleID, CDatafileSampleInfo& out) const {
    const auto* s = m_dataset ? m_dataset->FindSample(sampleID) : nullptr;
    if (s == nullptr) {
        return 0;
    }
    out.Assign(*s);
    return 1;
}

// Builds the table at the first request and keeps it, so repeated calls return the same pointer
// until the next Attach or successful Load. The cache is changed inside a const method, so calls
// from several threads need a lock around them.
const CDatasetTable* CQuanDataManager::GetMethod(int methodID) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    if (m == nullptr) {
        return nullptr;
    }
    // The subscript inserts a null entry for a new ID, which is filled below. The method was
    // checked first, so unknown IDs leave no entries behind.
    auto& table = m_tables[methodID];
    if (!table) {
        table = std::make_unique<CDatasetTable>(*m);
    }
    return table.get();
}

int CQuanDataManager::GetMethodCompound(int methodID, int compoundID, CMethodData& out) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    const auto* c = m ? m->FindCompound(compoundID) : nullptr;
    if (c == nullptr) {
        return 0;
    }
    out.Assign(*c, *m);
    return 1;
}

CString CQuanDataManager::GetMethodName(int methodID) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    return m ? CString(m->name) : CString();
}

// Both outputs are written even for an unknown method, which sets them to 0; the return value
// tells that case from a stored time of 0.
int CQuanDataManager::GetMethodTimes(int methodID, long long* created, long long* modified) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    if (created) {
        *created = m ? m->created : 0;
    }
    if (modified) {
        *modified = m ? m->modified : 0;
    }
    return m ? 1 : 0;
}

CString CQuanDataManager::GetCalibrationTitle(int calibrationID, int) const {
    const auto* cal = m_dataset ? m_dataset->FindCalibration(calibrationID) : nullptr;
    return cal ? CString(cal->title) : CString();
}

// The compound ID is that of the calibration's own entry, as GetGroupCalibrationEntryID returns
// it, not the method compound's ID.
int CQuanDataManager::GetCalibrationCompound(int calibrationID, int compoundID,
                                             CCalibrationData& out) const {
    const auto* cal = m_dataset ? m_dataset->FindCalibration(calibrationID) : nullptr;
    const auto* c = cal ? cal->FindCompound(compoundID) : nullptr;
    if (c == nullptr) {
        return 0;
    }
    out.Assign(*c, cal->id);
    return 1;
}

int CQuanDataManager::GetCalibrationCompound(int calibrationID, const CString& name,
                                             CCalibrationData& out) const {
    const auto* cal = m_dataset ? m_dataset->FindCalibration(calibrationID) : nullptr;
    const auto* c = cal ? cal->FindCompoundByName(name.str()) : nullptr;
    if (c == nullptr) {
        return 0;
    }
    out.Assign(*c, cal->id);
    return 1;
}

// Filled in steps, each needing the one before: without the own peak the compound stays null, and
// without the compound the standard does. A non-null standard thus implies the other two. Peaks
// are those of trace 0, and only the first listed internal standard counts.
CQuanDataManager::ResponsePeaks CQuanDataManager::responsePeaks(int sampleID, int compoundID,
                                                                int groupID) const {
    ResponsePeaks peaks;
    peaks.own = FindSampleCompoundPeak(sampleID, compoundID, groupID, PeakOwn);
    const auto* method = peaks.own ? groupMethod(groupID) : nullptr;
    peaks.compound = method ? method->FindCompound(compoundID) : nullptr;
    if (peaks.compound && !peaks.compound->istd.empty()) {
        // The own peak's lookup has checked the sample and its group.
        peaks.standard = m_dataset->FindSample(sampleID)->FindPeak(peaks.compound->istd.front(), 0);
    }
    return peaks;
}

double CQuanDataManager::standardResponse(const ResponsePeaks& peaks) {
    // The ratio must be of like with like: a height-quantified analyte's
    // curve is built on internal-standard heights, whatever the standard's
    // own peak is quantified by.
    return peaks.own->rah == 1 ? peaks.standard->height : peaks.standard->area;
}

bool CQuanDataManager::GetSampleCompoundResponse(int sampleID, int compoundID, int groupID,
                                                 double& response) const {
    const ResponsePeaks peaks = responsePeaks(sampleID, compoundID, groupID);
    if (peaks.own == nullptr || peaks.compound == nullptr) {
        return false;
    }
    // A compound without an internal standard is quantified on its plain area or height.
    if (peaks.compound->istd.empty()) {
        response = peaks.own->Response();
        return true;
    }
    // The standard is required here, and a zero response would be a zero divisor. On false the
    // caller's response is left as it was.
    if (peaks.standard == nullptr || standardResponse(peaks) == 0) {
        return false;
    }
    // An own response of 500 against a standard of 2000 gives 0.25.
    response = peaks.own->Response() / standardResponse(peaks);
    return true;
}

bool CQuanDataManager::GetSampleCompoundISResponse(int sampleID, int compoundID, int groupID,
                                                   double& response) const {
    const ResponsePeaks peaks = responsePeaks(sampleID, compoundID, groupID);
    // Unlike the ratio above, a standard response of 0 is returned as a valid result, so a caller
    // that divides by it must test for it.
    if (peaks.own == nullptr || peaks.standard == nullptr) {
        return false;
    }
    response = standardResponse(peaks);
    return true;
}

int CQuanDataManager::AppendQCCaliPoints(int groupID, int compoundID,
                                         CCalibrationData& data) const {
    const auto* g = m_dataset ? m_dataset->FindGroup(groupID) : nullptr;
    if (g == nullptr) {
        return 0;
    }
    int added = 0;
    for (const auto& s : g->samples) {
        const auto* peak = s.type == qr::dataset::kSampleQC ? s.FindPeak(compoundID, 0) : nullptr;
        double response = 0;
        // The order matters: the peak is tested before its fields are read. A QC sample is also
        // skipped when its response cannot be formed, for instance because its internal standard's
        // peak is absent.
        if (peak == nullptr || !peak->expectedConc ||
            !GetSampleCompoundResponse(s.id, compoundID, groupID, response)) {
            continue;
        }
        // The point is labelled with the sample's level, or with its raw file when no level is
        // set.
        data.AddQCPoint(*peak->expectedConc, response, s.level.empty() ? s.rawFile : s.level, s.id);
        ++added;
    }
    return added;
}

int CQuanDataManager::GetSampleCompoundPeak(int sampleID, int compoundID, int groupID, int which,
                                            CPeakData& out, int trace) const {
    const auto* peak = FindSampleCompoundPeak(sampleID, compoundID, groupID, which, trace);
    if (peak == nullptr) {
        return 0;
    }
    out.Assign(*peak, sampleID);
    return 1;
}

const qr::dataset::Peak* CQuanDataManager::FindSampleCompoundPeak(int sampleID, int compoundID,
                                                                  int groupID, int which,
                                                                  int trace) const {
    const auto* s = m_dataset ? m_dataset->FindSample(sampleID) : nullptr;
    // A sample asked for under the wrong group counts as not found, so the method used below is
    // the one the sample was processed with.
    if (s == nullptr || m_dataset->GroupOfSample(sampleID)->id != groupID) {
        return nullptr;
    }
    int wanted = compoundID;
    if (which == PeakInternalStandard) {
        const auto* method = groupMethod(groupID);
        const auto* c = method ? method->FindCompound(compoundID) : nullptr;
        if (c == nullptr || c->istd.empty()) {
            return nullptr;
        }
        // For a compound whose istd list is 3, 5 the search goes on for compound 3, in the same
        // sample and with the same trace number.
        wanted = c->istd.front();
    } else if (which != PeakOwn) {
        return nullptr;
    }
    return s->FindPeak(wanted, trace);
}

bool CQuanDataManager::GetReferenceSpectrum(int methodID, int compoundID,
                                            CQuanSpectrum& out) const {
    const auto* m = m_dataset ? m_dataset->FindMethod(methodID) : nullptr;
    const auto* c = m ? m->FindCompound(compoundID) : nullptr;
    if (c == nullptr || !c->referenceSpectrum) {
        return false;
    }
    out.Assign(*c->referenceSpectrum);
    out.SetTitle("Reference");
    return true;
}

bool CQuanDataManager::GetPICSpectrum(int sampleID, int compoundID, int groupID,
                                      CQuanSpectrum& out) const {
    const auto* s = m_dataset ? m_dataset->FindSample(sampleID) : nullptr;
    if (s == nullptr || m_dataset->GroupOfSample(sampleID)->id != groupID) {
        return false;
    }
    const auto* peak = s->FindPeak(compoundID, 0);
    if (peak == nullptr || !peak->picsSpectrum) {
        return false;
    }
    out.Assign(*peak->picsSpectrum);
    out.SetTitle("PICS");
    return true;
}

int CQuanDataManager::GetDatasetTimes(long long* created, long long* modified) const {
    if (created) {
        *created = m_dataset ? m_dataset->created : 0;
    }
    if (modified) {
        *modified = m_dataset ? m_dataset->modified : 0;
    }
    return m_dataset ? 1 : 0;
}

int CQuanDataManager::GetListOfReportableSamplesAndCompound(const CUIntArray& groups,
                                                            const CUIntArray& compoundPositions,
                                                            const CUIntArray& samplePositions,
                                                            CSamplesAndCompounds& out) const {
    // Emptied before the dataset is tested, so a return of 0 leaves no earlier selection in place.
    out.RemoveAll();
    if (!m_dataset) {
        return 0;
    }
    // Turns positions counted from 1 into indexes: 3, 1, 9 with a count of 4 gives 2, 0. Order and
    // repeats are kept. A list holding only positions out of range selects nothing; just an empty
    // list means all.
    auto positions = [](const CUIntArray& wanted, size_t count) {
        std::vector<size_t> result;
        if (wanted.GetSize() == 0) {
            for (size_t i = 0; i < count; ++i) {
                result.push_back(i);
            }
        }
        for (INT_PTR i = 0; i < wanted.GetSize(); ++i) {
            const UINT p = wanted[i];
            // The lower bound keeps p - 1 from wrapping around, as p is unsigned.
            if (p >= 1 && p <= count) {
                result.push_back(p - 1);
            }
        }
        return result;
    };
    std::vector<int> groupIds;
    if (groups.GetSize() == 0) {
        for (const auto& g : m_dataset->groups) {
            groupIds.push_back(g.id);
        }
    }
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        groupIds.push_back(static_cast<int>(groups[i]));
    }
    for (int groupId : groupIds) {
        const auto* g = m_dataset->FindGroup(groupId);
        const auto* method = g ? m_dataset->FindMethod(g->method) : nullptr;
        if (method == nullptr) {
            continue;
        }
        // Positions are resolved anew in each group, so sample position 2 means the second sample
        // of every chosen group. Pairs come out by group, then sample, then compound.
        for (size_t si : positions(samplePositions, g->samples.size())) {
            const auto& s = g->samples[si];
            for (size_t ci : positions(compoundPositions, method->compounds.size())) {
                const auto& c = method->compounds[ci];
                const auto* peak = s.FindPeak(c.id, 0);
                // A peak is required even for alwaysPrint, which waives only the limit. A
                // concentration equal to the limit is reported.
                if (peak && (c.alwaysPrint || peak->conc >= c.reportLimit)) {
                    out.Add(s.id, c.id);
                }
            }
        }
    }
    // Means that a dataset was there to search; the selection itself may be empty.
    return 1;
}
