// CTotalsTable: one totals table: for a sample and a totals compound of the
// method (a compound flagged as a totals entry or a totals-group entry), the
// compounds of the method in its totals group, in method order, each with
// what was found of it in the sample, and a last row with the group's
// total: the sum of the amounts found, in their units. docs/tables.md
// describes the rows, the columns and when there is no total.
#pragma once

#include "host/table/CTable.h"
#include "platform/core/CString.h"

#include <optional>
#include <vector>

class CMethodData;
class CQuanDataManager;

class CTotalsTable : public CTable {
public:
    // Column identifiers: the data field a column shows.
    enum eColumnIdentifiers {
        eColName = 1,
        eColType = 2,
        eColRT = 3,
        eColArea = 4,
        eColHeight = 5,
        eColResponse = 6, // area or height, over the internal standard's when it has one
        eColAmount = 7,   // calculated concentration
        eColUnits = 8,
        eColTotalsGroup = 9,
    };
    // The amount of a member without a peak in the sample.
    static constexpr const char* m_szNotFound = "Not Found";
    // The amount of the total row when the amounts found are in different units.
    static constexpr const char* m_szMixedUnits = "No total: mixed units";

    CTotalsTable() { CTable::SetColumns(CColumns()); }
    ~CTotalsTable() override = default;

    void SetDatasetManager(CQuanDataManager* manager) { m_pManager = manager; }
    CQuanDataManager* GetDatasetManager() const { return m_pManager; }

    // The column set (empty: the default columns), sort column (a column
    // identifier, -1 none) and direction.
    void SetColumns(const CColumns& columns, long sortColumn, bool ascending);
    using CTable::SetColumns;
    void GetDefaultColumns(CColumns& columns) const override { DefaultColumns(columns); }
    static void DefaultColumns(CColumns& columns);

    // Scope. Setting the group also sets its method (SetMethodID may
    // override it); a sample's peaks are read in the sample's own group.
    // With refresh the rows are read again at once.
    void SetGroupID(int group, bool refresh = true);
    int GetGroupID() const { return m_nGroupID; }
    void SetMethodID(int method, bool refresh = true);
    int GetMethodID() const { return m_nMethodID; }
    void SetSampleID(int sample, bool refresh = true);
    int GetSampleID() const { return m_nSampleID; }
    // The totals compound whose group the table lists.
    void SetCompoundID(int compound, bool refresh = true);
    int GetCompoundID() const { return m_nCompoundID; }

    void InitialiseTable() { Refresh(); }
    // Reads the members from the dataset for the current scope, in method
    // order, and the total below them.
    void Refresh(bool reload = true);
    // Sorts the members by the sort column; the total stays the last row.
    void ApplySort() override;

    // The totals group listed (empty for a compound in none, which is
    // listed alone).
    const CString& GetTotalsGroup() const { return m_strGroup; }
    // The total; none when no member was found or their units differ.
    std::optional<double> GetTotal() const;

private:
    struct Member {
        CString name, type, units;
        bool found = false;
        std::optional<double> rt, area, height, response, amount;
    };

    void setScope(int& field, int id, bool refresh);
    std::vector<int> memberIDs(const CMethodData& totalsCompound) const;
    Member readMember(const CMethodData& record) const;
    bool hasFittedCurve(int group, int compound) const;
    bool mixedUnits() const;
    void fillRows();
    void fillMember(int row, const Member& member);
    void fillTotal(int row);

    CQuanDataManager* m_pManager = nullptr;
    int m_nGroupID = 0;
    int m_nMethodID = 0;
    int m_nSampleID = 0;
    int m_nCompoundID = 0;
    CString m_strGroup;
    std::vector<Member> m_members;
};
