// Records the dataset handle fills in: groups, samples and their sample
// information, peaks, spectra, audit items and the dataset itself. They are
// values copied out of the loaded dataset, so a caller may keep them; most
// keep the dataset's own record, its fields copied along DatasetFields.h.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <memory>
#include <vector>

class CQuanGroup : public CObject {
public:
    CString GetName() const { return m_group.name; }
    int GetID() const { return m_group.id; }
    int GetMethodID() const { return m_group.method; }
    int GetCalibrationID() const { return m_group.calibration; }

    void Assign(const qr::dataset::Group& group);

private:
    qr::dataset::Group m_group; // without its samples
};

class CQuanSampleData : public CObject {
public:
    int GetID() const { return m_sample.id; }
    int GetGroupID() const { return m_nGroupID; }
    CString GetSampleID() const { return m_sample.sampleId; } // the sample ID text
    CString GetRawDataFileName() const { return m_sample.rawFile; }
    CString GetDescription() const { return m_sample.description; }
    CString GetQualityReference() const { return m_sample.qualityReference; }
    CString GetLevel() const { return m_sample.level; }
    int GetType() const { return m_sample.type; } // 3 matrix, 7 solvent: docs/dataset-format.md

    void Assign(const qr::dataset::Sample& sample, int groupId);

private:
    // Without its information fields, experiment record, peaks and
    // chromatograms: CDatafileSampleInfo has the first two.
    qr::dataset::Sample m_sample;
    int m_nGroupID = 0;
};

class CDatafileSampleInfo : public CObject {
public:
    // The identifiers of the heading columns: fields 1 to 21.
    enum Sample_Field {
        Name = 1,
        Date,
        Time,
        ID,
        Description,
        Vial,
        Job,
        Task,
        User,
        Lab,
        Instrument,
        Conditions,
        Submitter,
        InletMethodName,
        PreRunMethodName,
        PostRunMethodName,
        SwitchMethodName,
        HPLCMethodName,
        MSMethodName,
        TuneMethodName,
        SievoraName,
    };

    // "" for a field outside 1 to 21.
    CString GetInfo(Sample_Field field) const;
    CString GetInfo(long field) const { return GetInfo(static_cast<Sample_Field>(field)); }
    CString GetExperimentInfo() const { return m_strExperiment; }

    void Assign(const qr::dataset::Sample& sample);

private:
    CString m_fields[qr::dataset::kSampleInfoFields];
    CString m_strExperiment;
};

class CQuanSpectrum : public CObject {
public:
    static CQuanSpectrum* Create() { return new CQuanSpectrum; }

    int IsContinuum() const { return m_spectrum.continuum ? 1 : 0; }
    int GetNumberOfPoints() const { return static_cast<int>(m_spectrum.mz.size()); }
    double GetMass(int index) const { return m_spectrum.mz.at(static_cast<size_t>(index)); }
    double GetIntensity(int index) const {
        return m_spectrum.intensities.at(static_cast<size_t>(index));
    }
    const std::vector<double>& Masses() const { return m_spectrum.mz; }
    const std::vector<double>& Intensities() const { return m_spectrum.intensities; }
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& title) { m_strTitle = title; }

    void Assign(const qr::dataset::Spectrum& spectrum);

private:
    qr::dataset::Spectrum m_spectrum;
    CString m_strTitle;
};

class CPeakData : public CObject {
public:
    CString GetName() const { return m_peak.name; }
    int GetCompoundID() const { return m_peak.compound; }
    int GetSampleID() const { return m_nSampleID; }
    int GetTrace() const { return m_peak.trace; }
    double GetArea() const { return m_peak.area; }
    double GetHeight() const { return m_peak.height; }
    int GetRAH() const { return m_peak.rah; } // 0 area, 1 height
    double GetResponse() const { return m_peak.Response(); }
    double GetFoundRT() const { return m_peak.rt; }
    double GetAnalConc() const { return m_peak.conc; }
    bool HasExpectedConc() const { return m_peak.expectedConc.has_value(); }
    double GetExpectedConc() const { return m_peak.expectedConc.value_or(0); }
    double GetPICSForward() const { return m_peak.picsForward; }
    double GetPICSReverse() const { return m_peak.picsReverse; }

    void Assign(const qr::dataset::Peak& peak, int sampleId);

private:
    qr::dataset::Peak m_peak; // without its spectrum
    int m_nSampleID = 0;
};

// An accept or review event, or one entry of the audit trail.
class CAuditItem : public CObject {
public:
    bool GetSigned() const { return m_event.isSigned; }
    CString GetDateTimeStr() const { return m_event.dateTime; }
    CString GetName() const { return m_event.name; }
    CString GetAction() const { return m_entry.action; }
    CString GetItem() const { return m_entry.item; }
    CString GetOldValue() const { return m_entry.oldValue; }
    CString GetNewValue() const { return m_entry.newValue; }
    CString GetReason() const { return m_entry.reason; }
    long long GetTime() const { return m_entry.time; } // seconds since 1970, 0 for events

    void Assign(const qr::dataset::Event& event);
    void Assign(const qr::dataset::AuditEntry& entry);

private:
    // An audit entry's time and user stand in its event's date and name.
    qr::dataset::Event m_event;
    qr::dataset::AuditEntry m_entry;
};

class CQuanDataset : public CObject {
public:
    CString GetFilePath() const { return m_strPath; }
    // Null when the dataset has no such event.
    const CAuditItem* GetAcceptedItem() const { return m_bAccepted ? &m_accepted : nullptr; }
    const CAuditItem* GetReviewedItem() const { return m_bReviewed ? &m_reviewed : nullptr; }
    int GetAuditCount() const { return static_cast<int>(m_audit.size()); }
    const CAuditItem& GetAuditItem(int index) const {
        return m_audit.at(static_cast<size_t>(index));
    }

    void Assign(const qr::dataset::Dataset& dataset);

private:
    CString m_strPath;
    bool m_bAccepted = false;
    bool m_bReviewed = false;
    CAuditItem m_accepted;
    CAuditItem m_reviewed;
    std::vector<CAuditItem> m_audit;
};
