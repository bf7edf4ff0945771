/*
 * Points one totals table at a group and its first sample, then serves it in two ways: as page
 * pieces on a device context, or as one text for a list of samples. Both work on the same table
 * object, so building the text leaves the table on the last sample and compound it reached.
 * Printing keeps its place between calls in the table's cursor and in the class-wide restart flag,
 * which PrintTablePiece clears at the first piece and sets again after the last.
 */
#include "outputs/CTotalsOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CTotalsTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <new>

bool CTotalsOutput::s_bRestart = true;

CTotalsOutput::CTotalsOutput(CQuanDataManager* manager, CFormatInfo* formatInfo,
                             bool useReportFormat, int group)
    : m_pDataManager(manager) {
    s_bRestart = true;
    m_pTable = new (std::nothrow) CTotalsTable;
    // On either failure the table gets no columns, data manager or group. A table whose window
    // could not be made stays owned and is deleted by the destructor.
    if (!m_pTable || !qr::outputs::CreateTableWindow(*m_pTable)) {
        return;
    }
    const CReportFormat* format = formatInfo ? formatInfo->GetReportFormat() : nullptr;
    // Asking for the report format when there is none falls through to the format information's
    // set; without format information SetColumns is not called at all.
    if (useReportFormat && format) {
        m_pTable->SetColumns(format->m_TotalsColumns, format->m_lReportTotalsColumnSortColumn,
                             format->m_bReportTotalsColumnSortAscending);
    } else if (formatInfo) {
        const CFormatInfo::ColumnSet& set = formatInfo->m_Totals;
        m_pTable->SetColumns(set.m_Columns, set.m_lSortColumn, set.m_bSortAscending);
    }
    m_pTable->SetDatasetManager(manager);
    NewDisplayType(group);
}

CTotalsOutput::~CTotalsOutput() {
    delete m_pTable;
}

void CTotalsOutput::NewDisplayType(int group) {
    if (!m_pDataManager) {
        return;
    }
    // Method and sample are both looked up from this ID, so it has to be resolved first. Group 0
    // asks for GetGroupID(1, 0, 0), group 3 for GetGroupID(0, 3, 0).
    const int id =
        group == 0 ? m_pDataManager->GetGroupID(1, 0, 0) : m_pDataManager->GetGroupID(0, group, 0);
    m_pTable->SetGroupID(id, false);
    m_pTable->SetMethodID(m_pDataManager->GetGroupMethodID(id), false);
    m_pTable->SetSampleID(m_pDataManager->GetSampleID(id, 1, 0, 0), false);
}

long CTotalsOutput::PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow, bool& done) {
    if (!m_pTable) {
        // Reporting done lets a caller that loops until the table is finished stop.
        done = true;
        return 0;
    }
    // Has to come before PrintTablePiece, which clears the flag and sorts the rows read here.
    // Later pieces skip the reading, so the row cursor goes on counting through the same rows.
    if (s_bRestart) {
        m_pTable->Refresh(true);
    }
    // Every band names its rows: the row numbers and the compound.
    return qr::outputs::PrintTablePiece(*m_pTable, *dc, info, firstRow, lastRow,
                                        {true, true, false}, s_bRestart, done);
}

CString CTotalsOutput::FormOutput(CUIntArray& ids) {
    m_strText.Empty();
    if (!m_pTable || !m_pDataManager) {
        return m_strText;
    }
    // An empty ids is filled in place, so the caller gets the group's samples back in it.
    if (ids.IsEmpty() && !m_pDataManager->GetSampleIDList(m_pTable->GetGroupID(), ids)) {
        return m_strText;
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Totals Report \r\n\r\n");
    const int method = m_pDataManager->GetGroupMethodID(m_pTable->GetGroupID());
    bool written = false;
    for (UINT id : ids) {
        CQuanSampleData sample;
        if (!m_pDataManager->GetSample(static_cast<int>(id), sample)) {
            continue;
        }
        m_pTable->SetSampleID(static_cast<int>(id), false);
        // Added before it is known whether the sample has totals: with two totals compounds for
        // sample A and none for B, the text holds A's line, two tables, then B's line.
        text += qr::outputs::SoftCopySampleLine(sample);
        m_pTable->SetMethodID(method, false);
        // The call stands left of || so that it still runs once written is true; the other way
        // round, tables after the first successful sample would be missing.
        written = appendTables(method, text) || written;
    }
    if (written) {
        m_strText = text;
    }
    return m_strText;
}

bool CTotalsOutput::appendTables(int method, CString& text) {
    CUIntArray compounds;
    m_pDataManager->GetMethodCompoundIDList(method, compounds);
    bool written = false;
    for (UINT compound : compounds) {
        CMethodData record;
        // Either of the two entries is enough to give the compound a table; one whose record
        // cannot be read is passed over.
        if (!m_pDataManager->GetMethodCompound(method, static_cast<int>(compound), record) ||
            !(record.GetTotalsEntry() || record.GetTotalsGroupEntry())) {
            continue;
        }
        m_pTable->SetCompoundID(static_cast<int>(compound), false);
        // Read, then sorted last, so that the rows keep the order the
        // columns ask for.
        m_pTable->InitialiseTable();
        m_pTable->ApplySort();
        text += qr::outputs::SoftCopyTable(*m_pTable);
        written = true;
    }
    return written;
}

long CTotalsOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}
