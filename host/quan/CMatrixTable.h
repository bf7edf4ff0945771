// CMatrixTable: one analyte's matrix factor record as the two tables a lab
// checks it by. The solvent table has a row per solvent sample (its
// responses); the matrix table a row per matrix sample, one matrix lot
// each (its responses and factors against the solvent mean). Both end with
// three summary rows, mean, SD and %RSD of every column, which stay last
// whatever the rows are sorted by. docs/tables.md lists the columns.
#pragma once

#include "host/table/CTable.h"

class CMatrixFactorData;
class CQuanDataManager;

class CMatrixTable : public CTable {
public:
    // Column identifiers: the value a column shows.
    enum eColumnIdentifiers {
        eColSample = 1,           // the sample's description; "Mean", "SD", "%RSD" below
        eColAnalyteResponse = 2,  // area or height, as the analyte's peak is quantified
        eColISResponse = 3,       // the internal standard's, in the analyte's response kind
        eColAnalyteFactor = 4,    // matrix table: analyte MF of the lot
        eColISFactor = 5,         // matrix table: IS MF of the lot
        eColNormalisedFactor = 6, // matrix table: IS-normalised MF of the lot
    };
    // Rows below the sample rows.
    static constexpr int kSummaryRows = 3;

    CMatrixTable();
    ~CMatrixTable() override = default;

    // Kept for callers that scope tables by dataset; the rows come from the
    // record given to ApplyData.
    void SetDatasetManager(CQuanDataManager* manager) { m_pManager = manager; }
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // The solvent or the matrix table; an empty column set then means that
    // table's default columns.
    void SetType(bool solvent);
    bool GetType() const { return m_bSolvent; }
    // The column set (empty: the default columns of the type), sort column (a
    // column identifier, -1 none) and direction.
    void SetColumns(const CColumns& columns, long sortColumn, bool ascending);
    using CTable::SetColumns;
    void GetDefaultColumns(CColumns& columns) const override {
        DefaultColumns(columns, m_bSolvent);
    }
    static void DefaultColumns(CColumns& columns, bool solvent);

    // The record the rows show, not owned; null shows no rows.
    void ApplyData(const CMatrixFactorData* data) { m_pData = data; }
    const CMatrixFactorData* GetData() const { return m_pData; }

    // Fills the rows from the record. The print cursor stays where it is,
    // so that a table printed page by page can be filled again between
    // pieces.
    void InitialiseTable();
    void Refresh(bool reload = true);
    // Sorts the sample rows; the summary rows stay last.
    void ApplySort() override;

private:
    struct Values;

    std::vector<Values> sampleValues() const;
    void fillRow(int row, const Values& v);
    void fillSummaryRows(const std::vector<Values>& samples);

    CQuanDataManager* m_pManager = nullptr;
    const CMatrixFactorData* m_pData = nullptr;
    bool m_bSolvent = true;
};
