// The matrix factors of one group at a time: for every analyte of the
// group's method a record of its responses in the group's solvent and
// matrix samples (CMatrixFactorData), printed as the solvent table and the
// matrix table of one CMatrixTable, one page piece per call, or rendered
// as soft-copy text.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"

#include <memory>
#include <span>
#include <vector>

class CDC;
class CFormatInfo;
class CMatrixFactorData;
class CMatrixTable;
class CMethodRecord;
class CPrintInfo;
class CQuanDataManager;
class CQuanDataProcessing;

class CMatrixFactorOutput {
public:
    // The bool is not used; group is the group CalculateFactors computes.
    CMatrixFactorOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool, int group);
    virtual ~CMatrixFactorOutput();
    CMatrixFactorOutput(const CMatrixFactorOutput&) = delete;
    CMatrixFactorOutput& operator=(const CMatrixFactorOutput&) = delete;

    void SetGroupID(int group) { m_nGroupID = group; }
    int GetGroupID() const { return m_nGroupID; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The item (from 0) the title and the tables show; one outside the
    // items is ignored.
    void SetCurrentItem(int item);
    int GetCurrentItem() const { return m_nCurrentItem; }
    const CMatrixFactorData* GetItem(int item) const;
    CMatrixTable* GetTable() const { return m_pTable.get(); }

    // One item per analyte of the group's method (the entries that are no
    // entry's internal standard), in entry order, from the group's solvent
    // and matrix samples. False, with no items, without a method or an
    // analyte.
    bool CalculateFactors();
    // Which entries, in entry order, some entry names as its internal
    // standard; a standard outside the entries marks nothing.
    static std::vector<bool> MarkInternalStandards(std::span<const CMethodRecord* const> entries);

    // The current item's title (its analyte's peak name); "" without items.
    CString GetCurrentTitle() const;
    // The current item's sample counts; CMatrixFactorData::kNoTable for a
    // table with nothing to show, 0 without items. A table has count + 3
    // rows.
    int GetSolventCount() const;
    int GetMatrixCount() const;
    // The solvent or the matrix column set of the report format, with its
    // sort column and direction (the table's own columns without one).
    void SetTableColumns(bool solvent);

    // One page piece of rows firstRow..lastRow of the current item's solvent
    // or matrix table; done once the last row of the last band printed.
    // Without a table: 0 and done.
    long PrintTable(CDC* dc, CPrintInfo* info, const long& firstRow, const long& lastRow,
                    bool& done, bool solvent);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc) const;
    // Computes the group's factors, then gives every item's title and tables
    // as text after the report title; "" when the group has no item.
    CString FormOutput();

    // Whether the next PrintTable starts at the beginning of its range;
    // shared by every matrix factor output of the process, set again by each
    // new one so that a table left unfinished does not start the next
    // mid-way.
    static bool s_bRestart;

private:
    void addSamples(int entryID, CMatrixFactorData& item, const CUIntArray& samples) const;
    void showTable(bool solvent);

    CQuanDataManager* m_pDataManager;
    std::unique_ptr<CQuanDataProcessing> m_pProcessing;
    CFormatInfo* m_pFormatInfo;
    std::vector<std::unique_ptr<CMatrixFactorData>> m_items;
    std::unique_ptr<CMatrixTable> m_pTable;
    int m_nGroupID;
    int m_nCurrentItem = 0;
    // The table the print cursor is in: another starts from its first row.
    int m_nPrintItem = -1;
    bool m_bPrintSolvent = true;
};
