// Owns the audit table: prints it one page-sized piece per call (every row
// of a band of columns first, then the next band) and renders it as
// soft-copy text.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"

class CAuditTable;
class CDC;
class CFormatInfo;
class CPrintInfo;
class CQuanDataManager;

class CAuditOutput : public CObject {
public:
    // With useReportFormat the report format's Audit columns and sort, else
    // the format information's audit set.
    CAuditOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool useReportFormat, int);
    ~CAuditOutput() override;
    CAuditOutput(const CAuditOutput&) = delete;
    CAuditOutput& operator=(const CAuditOutput&) = delete;

    // Replaces the table; the output owns the one it is given.
    void SetAuditTable(CAuditTable* table);
    CAuditTable* GetAuditTable() const { return m_pTable; }

    // The rows firstRow..lastRow, one page piece; done once the last row of
    // the last band printed.
    long PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done);
    CString FormOutput(CUIntArray&);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc) const;
    const CString& GetText() const { return m_strText; }

    // Whether the next PrintTable starts at the beginning of its range;
    // shared by every audit output of the process, set again by each new
    // one so that a table left unfinished does not start the next mid-way.
    static bool s_bRestart;

private:
    CString GetTableString(int) { return CString(); }

    CString m_strText;
    CAuditTable* m_pTable = nullptr;
};
