// The dataset handle: every lookup the report makes goes through it. It
// holds a loaded dataset (shared, read-only); IDs are the file's, and the
// table in docs/dataset-format.md says what each operation returns.
#pragma once

#include "host/dataset/CCalibrationData.h"
#include "host/dataset/CMethodData.h"
#include "host/dataset/CSamplesAndCompounds.h"
#include "host/dataset/DatasetLoader.h"
#include "host/dataset/DatasetRecords.h"
#include "platform/core/CArray.h"

#include <map>
#include <memory>
#include <string>

class CQuanDataManager : public CObject {
public:
    // Relationship arguments of GetGroupID, GetSampleID, GetMethodCompoundID.
    enum { RelThis = 0, RelFirst = 1, RelNext = 2 };
    // `which` argument of GetSampleCompoundPeak.
    enum { PeakOwn = 0, PeakInternalStandard = 1 };

    CQuanDataManager();
    ~CQuanDataManager() override;

    // Loads a file; false and a message naming the file and place on failure,
    // leaving the current dataset in place.
    bool Load(const std::string& path, std::string& error);
    void Attach(std::shared_ptr<const qr::dataset::Dataset> dataset);
    const qr::dataset::Dataset* GetModel() const { return m_dataset.get(); }
    // For callers that keep what they read from the model: it tells them
    // when the model they read has gone, even if another takes its address.
    std::weak_ptr<const qr::dataset::Dataset> GetModelReference() const { return m_dataset; }

    int GetNumberOfGroups() const;
    int GetNumberOfSamples(int groupID) const;
    int GetNumberOfCompounds(int methodID) const;

    int GetGroupID(int relationship, int groupID, int reserved = 0) const;
    int GetSampleID(int groupID, int relationship, int sampleID, int reserved = 0) const;
    int GetMethodCompoundID(int methodID, int relationship, int compoundID, int reserved = 0) const;
    int GetGroupMethodID(int groupID) const;
    int GetGroupCalibrationID(int groupID) const;
    int GetGroupCalibrationEntryID(int groupID, int compoundID) const;

    int GetSampleIDList(int groupID, CUIntArray& out) const;
    int GetMethodCompoundIDList(int methodID, CUIntArray& out) const;
    int GetCalibrationCompoundIDList(int calibrationID, CUIntArray& out) const;

    int GetGroup(int groupID, CQuanGroup& out) const;
    int GetSample(int sampleID, CQuanSampleData& out) const;
    int GetSampleInfo(int sampleID, CDatafileSampleInfo& out) const;
    // The method's entry table, owned by the manager; null when unknown.
    const CDatasetTable* GetMethod(int methodID) const;
    int GetMethodCompound(int methodID, int compoundID, CMethodData& out) const;
    CString GetMethodName(int methodID) const;
    // Seconds since 1970; either pointer may be null. Zero when unknown.
    int GetMethodTimes(int methodID, long long* created, long long* modified) const;
    CString GetCalibrationTitle(int calibrationID, int reserved = 1) const;
    int GetCalibrationCompound(int calibrationID, int compoundID, CCalibrationData& out) const;
    int GetCalibrationCompound(int calibrationID, const CString& name, CCalibrationData& out) const;
    // Adds the group's QC samples with a peak of the compound and an expected
    // concentration as QC points; returns how many were added.
    int AppendQCCaliPoints(int groupID, int compoundID, CCalibrationData& data) const;
    int GetSampleCompoundPeak(int sampleID, int compoundID, int groupID, int which, CPeakData& out,
                              int trace = 0) const;
    // The model's peak that GetSampleCompoundPeak copies out (a peak holds
    // its PICS spectrum), for callers that read a few fields of many; null
    // where that returns 0.
    const qr::dataset::Peak* FindSampleCompoundPeak(int sampleID, int compoundID, int groupID,
                                                    int which, int trace = 0) const;
    // The response a calibration reads for the peak: area or height, divided
    // by the internal standard's when the compound has one. False without it.
    bool GetSampleCompoundResponse(int sampleID, int compoundID, int groupID,
                                   double& response) const;
    // The internal standard's response in the analyte peak's response kind
    // (area or height): the divisor of GetSampleCompoundResponse. False
    // without either peak.
    bool GetSampleCompoundISResponse(int sampleID, int compoundID, int groupID,
                                     double& response) const;
    bool GetReferenceSpectrum(int methodID, int compoundID, CQuanSpectrum& out) const;
    bool GetPICSpectrum(int sampleID, int compoundID, int groupID, CQuanSpectrum& out) const;

    // Null before a dataset is loaded.
    const CQuanDataset* GetDataset() const { return m_dataset ? &m_record : nullptr; }
    int GetDatasetTimes(long long* created, long long* modified) const;

    // docs/dataset-loader.md, "Reportable selection". Empty lists mean all;
    // positions count from 1.
    int GetListOfReportableSamplesAndCompound(const CUIntArray& groups,
                                              const CUIntArray& compoundPositions,
                                              const CUIntArray& samplePositions,
                                              CSamplesAndCompounds& out) const;

private:
    // What both responses read: the sample's own peak of the compound, the
    // compound's record and its internal standard's peak (null when absent).
    struct ResponsePeaks {
        const qr::dataset::Peak* own = nullptr;
        const qr::dataset::Compound* compound = nullptr;
        const qr::dataset::Peak* standard = nullptr;
    };
    const qr::dataset::Method* groupMethod(int groupID) const;
    ResponsePeaks responsePeaks(int sampleID, int compoundID, int groupID) const;
    // The standard's response in the own peak's kind; both peaks present.
    static double standardResponse(const ResponsePeaks& peaks);

    std::shared_ptr<const qr::dataset::Dataset> m_dataset;
    CQuanDataset m_record;
    mutable std::map<int, std::unique_ptr<CDatasetTable>> m_tables;
};
