#include "outputs/CMethodOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/quan/CMethodTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceGuards.h"

#include <new>

namespace {

long atLeastZero(long value) {
    return value < 0 ? 0 : value;
}

} // namespace

CMethodOutput::CMethodOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, int)
    : m_pDataManager(manager), m_pFormatInfo(formatInfo) {
    m_pTable = new (std::nothrow) CMethodTable;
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
    done = false;
    if (!m_pTable) {
        done = true;
        return 0;
    }
    if (m_bRestart) {
        m_pTable->SetPrintRow(firstRow);
        m_bRestart = false;
        m_pTable->SetPrintLastRow(lastRow);
        m_pTable->SetPrintColumn(1);
        m_pTable->SetPrintLastColumn(m_pTable->GetNumberOfColumns());
        m_pTable->SetGridlines(false);
        m_pTable->SetRowHeadings(true);
        // Every band names its rows: the row numbers and the compound.
        m_pTable->SetRepeatFirstColumn(true);
        m_pTable->ApplySort();
    }
    dc->m_bPrinting = TRUE;
    const long bandStart = atLeastZero(m_pTable->GetPrintColumn());
    long height = 0;
    {
        const qr::gdi::SavedDC saved(*dc);
        height = m_pTable->OnPrint(dc, info);
    }

    const long last = m_pTable->GetPrintLastRow() >= 1 ? m_pTable->GetPrintLastRow()
                                                       : m_pTable->GetNumberOfRows();
    const long lastColumn = m_pTable->GetPrintLastColumn() >= 1 ? m_pTable->GetPrintLastColumn()
                                                                : m_pTable->GetNumberOfColumns();
    // The cursor stands on the next row and column to print, so a table is
    // done only once both have passed the last one.
    if (qr::outputs::AdvanceTableCursor(*m_pTable, firstRow, last, lastColumn, bandStart)) {
        m_bRestart = true;
        done = true;
    }
    return height;
}

long CMethodOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}
