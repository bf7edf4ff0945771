// Owns the totals table of the Totals section: points it at a group, sample
// and totals compound, prints it one page-sized piece per call (every row of
// a band of columns first, then the next band) and renders the totals of a
// list of samples as soft-copy text.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CDC;
class CFormatInfo;
class CPrintInfo;
class CQuanDataManager;
class CTotalsTable;

class CTotalsOutput : public CObject {
public:
    // With useReportFormat the report format's Totals columns and sort, else
    // the format information's totals set. The table is pointed at group
    // (0: the first group), its method and its first sample.
    CTotalsOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool useReportFormat,
                  int group);
    ~CTotalsOutput() override;
    CTotalsOutput(const CTotalsOutput&) = delete;
    CTotalsOutput& operator=(const CTotalsOutput&) = delete;

    CTotalsTable* GetTable() const { return m_pTable; }

    // The rows firstRow..lastRow, one page piece; the rows are read again
    // when a table starts. Done once the last row of the last band printed.
    // Without a table: 0 and done.
    long PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done);
    // Per sample of ids (none: the samples of the table's group), its name
    // line and each of its totals tables; empty when no table was written.
    CString FormOutput(CUIntArray& ids);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc) const;
    const CString& GetText() const { return m_strText; }

    // Whether the next PrintTable starts at the beginning of its range;
    // shared by every totals output of the process, set again by each new
    // one so that a table left unfinished does not start the next mid-way.
    static bool s_bRestart;

private:
    void NewDisplayType(int group);
    // The totals tables of the table's sample; false when it has none.
    bool appendTables(int method, CString& text);
    CString GetTableString(int) { return CString(); }

    CQuanDataManager* m_pDataManager;
    CString m_strText;
    CTotalsTable* m_pTable = nullptr;
};
