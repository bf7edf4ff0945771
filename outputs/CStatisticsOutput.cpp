/*
 * Computes replicate statistics through a statistics manager and shows them in one table that
 * serves in turn as compound table and sample table. The manager stands at one set at a time:
 * ResetStatistics goes to the first, GenerateStatistics computes it, ApplyStatistics passes the
 * result to the table, and NextStatistics does all of this for the following set. PrintTable and
 * FormOutput both switch the table through showTable, which sets columns and type before the rows
 * are read. The print restart flag is static, so two outputs cannot print their tables
 * interleaved.
 */
#include "outputs/CStatisticsOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanStatsManager.h"
#include "host/quan/CStatsTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <new>

bool CStatisticsOutput::s_bRestart = true;

CStatisticsOutput::CStatisticsOutput(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                     bool useReportFormat, int group)
    : m_pDataManager(manager), m_pFormatInfo(formatInfo), m_nGroupID(group),
      m_bUseReportFormat(useReportFormat) {
    s_bRestart = true;
    m_pProcessing = new (std::nothrow) CQuanDataProcessing;
    if (m_pProcessing) {
        m_pProcessing->SetDataManager(manager);
    }
    m_pTable = new (std::nothrow) CStatsTable;
    // The statistics manager needs both the data manager and the processing object. If either is
    // missing it stays null, and the constructor returns before the table gets a window.
    if (manager && m_pProcessing) {
        m_pStatsManager = new (std::nothrow) CQuanStatsManager(manager, m_pProcessing);
    }
    if (!m_pStatsManager || !m_pTable) {
        return;
    }
    m_pStatsManager->SetGroupID(group);
    m_pStatsManager->Reset();
    // The first set is computed and applied here, so it can be printed without a call to
    // GenerateStatistics.
    m_pStatsManager->GenerateNewStatistics();
    m_pTable->ApplyStatistics(m_pStatsManager->GetCurrentStats());
    if (!qr::outputs::CreateTableWindow(*m_pTable)) {
        return;
    }
    SetTableColumns(true);
    m_pTable->SetDatasetManager(manager);
    NewDisplayType(group);
}

CStatisticsOutput::~CStatisticsOutput() {
    delete m_pTable;
    // The statistics manager was built with a pointer to the processing object, so it goes first.
    delete m_pStatsManager;
    delete m_pProcessing;
}

void CStatisticsOutput::NewDisplayType(int group) {
    // A statistics manager exists only if there was a data manager, so this check also covers the
    // uses of m_pDataManager below.
    if (!m_pTable || !m_pStatsManager) {
        return;
    }
    const int resolved = group == 0 ? m_pDataManager->GetGroupID(CQuanDataManager::RelFirst, 0)
                                    : m_pDataManager->GetGroupID(CQuanDataManager::RelThis, group);
    m_pTable->SetGroupID(resolved, false);
    m_pTable->SetMethodID(m_pDataManager->GetGroupMethodID(resolved), false);
    m_pTable->SetSampleID(m_pDataManager->GetSampleID(resolved, CQuanDataManager::RelFirst, 0),
                          false);
    m_pStatsManager->SetGroupID(group);
}

// Moves only the statistics manager to the group: the table keeps its own group until
// NewDisplayType, and its figures until new statistics are generated and applied.
void CStatisticsOutput::SetGroupID(const int& group) {
    m_nGroupID = group;
    if (m_pStatsManager) {
        m_pStatsManager->SetGroupID(group);
    }
}

void CStatisticsOutput::ResetStatistics() {
    if (m_pStatsManager) {
        m_pStatsManager->Reset();
    }
}

bool CStatisticsOutput::GenerateStatistics() {
    return m_pStatsManager && m_pStatsManager->GenerateNewStatistics();
}

void CStatisticsOutput::ApplyStatistics() {
    const CQuanStatistics* current = m_pStatsManager ? m_pStatsManager->GetCurrentStats() : nullptr;
    if (m_pTable && current) {
        m_pTable->ApplyStatistics(current);
    }
}

