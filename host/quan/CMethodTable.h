// CMethodTable: a method's compound table as a group uses it, one row per
// compound in the order given (entry order by default): what the method
// holds of each compound (name, type, traces, internal standards, units,
// report and acceptance limits), the curve the group's calibration fits it
// with, and the retention time its peaks were found at in the group.
// docs/tables.md lists the columns.
#pragma once

#include "host/table/CTable.h"
#include "platform/core/CArray.h"

#include <optional>
#include <vector>

class CMethodData;
class CQuanDataManager;

class CMethodTable : public CTable {
public:
    // Column identifiers: the data field a column shows.
    enum eColumnIdentifiers {
        eColName = 1,
        eColType = 2,
        eColCAS = 3,
        eColRT = 4,         // mean found retention time in the group's samples
        eColTrace = 5,      // quantitation trace
        eColQualifiers = 6, // the other traces of the compound's chromatograms
        eColInternalStandard = 7,
        eColCurve = 8,
        eColWeighting = 9,
        eColOrigin = 10,
        eColResponse = 11,
        eColUnits = 12,
        eColReportLimit = 13,
        eColStandardTolerance = 14,
        eColLowestStandardTolerance = 15,
        eColQCTolerance = 16,
        eColAlwaysPrint = 17,
        eColTotalsGroup = 18,
        eColCalCompound = 19,
        eColCalPoints = 20, // calibration points the curve is fitted with
    };

    CMethodTable() { CTable::SetColumns(CColumns()); }
    ~CMethodTable() override = default;

    void SetDatasetManager(CQuanDataManager* manager) { m_pManager = manager; }
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // The column set (empty: the default columns), sort column (a column
    // identifier, -1 none) and direction.
    void SetColumns(const CColumns& columns, long sortColumn, bool ascending);
    using CTable::SetColumns;
    void GetDefaultColumns(CColumns& columns) const override { DefaultColumns(columns); }
    static void DefaultColumns(CColumns& columns);

    // Scope. Setting the group also sets its method (SetMethodID may
    // override it). With refresh the rows are read again at once.
    void SetGroupID(int group, bool refresh = true);
    int GetGroupID() const { return m_nGroupID; }
    void SetMethodID(int method, bool refresh = true);
    int GetMethodID() const { return m_nMethodID; }
    // Exactly these compounds, in this order (none for an empty list).
    void SetCompoundIDList(const CUIntArray& ids, bool refresh = false);

    // Every compound of the method, in entry order.
    void InitialiseTable();
    // Fills the rows from the dataset for the current scope.
    void Refresh(bool reload = true);

private:
    struct Values;

    std::vector<int> rowIDs() const;
    Values readValues(const CMethodData& record) const;
    void readCurve(int compound, Values& v) const;
    void readPeaks(int compound, Values& v) const;
    void fillRow(int row, const Values& v);

    CQuanDataManager* m_pManager = nullptr;
    int m_nGroupID = 0;
    int m_nMethodID = 0;
    std::optional<std::vector<int>> m_compoundIDs; // none: every compound of the method
};
