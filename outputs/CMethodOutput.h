// Owns the method table of the Method section: points it at a group and its
// reportable compounds and prints it one page-sized piece per call (every
// row of a band of columns first, then the next band), or renders it as
// soft-copy text.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CDC;
class CFormatInfo;
class CMethodTable;
class CPrintInfo;
class CQuanDataManager;

class CMethodOutput : public CObject {
public:
    CMethodOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, int unused);
    ~CMethodOutput() override;
    CMethodOutput(const CMethodOutput&) = delete;
    CMethodOutput& operator=(const CMethodOutput&) = delete;

    // Replaces the table; the output owns the one it is given.
    void SetMethodTable(CMethodTable* table);
    CMethodTable* GetMethodTable() const { return m_pTable; }
    void SetGroupID(int group) { m_nGroupID = group; }
    int GetGroupID() const { return m_nGroupID; }
    // The table's group (without reading it), then exactly these compounds.
    void SetCompoundIDList(const CUIntArray& ids);

    // Stored for callers; printing always takes the rows it is given.
    void SetPrintRange(const long& firstRow, const long& lastRow, const long& firstColumn,
                       const long& lastColumn);
    void GetPrintRange(long& firstRow, long& lastRow, long& firstColumn, long& lastColumn) const;

    // One page piece of rows firstRow..lastRow; done once the last row of the
    // last band printed. Without a table: 0 and done.
    long PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done);
    // The group's table of these compounds (every compound of its method for
    // an empty list) as text; "" without a table.
    CString FormOutput(const CUIntArray& compounds);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc) const;

private:
    CMethodTable* m_pTable = nullptr;
    // Per output: a new output always starts its table at the first row.
    bool m_bRestart = true;
    int m_nGroupID = 0;
    long m_lFirstRow = 0;
    long m_lLastRow = 0;
    long m_lFirstColumn = 0;
    long m_lLastColumn = 0;
};
