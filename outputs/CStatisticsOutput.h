// Owns the statistics of one group's replicate sets and the table that shows
// them: walks the sets one by one and prints each set's compound table and
// sample table one page-sized piece per call (every row of a band of
// columns first, then the next band), or renders them as soft-copy text.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"

class CDC;
class CFormatInfo;
class CPrintInfo;
class CQuanDataManager;
class CQuanDataProcessing;
class CQuanStatsManager;
class CStatsTable;

class CStatisticsOutput {
public:
    // With useReportFormat the report format's Statistics column sets and
    // sorts, else the format information's statistics sets. Without a data
    // manager there are no statistics and the table gets no window.
    CStatisticsOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool useReportFormat,
                      int group);
    virtual ~CStatisticsOutput();
    CStatisticsOutput(const CStatisticsOutput&) = delete;
    CStatisticsOutput& operator=(const CStatisticsOutput&) = delete;

    CStatsTable* GetStatsTable() const { return m_pTable; }

    // The table's group, method and first sample (0: the first group); the
    // statistics manager keeps the group as given.
    void NewDisplayType(int group);
    void SetGroupID(const int& group);
    int GetGroupID() const { return m_nGroupID; }

    // Back to the group's first replicate set.
    void ResetStatistics();
    // Computes the current set's statistics; false when there is none.
    bool GenerateStatistics();
    // Hands the current statistics to the table; a step past the last set
    // leaves the table with the last one.
    void ApplyStatistics();
    // On to the next set: its statistics computed and applied.
    void NextStatistics();
    int GetNumberOfStatistics() const;
    int GetCompoundCount() const;
    int GetSampleCount() const;
    void GetDescription(CString& description) const;

    // The compound or the sample column set, with its sort.
    void SetTableColumns(bool compound);
    // One page piece of rows firstRow..lastRow of the compound or sample
    // table; done once the last row of the last band printed. A table
    // without its window or columns prints nothing: 0 and done.
    long PrintTable(CDC* dc, CPrintInfo* info, long& firstRow, long& lastRow, bool& done,
                    bool compound);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc) const;
    // Every replicate set of the group: its description, compound table and
    // sample table as text; "" when the group has none.
    CString FormOutput();

    // Whether the next PrintTable starts at the beginning of its range;
    // shared by every statistics output of the process, set again by each
    // new one so that a table left unfinished does not start the next
    // mid-way.
    static bool s_bRestart;

private:
    // The table laid out and filled as the compound or the sample table.
    void showTable(bool compound);
    bool tableReady() const;

    CQuanDataManager* m_pDataManager;
    CQuanDataProcessing* m_pProcessing = nullptr;
    CFormatInfo* m_pFormatInfo;
    CStatsTable* m_pTable = nullptr;
    int m_nGroupID;
    bool m_bUseReportFormat;
    CQuanStatsManager* m_pStatsManager = nullptr;
};
