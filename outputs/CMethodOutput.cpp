/*
 * Builds the method table with its report columns at construction, then drives it for both
 * printing and text. The stored group reaches the table only through SetCompoundIDList and
 * FormOutput, so callers set the group before the compounds. PrintTable hands out one piece per
 * call and m_bRestart carries over between calls, so a caller repeats it with the same rows until
 * done comes back true.
 */
#include "outputs/CMethodOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/quan/CMethodTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <new>

CMethodOutput::CMethodOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, int) {
    m_pTable = new (std::nothrow) CMethodTable;
    // When the window fails the table object stays, without columns or data manager, and the
    // destructor still frees it.
    if (!m_pTable || !qr::outputs::CreateTableWindow(*m_pTable)) {
        return;
    }
    if (const CReportFormat* format = formatInfo ? formatInfo->GetReportFormat() : nullptr) {
        m_pTable->SetColumns(format->m_MethodColumns, format->m_lReportMethodColumnSortColumn,
                             format->m_bReportMethodColumnSortAscending);
    }
    m_pTable->SetDatasetManager(manager);
}

CMethodOutput::~CMethodOutput() {
    delete m_pTable;
}

void CMethodOutput::SetMethodTable(CMethodTable* table) {
    // Handing back the table already held must not delete it, or m_pTable would dangle.
    if (table != m_pTable) {
        delete m_pTable;
        m_pTable = table;
    }
    m_bRestart = true;
}

void CMethodOutput::SetCompoundIDList(const CUIntArray& ids) {
    if (!m_pTable) {
        return;
    }
    // SetGroupID on this object only stored the number; the table has to learn the group before it
    // gets the list.
    m_pTable->SetGroupID(m_nGroupID, false);
    m_pTable->SetCompoundIDList(ids);
}

void CMethodOutput::SetPrintRange(const long& firstRow, const long& lastRow,
                                  const long& firstColumn, const long& lastColumn) {
    m_lFirstRow = firstRow;
    m_lLastRow = lastRow;
    m_lFirstColumn = firstColumn;
    m_lLastColumn = lastColumn;
}

void CMethodOutput::GetPrintRange(long& firstRow, long& lastRow, long& firstColumn,
                                  long& lastColumn) const {
    firstRow = m_lFirstRow;
    lastRow = m_lLastRow;
    firstColumn = m_lFirstColumn;
    lastColumn = m_lLastColumn;
}

long CMethodOutput::PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done) {
    if (!m_pTable) {
        done = true;
        return 0;
    }
    // Every band names its rows: the row numbers and the compound.
    return qr::outputs::PrintTablePiece(*m_pTable, *dc, info, firstRow, lastRow, {true, true, true},
                                        m_bRestart, done);
}

CString CMethodOutput::FormOutput(const CUIntArray& compounds) {
    if (!m_pTable) {
        return CString();
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Method Report \r\n\r\n");
    m_pTable->SetGroupID(m_nGroupID, false);
    m_pTable->InitialiseTable();
    // With an empty list the rows InitialiseTable produced are kept.
    if (!compounds.IsEmpty()) {
        m_pTable->SetCompoundIDList(compounds, true);
    }
    m_pTable->ApplySort();
    return text + qr::outputs::SoftCopyTable(*m_pTable);
}

long CMethodOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}
