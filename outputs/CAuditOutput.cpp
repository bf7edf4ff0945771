/*
 * Puts the audit table on paper and into text. The constructor sets the table's columns and sort
 * before handing it the dataset manager. Printing then goes on from call to call through a restart
 * flag, while the text form reloads and sorts the rows itself. Without a table, printing reports
 * done at once and the text is empty.
 */
#include "outputs/CAuditOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/quan/CAuditTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <new>

bool CAuditOutput::s_bRestart = true;

CAuditOutput::CAuditOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool useReportFormat,
                           int) {
    s_bRestart = true;
    m_pTable = new (std::nothrow) CAuditTable;
    if (!m_pTable || !qr::outputs::CreateTableWindow(*m_pTable)) {
        return;
    }
    const CReportFormat* format = formatInfo ? formatInfo->GetReportFormat() : nullptr;
    // Asking for the report format when there is none falls back to the audit set of formatInfo.
    if (useReportFormat && format) {
        m_pTable->SetColumns(format->m_AuditColumns, format->m_lAuditSortColumn,
                             format->m_bAuditSortAscending);
    } else if (formatInfo) {
        const CFormatInfo::ColumnSet& set = formatInfo->m_Audit;
        m_pTable->SetColumns(set.m_Columns, set.m_lSortColumn, set.m_bSortAscending);
    }
    m_pTable->SetDatasetManager(manager);
}

CAuditOutput::~CAuditOutput() {
    delete m_pTable;
}

void CAuditOutput::SetAuditTable(CAuditTable* table) {
    // Passing the table already held changes nothing; without this test it would be deleted and
    // then kept as a dangling pointer.
    if (table != m_pTable) {
        delete m_pTable;
        m_pTable = table;
    }
}

long CAuditOutput::PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done) {
    if (!m_pTable) {
        done = true;
        return 0;
    }
    return qr::outputs::PrintTablePiece(*m_pTable, *dc, info, firstRow, lastRow,
                                        qr::outputs::TablePieceStyle{}, s_bRestart, done);
}

CString CAuditOutput::FormOutput(CUIntArray&) {
    // Emptied first, so that GetText gives no earlier report when there is no table.
    m_strText.Empty();
    if (!m_pTable) {
        return m_strText;
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Audit Report \r\n\r\n");
    // InitialiseTable reads the rows; sorting them last keeps the order
    // the columns ask for.
    m_pTable->InitialiseTable();
    m_pTable->ApplySort();
    m_strText = text + qr::outputs::SoftCopyTable(*m_pTable);
    return m_strText;
}

long CAuditOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}
