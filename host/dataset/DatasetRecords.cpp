#include "host/dataset/DatasetRecords.h"

void CQuanGroup::Assign(const qr::dataset::Group& group) {
    m_strName = group.name;
    m_nID = group.id;
    m_nMethodID = group.method;
    m_nCalibrationID = group.calibration;
}

void CQuanSampleData::Assign(const qr::dataset::Sample& sample, int groupId) {
    m_nID = sample.id;
    m_nGroupID = groupId;
    m_nType = sample.type;
    m_strSampleID = sample.sampleId;
    m_strRawFile = sample.rawFile;
    m_strDescription = sample.description;
    m_strQualityReference = sample.qualityReference;
    m_strLevel = sample.level;
}

CString CDatafileSampleInfo::GetInfo(Sample_Field field) const {
    const int index = static_cast<int>(field) - 1;
    if (index < 0 || index >= qr::dataset::kSampleInfoFields) {
        return CString();
    }
    return m_fields[index];
}

void CDatafileSampleInfo::Assign(const qr::dataset::Sample& sample) {
    for (int i = 0; i < qr::dataset::kSampleInfoFields; ++i) {
        m_fields[i] = sample.info[static_cast<size_t>(i)];
    }
    m_strExperiment = sample.experiment;
}

void CQuanSpectrum::Assign(const qr::dataset::Spectrum& spectrum) {
    m_bContinuum = spectrum.continuum;
    m_mz = spectrum.mz;
    m_intensities = spectrum.intensities;
}

void CPeakData::Assign(const qr::dataset::Peak& peak, int sampleId) {
    m_strName = peak.name;
    m_nCompoundID = peak.compound;
    m_nSampleID = sampleId;
    m_nTrace = peak.trace;
    m_nRAH = peak.rah;
    m_dArea = peak.area;
    m_dHeight = peak.height;
    m_dRT = peak.rt;
    m_dConc = peak.conc;
    m_bHasExpected = peak.expectedConc.has_value();
    m_dExpected = peak.expectedConc.value_or(0);
    m_dPICSForward = peak.picsForward;
    m_dPICSReverse = peak.picsReverse;
}

void CAuditItem::Assign(const qr::dataset::Event& event) {
    *this = CAuditItem();
    m_bSigned = event.isSigned;
    m_strDateTime = event.dateTime;
    m_strName = event.name;
}

void CAuditItem::Assign(const qr::dataset::AuditEntry& entry) {
    *this = CAuditItem();
    m_time = entry.time;
    m_strDateTime = qr::dataset::FormatUtcTime(entry.time);
    m_strName = entry.user;
    m_strAction = entry.action;
    m_strItem = entry.item;
    m_strOldValue = entry.oldValue;
    m_strNewValue = entry.newValue;
    m_strReason = entry.reason;
}

void CQuanDataset::Assign(const qr::dataset::Dataset& dataset) {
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
