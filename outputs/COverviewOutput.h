// Owns the overview table of one group: prints it one page-sized piece per
// call (every row of a band of columns first, then the next band) and
// renders it as soft-copy text. The table builds its own columns.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CDC;
class CFormatInfo;
class COverviewTable;
class CPrintInfo;
class CQuanDataManager;

class COverviewOutput : public CObject {
public:
    // Points the table at group (0: the first group), its method and the
    // method's first compound.
    COverviewOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, int group);
    ~COverviewOutput() override;
    COverviewOutput(const COverviewOutput&) = delete;
    COverviewOutput& operator=(const COverviewOutput&) = delete;

    // Replaces the table; the output owns the one it is given.
    void SetOverviewTable(COverviewTable* table);
    COverviewTable* GetOverviewTable() const { return m_pTable; }

    // The rows firstRow..lastRow, one page piece; done once the last row of
    // the last band printed. Without a table: 0 and done.
    long PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done);
    CString FormOutput(CUIntArray&);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc) const;
    const CString& GetText() const { return m_strText; }

private:
    void NewDisplayType(int group);
    CString GetTableString(int) { return CString(); }

    CQuanDataManager* m_pDataManager;
    CString m_strText;
    COverviewTable* m_pTable = nullptr;
    // Per output: a new output always starts its table at the first row.
    bool m_bRestart = true;
};
