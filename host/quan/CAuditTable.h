// CAuditTable: the dataset's audit trail as a table, one row per entry in
// time order (entries of the same time keep the order of the file).
// docs/tables.md lists the columns.
#pragma once

#include "host/table/CTable.h"
#include "platform/core/CString.h"

class CQuanDataManager;

class CAuditTable : public CTable {
public:
    // Column identifiers: the field of the entry a column shows.
    enum eColumnIdentifiers {
        eColTime = 1,
        eColUser = 2,
        eColAction = 3,
        eColItem = 4,
        eColOldValue = 5,
        eColNewValue = 6,
        eColReason = 7,
    };

    CAuditTable();
    ~CAuditTable() override = default;

    void SetDatasetManager(CQuanDataManager* manager) { m_pManager = manager; }
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // The column set, sort column (a column identifier, -1: time order) and
    // direction; an empty set means the default columns.
    void SetColumns(const CColumns& columns, long sortColumn, bool ascending);
    using CTable::SetColumns;
    void GetDefaultColumns(CColumns& columns) const override;

    // Applies the columns and fills the rows. False, with the reason in
    // GetFailureReason, when there is no dataset or it has no audit trail.
    bool InitialiseTable();
    const CString& GetFailureReason() const { return m_strFailure; }
    // Reads every entry of the audit trail again.
    void Refresh(bool reload = true);

private:
    CQuanDataManager* m_pManager = nullptr;
    CColumns m_columnSet;
    long m_lSortColumn = -1;
    bool m_bAscending = true;
    CString m_strFailure;
};
