// CStatsTable: the statistics of one replicate set, as two tables. The
// compound table has a row per compound measured in the set (n, mean, SD,
// %RSD, bias against the expected concentration, range); the sample table a
// row per sample of the set with its concentration of each of those
// compounds, one column per compound. docs/tables.md lists the columns.
#pragma once

#include "host/dataset/CQuanStatsManager.h"
#include "host/table/CTable.h"

#include <optional>

class CQuanDataManager;

class CStatsTable : public CTable {
public:
    // Column identifiers: the data field a column shows.
    enum eColumnIdentifiers {
        // The compound table.
        eColCompound = 1,
        eColN = 2,
        eColMean = 3,
        eColSD = 4,
        eColRSD = 5,
        eColBias = 6,
        eColMin = 7,
        eColMax = 8,
        eColExpected = 9,
        // The sample table.
        eColSampleName = 1,
        eColSampleID = 2,
        // Stands for one column per compound of the set, each named by its
        // compound and formatted as this column is.
        eColConcentrations = 3,
    };
    // The identifier of a compound's concentration column in the sample
    // table: this base plus the compound's ID (what a sort column names).
    static constexpr LONG m_lCompoundColumnBase = 1000;

    CStatsTable() = default;
    ~CStatsTable() override = default;

    void SetDatasetManager(CQuanDataManager* manager) { m_pManager = manager; }
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // The column set of the table SetType chooses next (empty: its default
    // columns), its sort column (-1 none) and direction.
    void SetColumns(const CColumns& columns, long sortColumn, bool ascending);
    // The compound table (true) or the sample table.
    void SetType(bool compound) { m_bCompound = compound; }
    bool GetType() const { return m_bCompound; }
    void GetDefaultColumns(CColumns& columns) const override {
        DefaultColumns(columns, m_bCompound);
    }
    static void DefaultColumns(CColumns& columns, bool compound);

    // The group the statistics are of, for callers; the rows come from the
    // statistics applied.
    void SetGroupID(int group, bool refresh = true);
    int GetGroupID() const { return m_nGroupID; }
    void SetMethodID(int method, bool refresh = true);
    int GetMethodID() const { return m_nMethodID; }
    void SetSampleID(int sample, bool refresh = true);
    int GetSampleID() const { return m_nSampleID; }

    // A copy of the statistics the tables show; null shows none.
    void ApplyStatistics(const CQuanStatistics* statistics);
    const CQuanStatistics* GetStatistics() const { return m_statistics ? &*m_statistics : nullptr; }

    // Lays out the columns of the current type and fills its rows.
    void InitialiseTable();
    void Refresh(bool reload = true);

private:
    void buildColumns();
    void fillCompoundRow(int row, const CQuanStatistics::CompoundRow& compound);
    void fillSampleRow(int row, const CQuanStatistics::SampleRow& sample);

    CQuanDataManager* m_pManager = nullptr;
    CColumns m_columns; // as given: the sample table's before its compounds are laid out
    bool m_bCompound = true;
    int m_nGroupID = 0;
    int m_nMethodID = 0;
    int m_nSampleID = 0;
    std::optional<CQuanStatistics> m_statistics;
};