// The step comes before the computation because GenerateStatistics works on the set the manager
// stands at.
void CStatisticsOutput::NextStatistics() {
    if (m_pStatsManager) {
        m_pStatsManager->IncrementStatistics();
    }
    GenerateStatistics();
    ApplyStatistics();
}

int CStatisticsOutput::GetNumberOfStatistics() const {
    return m_pStatsManager ? m_pStatsManager->GetNumberOfStatistics() : 0;
}

int CStatisticsOutput::GetCompoundCount() const {
    return m_pStatsManager ? m_pStatsManager->GetCompoundCount() : 0;
}

int CStatisticsOutput::GetSampleCount() const {
    return m_pStatsManager ? m_pStatsManager->GetSampleCount() : 0;
}

void CStatisticsOutput::GetDescription(CString& description) const {
    description.Empty();
    if (m_pStatsManager) {
        m_pStatsManager->GetDescription(description);
    }
}

// Falls back to the format information's own sets when the report format is wanted but absent.
// Without format information the table keeps the columns it has.
void CStatisticsOutput::SetTableColumns(bool compound) {
    if (!m_pTable) {
        return;
    }
    const CReportFormat* format = m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
    if (m_bUseReportFormat && format) {
        if (compound) {
            m_pTable->SetColumns(format->m_StatsCompoundColumns,
                                 format->m_lReportStatsCompoundColumnSortColumn,
                                 format->m_bReportStatsCompoundColumnSortAscending);
        } else {
            m_pTable->SetColumns(format->m_StatsSampleColumns,
                                 format->m_lReportStatsSampleColumnSortColumn,
                                 format->m_bReportStatsSampleColumnSortAscending);
        }
    } else if (m_pFormatInfo) {
        const CFormatInfo::ColumnSet& set =
            compound ? m_pFormatInfo->m_StatsCompound : m_pFormatInfo->m_StatsSample;
        m_pTable->SetColumns(set.m_Columns, set.m_lSortColumn, set.m_bSortAscending);
    }
}

// Columns and type must be in place before InitialiseTable fills the rows for them. The caller has
// checked that the table exists.
void CStatisticsOutput::showTable(bool compound) {
    SetTableColumns(compound);
    m_pTable->SetType(compound);
    m_pTable->InitialiseTable();
}

bool CStatisticsOutput::tableReady() const {
    return m_pTable && m_pTable->GetSafeHwnd() != nullptr;
}

long CStatisticsOutput::PrintTable(CDC* dc, CPrintInfo* info, long& firstRow, long& lastRow,
                                   bool& done, bool compound) {
    if (!tableReady()) {
        done = true;
        return 0;
    }
    showTable(compound);
    // Reporting done here ends the caller's page loop, which would otherwise never finish on a
    // table that has nothing to draw.
    if (m_pTable->GetNumberOfColumns() == 0) {
        done = true;
        return 0;
    }
    // The rows were read again: the next piece takes them in the sorted order too.
    m_pTable->ApplySort();
    // Every band names its rows: the row numbers and the compound or sample.
    return qr::outputs::PrintTablePiece(*m_pTable, *dc, info, firstRow, lastRow, {true, true, true},
                                        s_bRestart, done);
}

long CStatisticsOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}

CString CStatisticsOutput::FormOutput() {
    if (!m_pTable || GetNumberOfStatistics() == 0) {
        return CString();
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Statistics Report \r\n\r\n");
    // Earlier calls may have left the manager at a later set, so the walk starts again from the
    // first.
    ResetStatistics();
    GenerateStatistics();
    ApplyStatistics();
    for (int k = 0; k < GetNumberOfStatistics(); ++k) {
        // The first set was applied above, so with three sets NextStatistics runs twice, for k = 1
        // and k = 2.
        if (k > 0) {
            NextStatistics();
        }
        CString description;
        GetDescription(description);
        text += description + "\r\n\r\n";
        for (const bool compound : {true, false}) {
            showTable(compound);
            // A table without rows is left out, while the set's description stays in the text.
            if (m_pTable->GetNumberOfRows() > 0) {
                m_pTable->ApplySort();
                text += qr::outputs::SoftCopyTable(*m_pTable);
            }
        }
    }
    return text;
}
