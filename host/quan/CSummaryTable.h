// CSummaryTable: the quantitation results of a group as a table. By
// compound, one row per sample (the compound's results in each sample); by
// sample, one row per compound (the sample's results for each compound).
// Values come from the dataset: peaks, internal-standard peaks, responses,
// expected concentrations, chromatograms (signal to noise) and the
// calibration (range flags). docs/tables.md lists the columns and flags.
#pragma once

#include "host/dataset/CMethodData.h"
#include "host/table/CTable.h"
#include "platform/core/CArray.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CQuanDataManager;
class CSamplesAndCompounds;
namespace qr::dataset {
struct Dataset;
}

class CSummaryTable : public CTable {
public:
    // Column identifiers: the data field a column shows.
    enum eColumnIdentifiers {
        eColName = 1, // sample name (by compound) or compound name (by sample)
        eColSampleID = 2,
        eColDescription = 3,
        eColType = 4, // sample type (by compound) or compound type (by sample)
        eColLevel = 5,
        eColRT = 6,
        eColArea = 7,
        eColHeight = 8,
        eColResponse = 9, // area or height, over the internal standard's when it has one
        eColISResponse = 10,
        eColConcentration = 11,
        eColExpected = 12,
        eColUnits = 13,
        eColDeviation = 14, // % deviation of the concentration from the expected one
        eColIonRatio = 15,  // qualifier (trace 1) over quantitation response, %
        eColSignalToNoise = 16,
        eColFlags = 17,
        eColPICSForward = 18,
        eColPICSReverse = 19,
        eColCompoundName = 20,
        eColSampleName = 21,
    };
    // Signal to noise below which a peak is under the detection limit.
    static constexpr double m_dDetectionSignalToNoise = 3.0;

    CSummaryTable();
    ~CSummaryTable() override;

    // The calibrations the flags need are read once per group and
    // compound for the manager's dataset, and again for another manager or
    // dataset.
    void SetDatasetManager(CQuanDataManager* manager);
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // The column set, sort column (a column identifier, -1 none) and
    // direction of one display type; an empty set means the default columns.
    void SetColumns(const CColumns& columns, long sortColumn, bool ascending, bool byCompound);
    using CTable::SetColumns;
    void GetDefaultColumns(CColumns& columns) const override;
    // The default columns of a display type.
    static void GetDefaultColumns(CColumns& columns, bool byCompound);

    void SetDisplayByCompound(bool byCompound);
    bool GetDisplayByCompound() const { return m_bByCompound; }

    // Scope. A group without a method set uses the group's method. With
    // refresh the rows are read again at once.
    // Setting the group also sets its method (SetMethodID may override it).
    void SetGroupID(int group, bool refresh = true);
    int GetGroupID() const { return m_nGroupID; }
    void SetMethodID(int method, bool refresh = true);
    int GetMethodID() const;
    void SetSampleID(int sample, bool refresh = true);
    int GetSampleID() const { return m_nSampleID; }
    void SetCompoundID(int compound, bool refresh = true);
    int GetCompoundID() const { return m_nCompoundID; }
    // The reportable selection (not owned, may be null): rows of pairs that
    // are not in it are left out of a table whose rows are not given.
    void SetTableItemInfo(const CSamplesAndCompounds* selection) { m_pSelection = selection; }
    // With TLOD, a concentration whose peak lies under the detection limit
    // (signal to noise below m_dDetectionSignalToNoise) shows as "<" and the
    // theoretical limit, the concentration that would give that ratio.
    void SetCalculateUsingTLOD(bool on) { m_bUseTLOD = on; }
    bool GetCalculateUsingTLOD() const { return m_bUseTLOD; }

    // Rows: every sample of the group (by compound) or compound of the method
    // (by sample), narrowed by the selection; or exactly the given IDs.
    void InitialiseTable();
    void InitialiseTable(const CUIntArray& ids);
    // Fills the rows from the dataset for the current scope.
    void Refresh(bool reload = true);

private:
    struct Values;
    // What the flags need of a group's calibration of a compound: whether a
    // curve could be fitted, and the concentrations it covers (its lowest
    // and highest fitted standard, 0 when it has none).
    struct CurveFacts {
        bool fitted = false;
        bool monotonic = true; // a quadratic that turns over inside the range is not
        double lowest = 0;
        double highest = 0;
        std::vector<int> excludedSamples; // samples whose standard the fit leaves out
    };

    void applyColumns();
    std::vector<int> rowIDs() const;
    bool inSelection(int sample, int compound) const;
    Values readValues(int sample, int compound, bool readNoise);
    // The group's calibration of the compound; none when the compound has
    // no calibration (an internal standard, a dataset that only reports).
    const std::optional<CurveFacts>& curveFacts(int group, int compound);
    void addFlags(Values& v, int sample, int type, double concentration,
                  const CMethodData& compound, const std::optional<CurveFacts>& range) const;
    // The compound's acceptance limit (% deviation) for a standard or QC of
    // this expected concentration; none for other samples.
    std::optional<double> deviationLimit(int compound, int type, double expected,
                                         const std::optional<CurveFacts>& range) const;
    void fillRow(int row, const Values& v);

    CQuanDataManager* m_pManager = nullptr;
    const CSamplesAndCompounds* m_pSelection = nullptr;
    CColumns m_compoundColumns;
    long m_lCompoundSort = -1;
    bool m_bCompoundAscending = true;
    CColumns m_sampleColumns;
    long m_lSampleSort = -1;
    bool m_bSampleAscending = true;
    bool m_bByCompound = true;
    bool m_bUseTLOD = false;
    int m_nGroupID = 0;
    int m_nMethodID = 0;
    int m_nSampleID = 0;
    int m_nCompoundID = 0;
    bool m_bExplicitRows = false;
    std::vector<int> m_rowIDs;
    // The S/N of a group's samples and its method's compounds, by sample
    // and compound position: what each is, once it has been read.
    struct NoiseTable {
        size_t compounds = 0;
        std::vector<std::optional<double>> ratios;
        std::vector<bool> read;
    };
    // What the rows read once per dataset, since every sample's table reads
    // it again and the Compound and Sample summaries show the same pairs.
    struct ReadOnce {
        // By group and compound: making the record refits the curve.
        std::map<std::pair<int, int>, std::optional<CurveFacts>> curveFacts;
        // By method and compound, absent when the method lacks it: the
        // record is a copy of the compound with its fields.
        std::map<std::pair<int, int>, std::optional<CMethodData>> compounds;
        // By group: a pass over the trace's points for each pair.
        std::map<int, NoiseTable> noise;
        std::weak_ptr<const qr::dataset::Dataset> dataset; // what they were read from
    };
    // Forgets what was read from another dataset than the manager's.
    void keepToCurrentDataset();
    const CMethodData* compoundRecord(int method, int compound);
    // The peak's S/N in the sample, which is in the model and has the peak.
    std::optional<double> signalToNoise(const qr::dataset::Sample& sample, int compound,
                                        double height);

    ReadOnce m_readOnce;
};
