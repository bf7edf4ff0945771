// Chromatograms: a trace of intensity against time (CChromatogram), the same
// bound to a sample, compound and its peaks (CQuanChromatogram), an owning
// set of them (CChromatograms) and the source that fetches them from the
// dataset (CQuanDataChromatograms).
#pragma once

#include "host/dataset/DatasetRecords.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <memory>
#include <string>
#include <vector>

class CQuanDataManager;

class CChromatogramType {
public:
    explicit CChromatogramType(int traceNumber = 0) : m_nTrace(traceNumber) {}
    int GetTraceNumber() const { return m_nTrace; }

private:
    int m_nTrace;
};

class CChromatogram : public CObject {
public:
    const CChromatogramType* GetType() const { return &m_type; }
    CString GetTraceDescription() const { return m_strDescription; }
    int GetNumberOfScans() const { return static_cast<int>(Times().size()); }
    double GetTime(int scan) const { return Times().at(static_cast<size_t>(scan)); }
    double GetIntensity(int scan) const { return Intensities().at(static_cast<size_t>(scan)); }
    const std::vector<double>& Times() const { return *m_pTimes; }
    const std::vector<double>& Intensities() const { return *m_pIntensities; }
    // The same arrays, shared: a chart keeps them without a copy and may
    // outlive the chromatogram.
    std::shared_ptr<const std::vector<double>> SharedTimes() const { return m_pTimes; }
    std::shared_ptr<const std::vector<double>> SharedIntensities() const { return m_pIntensities; }
    // 0 for an empty trace.
    double GetStartTime() const { return Times().empty() ? 0 : Times().front(); }
    double GetEndTime() const { return Times().empty() ? 0 : Times().back(); }

protected:
    static const std::shared_ptr<const std::vector<double>>& noValues();

    CChromatogramType m_type;
    CString m_strDescription;
    // Never null; replaced, never changed, as they may be shared.
    std::shared_ptr<const std::vector<double>> m_pTimes = noValues();
    std::shared_ptr<const std::vector<double>> m_pIntensities = noValues();
};

class CQuanChromatogram : public CChromatogram {
public:
    static CQuanChromatogram* Create() { return new CQuanChromatogram; }

    int GetSampleID() const { return m_nSampleID; }
    int GetCompoundID() const { return m_nCompoundID; }
    int GetGroupID() const { return m_nGroupID; }
    int GetMethodEntryIon() const { return m_nIon; }
    // The method compound's name, the sample's raw data file and description,
    // for the chart's header lines.
    CString GetCompoundName() const { return m_strCompoundName; }
    void SetCompoundName(const CString& name) { m_strCompoundName = name; }
    CString GetSampleName() const { return m_strSampleName; }
    CString GetSampleDescription() const { return m_strSampleDescription; }
    // The first scan at or after the time, clamped to the trace; -1 when empty.
    int ConvertTimeToScan(float time) const;
    // Smallest and largest intensity of the scans from first to last (either
    // order, clamped to the trace); false for an empty trace.
    bool GetIntensityMinMax(int first, int last, double& min, double& max) const;
    void GetIntegrationRange(double& start, double& end) const;
    // Peaks of this sample, compound and trace.
    const std::vector<CPeakData>& GetPeaks() const { return m_peaks; }

    // Given an owner that keeps `chromatogram` alive (the loaded dataset),
    // the trace shares the dataset's arrays and holds the owner; without
    // one it keeps a copy of them. Points left in the dataset file are read
    // back into arrays of the trace's own. False, the trace left without
    // points and `error` (when given) saying why, when the file has changed
    // since it was loaded.
    bool Assign(const qr::dataset::Chromatogram& chromatogram, const qr::dataset::Sample& sample,
                int groupId, const std::shared_ptr<const void>& owner = nullptr,
                std::string* error = nullptr);

private:
    int m_nSampleID = 0;
    int m_nCompoundID = 0;
    int m_nGroupID = 0;
    int m_nIon = 0;
    CString m_strCompoundName;
    CString m_strSampleName;
    CString m_strSampleDescription;
    double m_dStart = 0;
    double m_dEnd = 0;
    std::vector<CPeakData> m_peaks;
};

// Owns its chromatograms.
class CChromatograms : public CObject {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    CQuanChromatogram* GetAt(int index) const {
        return m_items.at(static_cast<size_t>(index)).get();
    }
    void Add(CQuanChromatogram* chromatogram) { m_items.emplace_back(chromatogram); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CQuanChromatogram>> m_items;
};

class CQuanDataChromatograms : public CObject {
public:
    void SetDataManager(const CQuanDataManager* manager) { m_pManager = manager; }
    // With the groups flag, a compound's request also brings the chromatograms
    // of the other compounds of its totals group.
    void SetGroupsFlag(bool groups) { m_bGroups = groups; }
    bool GetGroupsFlag() const { return m_bGroups; }

    // Appends the sample's chromatograms of the compound to `out`, in the
    // sample's order. mode 0 takes the quantitation trace only unless `traces`
    // is set; mode 1 takes every trace. Returns the number appended, 0 when
    // the sample, the group or the compound is unknown. A trace whose points
    // cannot be read back from the dataset file is appended without points,
    // and an error message box says why.
    int GetCompoundChromatograms(int sampleID, int compoundID, CChromatograms& out, int mode,
                                 int groupID, bool traces) const;

private:
    const CQuanDataManager* m_pManager = nullptr;
    bool m_bGroups = false;
};
