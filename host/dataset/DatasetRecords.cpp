/*
 * Fills the value objects that callers keep from the records of the loaded dataset. Most Assign
 * methods pass a field table to CopyFields and then set by hand what the source record does not
 * hold, such as the ID of the owning group or sample. The dataset object takes only the path, the
 * two events and the audit trail.
 */
#include "host/dataset/DatasetRecords.h"

#include "host/dataset/DatasetFields.h"

using namespace qr::dataset;

void CQuanGroup::Assign(const Group& group) {
    CopyFields(fields::kGroup, group, m_group);
}

void CQuanSampleData::Assign(const Sample& sample, int groupId) {
    // The experiment record is long and read through CDatafileSampleInfo only.
    CopyFields(fields::kSample, sample, m_sample, {"experiment"});
    m_nGroupID = groupId;
}

CString CDatafileSampleInfo::GetInfo(Sample_Field field) const {
    // Field 1 reads index 0 and field 21 index 20; 0 and 22 give -1 and 21 and are refused. The
    // check is needed because the long overload casts whatever number it gets.
    const int index = static_cast<int>(field) - 1;
    if (index < 0 || index >= kSampleInfoFields) {
        return CString();
    }
    return m_fields[index];
}

void CDatafileSampleInfo::Assign(const Sample& sample) {
    for (int i = 0; i < kSampleInfoFields; ++i) {
        m_fields[i] = sample.info[static_cast<size_t>(i)];
    }
    m_strExperiment = sample.experiment;
}

void CQuanSpectrum::Assign(const Spectrum& spectrum) {
    CopyFields(fields::kSpectrum, spectrum, m_spectrum);
}

void CPeakData::Assign(const Peak& peak, int sampleId) {
    CopyFields(fields::kPeak, peak, m_peak);
    m_nSampleID = sampleId;
}

void CAuditItem::Assign(const Event& event) {
    *this = CAuditItem();
    // The reset above empties the entry half, so an item that held an audit entry before gives no
    // old action or reason.
    CopyFields(fields::kEvent, event, m_event);
}

void CAuditItem::Assign(const AuditEntry& entry) {
    *this = CAuditItem();
    CopyFields(fields::kAudit, entry, m_entry);
    // GetDateTimeStr and GetName read m_event for both kinds of item, so the entry's values are
    // put there too.
    m_event.dateTime = FormatUtcTime(entry.time);
    m_event.name = entry.user;
}

void CQuanDataset::Assign(const Dataset& dataset) {
    m_strPath = dataset.path;
    m_bAccepted = dataset.accepted.present;
    m_bReviewed = dataset.reviewed.present;
    m_accepted.Assign(dataset.accepted);
    m_reviewed.Assign(dataset.reviewed);
    m_audit.clear();
    m_audit.reserve(dataset.audit.size());
    for (const auto& entry : dataset.audit) {
        m_audit.emplace_back();
        m_audit.back().Assign(entry);
    }
}
