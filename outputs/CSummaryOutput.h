// Owns one summary table: points it at a group, a sample or a compound,
// prints it one page-sized piece per call (every row of a band of columns
// first, then the next band), and renders it as soft-copy text.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"

#include <optional>
#include <vector>

class CDC;
class CFormatInfo;
class CPrintInfo;
class CQuanDataManager;
class CSamplesAndCompounds;
class CSummaryTable;

class CSummaryOutput : public CObject {
public:
    CSummaryOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool useReportFormat,
                   int group, const CSamplesAndCompounds* selection);
    ~CSummaryOutput() override;
    CSummaryOutput(const CSummaryOutput&) = delete;
    CSummaryOutput& operator=(const CSummaryOutput&) = delete;

    void SetGroupID(int group) { m_nGroupID = group; }
    int GetGroupID() const { return m_nGroupID; }
    void SetDisplayByCompound(const bool& byCompound) { m_bDisplayByCompound = byCompound; }
    bool GetDisplayByCompound() const { return m_bDisplayByCompound; }

    void SetSampleIDList(const CUIntArray& ids);
    void SetCompoundIDList(const CUIntArray& ids);
    void SetIDList(const CUIntArray& ids) { m_pIDList->Copy(ids); }
    bool GetIDList(CUIntArray& ids) const;
    // False while the display does not match the list asked for.
    bool GetSampleIDList(CUIntArray& ids) const;
    bool GetCompoundIDList(CUIntArray& ids) const;

    void SetPrintRange(const long& firstRow, const long& lastRow, const long& firstColumn,
                       const long& lastColumn);
    void GetPrintRange(long& firstRow, long& lastRow, long& firstColumn, long& lastColumn) const;

    // One page piece of the table about `id` (a compound by compound, a
    // sample by sample); done once the last row of the last band printed.
    long PrintTable(CDC* dc, CPrintInfo* info, bool summarySection, unsigned int id, bool& done);
    // The rows firstRow..lastRow; pages counts down while rows remain.
    long PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool summarySection,
                    bool byCompound, unsigned int id, int& pages);

    CString FormOutputBySample(CUIntArray& ids);
    CString FormOutputByCompound(CUIntArray& ids);
    // Height a one-line table row has on dc (also before the table has
    // rows); 0 without dc or table.
    long GetRowHeight(CDC* dc);

    CSummaryTable* GetTable() const { return m_pTable; }
    const CString& GetText() const { return m_strText; }

    // Whether the next PrintTable starts at the beginning of its range;
    // shared by every summary output of the process.
    static bool s_bRestart;

private:
    // What the table's rows were filled for by the last PrintTable, and the
    // table's content revision then: a piece that goes on with the same
    // table, untouched since, prints the rows as they are instead of reading
    // them again. The rows are sorted already, and the stable sort keeps them.
    struct FilledFor {
        bool byCompound = false;
        int group = 0;
        int method = 0;
        unsigned int id = 0;
        bool tlod = false;
        std::vector<UINT> ids;
        unsigned long revision = 0; // the table's content revision after the fill
        friend bool operator==(const FilledFor&, const FilledFor&) = default;
    };
    void NewDisplayType(bool byCompound, int group);
    void NewDisplayType(bool byCompound, const CUIntArray& ids);
    CString GetTableString(int) { return CString(); }
    // Row numbers when ReportPrintRowNumberColumn has the table's bit.
    void setRowHeadings(int bit);
    void setSectionColumns(bool byCompound);
    // Columns, group and item of the piece about to print.
    void pointAt(bool summarySection, bool byCompound, unsigned int id);
    long printPiece(CDC* dc, CPrintInfo* info);
    // printPiece, then the next bands below it while they fit; bandStart
    // becomes the first column of the last band printed.
    long printBands(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, long lastColumn,
                    long& bandStart);

    CQuanDataManager* m_pDataManager;
    CFormatInfo* m_pFormatInfo;
    const CSamplesAndCompounds* m_pSelection;
    CString m_strText;
    CSummaryTable* m_pTable = nullptr;
    int m_nGroupID = -1;
    bool m_bDisplayByCompound = true;
    long m_lFirstRow = 0;
    long m_lLastRow = 0;
    long m_lFirstColumn = 0;
    long m_lLastColumn = 0;
    CUIntArray* m_pIDList;
    std::optional<FilledFor> m_filled; // none when the rows may have changed
};
