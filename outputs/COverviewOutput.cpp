/*
 * Points an overview table at one group during construction and from then on only prints it or
 * turns it into text. The group is fixed by the constructor, and both outputs work on the same
 * table, so FormOutput lays out and sorts again the rows a later PrintTable shows.
 */
#include "outputs/COverviewOutput.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/quan/COverviewTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <new>

COverviewOutput::COverviewOutput(CQuanDataManager* manager, CFormatInfo*, int group)
    : m_pDataManager(manager) {
    m_pTable = new (std::nothrow) COverviewTable;
    if (!m_pTable || !qr::outputs::CreateTableWindow(*m_pTable)) {
        return;
    }
    m_pTable->SetDatasetManager(manager);
    NewDisplayType(group);
}

COverviewOutput::~COverviewOutput() {
    delete m_pTable;
}

void COverviewOutput::NewDisplayType(int group) {
    if (!m_pDataManager) {
        return;
    }
    // Group 0 asks for the first group, another number for that group itself. The method comes
    // from the resolved id and the compound from the method, so these lookups must keep their
    // order.
    const int id =
        group == 0 ? m_pDataManager->GetGroupID(1, 0, 0) : m_pDataManager->GetGroupID(0, group, 0);
    m_pTable->SetGroupID(id, false);
    const int method = m_pDataManager->GetGroupMethodID(id);
    m_pTable->SetMethodID(method, false);
    m_pTable->SetCompoundID(m_pDataManager->GetMethodCompoundID(method, 1, 0, 0), false);
}

void COverviewOutput::SetOverviewTable(COverviewTable* table) {
    // Setting the table already held only restarts printing; deleting it here would leave m_pTable
    // dangling.
    if (table != m_pTable) {
        delete m_pTable;
        m_pTable = table;
    }
    m_bRestart = true;
}

long COverviewOutput::PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow,
                                 bool& done) {
    if (!m_pTable) {
        done = true;
        return 0;
    }
    // Every band names its rows: the row numbers and the sample or compound.
    return qr::outputs::PrintTablePiece(*m_pTable, *dc, info, firstRow, lastRow, {true, true, true},
                                        m_bRestart, done);
}

CString COverviewOutput::FormOutput(CUIntArray&) {
    // Emptied first, so that GetText does not return an earlier report when there is no table.
    m_strText.Empty();
    if (!m_pTable) {
        return m_strText;
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Overview Report \r\n\r\n");
    m_pTable->InitialiseTable();
    m_pTable->ApplySort();
    m_pTable->Refresh(true);
    m_strText = text + qr::outputs::SoftCopyTable(*m_pTable);
    return m_strText;
}

long COverviewOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}
