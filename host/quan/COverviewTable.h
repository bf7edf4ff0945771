// COverviewTable: a group's concentrations at a glance, one row per sample
// of the group and one column per compound of its method (transposed:
// compounds on the rows, samples on the columns). Each cell is the
// concentration the summary table reports for that sample and compound,
// "ND" when the compound was not found, optionally with the summary
// table's flags on a second line. docs/tables.md describes the table.
#pragma once

#include "host/table/CTable.h"
#include "platform/core/CString.h"

#include <vector>

class CQuanDataManager;

class COverviewTable : public CTable {
public:
    // Decimal places a concentration may be given with.
    static constexpr int m_nMaxDecimalPlaces = 9;

    COverviewTable() = default;
    ~COverviewTable() override = default;

    void SetDatasetManager(CQuanDataManager* manager) { m_pManager = manager; }
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // Scope. Setting the group also sets its method (SetMethodID may
    // override it). The compound is the one a caller last looked at; the
    // table always shows every compound of the method. With refresh the
    // table is built again at once.
    void SetGroupID(int group, bool refresh = true);
    int GetGroupID() const { return m_nGroupID; }
    void SetMethodID(int method, bool refresh = true);
    int GetMethodID() const { return m_nMethodID; }
    void SetCompoundID(int compound, bool refresh = true);
    int GetCompoundID() const { return m_nCompoundID; }

    // What the table shows. Transposed: samples on the columns. Analytes
    // only: no internal standards. Flagged reason: the flags under each
    // value. Failed advice only: only the samples with a flagged value.
    void SetIsTransposed(bool on, bool refresh = true);
    bool GetIsTransposed() const { return m_bTransposed; }
    void SetAnalytesOnly(bool on, bool refresh = true);
    bool GetAnalytesOnly() const { return m_bAnalytesOnly; }
    void SetFlaggedReason(bool on, bool refresh = true);
    bool GetFlaggedReason() const { return m_bFlaggedReason; }
    void SetFailedPeakAdviceOnly(bool on, bool refresh = true);
    bool GetFailedPeakAdviceOnly() const { return m_bFailedOnly; }
    // Clamped to 0..m_nMaxDecimalPlaces.
    void SetDecimalPlaces(int places, bool refresh = true);
    int GetDecimalPlaces() const { return m_nDecimalPlaces; }
    // Value columns fitted to their text, else all of one fixed width.
    void SetResizeColumns(bool on) { m_bResizeColumns = on; }
    bool GetResizeColumns() const { return m_bResizeColumns; }

    // Builds the table for the current scope. False without a dataset or
    // when the group has no method.
    bool InitialiseTable();
    void Refresh(bool reload = true);
    // Whether there is anything to show: a row and a value column.
    bool GetIsValid() const;
    // Height of the whole table printed (a line of headings and every row,
    // a row with flags as its two lines), in HIMETRIC.
    long GetTableHeight() const;

private:
    struct Cell {
        CString value;
        CString flags;
    };
    struct Matrix;

    Matrix readMatrix() const;
    std::vector<int> compoundIDs() const;
    void buildColumns(const std::vector<CString>& names, const CString& corner);
    CString cellText(const Cell& cell) const;

    CQuanDataManager* m_pManager = nullptr;
    int m_nGroupID = 0;
    int m_nMethodID = 0;
    int m_nCompoundID = 0;
    bool m_bTransposed = false;
    bool m_bAnalytesOnly = false;
    bool m_bFlaggedReason = false;
    bool m_bFailedOnly = false;
    bool m_bResizeColumns = true;
    int m_nDecimalPlaces = 2;
    long m_lLines = 0; // headings and rows, each row as many lines as its tallest cell
};
