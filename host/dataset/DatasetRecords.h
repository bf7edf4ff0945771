// Records the dataset handle fills in: groups, samples and their sample
// information, peaks, spectra, audit items and the dataset itself. They are
// values copied out of the loaded dataset, so a caller may keep them.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <memory>
#include <vector>

class CQuanGroup : public CObject {
public:
    CString GetName() const { return m_strName; }
    int GetID() const { return m_nID; }
    int GetMethodID() const { return m_nMethodID; }
    int GetCalibrationID() const { return m_nCalibrationID; }

    void Assign(const qr::dataset::Group& group);

private:
    CString m_strName;
    int m_nID = 0;
    int m_nMethodID = 0;
    int m_nCalibrationID = 0;
};

class CQuanSampleData : public CObject {
public:
    int GetID() const { return m_nID; }
    int GetGroupID() const { return m_nGroupID; }
    CString GetSampleID() const { return m_strSampleID; } // the sample ID text
    CString GetRawDataFileName() const { return m_strRawFile; }
    CString GetDescription() const { return m_strDescription; }
    CString GetQualityReference() const { return m_strQualityReference; }
    CString GetLevel() const { return m_strLevel; }
    int GetType() const { return m_nType; } // 3 matrix, 7 solvent: docs/dataset-format.md

    void Assign(const qr::dataset::Sample& sample, int groupId);

private:
    int m_nID = 0;
    int m_nGroupID = 0;
    int m_nType = 0;
    CString m_strSampleID;
    CString m_strRawFile;
    CString m_strDescription;
    CString m_strQualityReference;
    CString m_strLevel;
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

    int IsContinuum() const { return m_bContinuum ? 1 : 0; }
    int GetNumberOfPoints() const { return static_cast<int>(m_mz.size()); }
    double GetMass(int index) const { return m_mz.at(static_cast<size_t>(index)); }
    double GetIntensity(int index) const { return m_intensities.at(static_cast<size_t>(index)); }
    const std::vector<double>& Masses() const { return m_mz; }
    const std::vector<double>& Intensities() const { return m_intensities; }
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& title) { m_strTitle = title; }

    void Assign(const qr::dataset::Spectrum& spectrum);

private:
    bool m_bContinuum = false;
    std::vector<double> m_mz;
    std::vector<double> m_intensities;
    CString m_strTitle;
};

class CPeakData : public CObject {
public:
    CString GetName() const { return m_strName; }
    int GetCompoundID() const { return m_nCompoundID; }
    int GetSampleID() const { return m_nSampleID; }
    int GetTrace() const { return m_nTrace; }
    double GetArea() const { return m_dArea; }
    double GetHeight() const { return m_dHeight; }
    int GetRAH() const { return m_nRAH; } // 0 area, 1 height
    double GetResponse() const { return m_nRAH == 1 ? m_dHeight : m_dArea; }
    double GetFoundRT() const { return m_dRT; }
    double GetAnalConc() const { return m_dConc; }
    bool HasExpectedConc() const { return m_bHasExpected; }
    double GetExpectedConc() const { return m_dExpected; }
    double GetPICSForward() const { return m_dPICSForward; }
    double GetPICSReverse() const { return m_dPICSReverse; }

    void Assign(const qr::dataset::Peak& peak, int sampleId);

private:
    CString m_strName;
    int m_nCompoundID = 0;
    int m_nSampleID = 0;
    int m_nTrace = 0;
    int m_nRAH = 0;
    double m_dArea = 0;
    double m_dHeight = 0;
    double m_dRT = 0;
    double m_dConc = 0;
    double m_dExpected = 0;
    bool m_bHasExpected = false;
    double m_dPICSForward = 0;
    double m_dPICSReverse = 0;
};

// An accept or review event, or one entry of the audit trail.
class CAuditItem : public CObject {
public:
    bool GetSigned() const { return m_bSigned; }
    CString GetDateTimeStr() const { return m_strDateTime; }
    CString GetName() const { return m_strName; }
    CString GetAction() const { return m_strAction; }
    CString GetItem() const { return m_strItem; }
    CString GetOldValue() const { return m_strOldValue; }
    CString GetNewValue() const { return m_strNewValue; }
    CString GetReason() const { return m_strReason; }
    long long GetTime() const { return m_time; } // seconds since 1970, 0 for events

    void Assign(const qr::dataset::Event& event);
    void Assign(const qr::dataset::AuditEntry& entry);

private:
    bool m_bSigned = false;
    CString m_strDateTime;
    CString m_strName;
    CString m_strAction;
    CString m_strItem;
    CString m_strOldValue;
    CString m_strNewValue;
    CString m_strReason;
    long long m_time = 0;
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
