/*
 * Prints and renders summary tables in two orientations: one compound with a row per sample, or
 * one sample with a row per compound. The ID list set beforehand chooses the orientation and
 * supplies the rows, while the id passed to PrintTable names the compound or sample the table
 * belongs to. PrintTable fills the table only when something it depends on has changed, then
 * places as many column bands on the page as fit. The print position stays in the table between
 * calls and s_bRestart is shared by all outputs, so one table has to be finished before another is
 * begun.
 */
#include "outputs/CSummaryOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CSummaryTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <new>

bool CSummaryOutput::s_bRestart = true;

namespace {

// Turns a negative cursor position into 0 and leaves others alone: -1 gives 0, 5 stays 5.
long atLeastZero(long value) {
    return value < 0 ? 0 : value;
}

// Row-number bits of ReportPrintRowNumberColumn.
constexpr int kSampleChromatogramTable = 1;
constexpr int kSampleSummarySection = 2;
constexpr int kCompoundSummarySection = 4;
constexpr int kCompoundChromatogramTable = 8;

} // namespace

// The selection is kept as a plain pointer, handed to the table whenever a group is loaded and not
// freed by the destructor, so it must outlive this object.
CSummaryOutput::CSummaryOutput(CQuanDataManager* manager, CFormatInfo* formatInfo,
                               bool useReportFormat, int group,
                               const CSamplesAndCompounds* selection)
    : m_pDataManager(manager), m_pFormatInfo(formatInfo), m_pSelection(selection),
      m_pIDList(new CUIntArray) {
    m_pTable = new (std::nothrow) CSummaryTable;
    if (!m_pTable) {
        return;
    }
    if (!qr::outputs::CreateTableWindow(*m_pTable)) {
        return;
    }
    const CReportFormat* format = formatInfo ? formatInfo->GetReportFormat() : nullptr;
    // Both orientations get their columns now, told apart by the last argument, so a later switch
    // of orientation needs no new column set.
    if (useReportFormat && format) {
        m_pTable->SetColumns(format->m_CompoundSummaryColumns,
                             format->m_lReportCompoundColumnSortColumn,
                             format->m_bReportCompoundColumnSortAscending, true);
        m_pTable->SetColumns(format->m_SampleSummaryColumns,
                             format->m_lReportSampleColumnSortColumn,
                             format->m_bReportSampleColumnSortAscending, false);
    } else if (formatInfo) {
        const CFormatInfo::ColumnSet& byCompound = formatInfo->m_CompoundSummary;
        const CFormatInfo::ColumnSet& bySample = formatInfo->m_SampleSummary;
        m_pTable->SetColumns(byCompound.m_Columns, byCompound.m_lSortColumn,
                             byCompound.m_bSortAscending, true);
        m_pTable->SetColumns(bySample.m_Columns, bySample.m_lSortColumn, bySample.m_bSortAscending,
                             false);
    }
    m_pTable->SetDatasetManager(manager);
    NewDisplayType(false, group);
}

CSummaryOutput::~CSummaryOutput() {
    delete m_pTable;
    delete m_pIDList;
}

// In a compound's table the rows are samples, so a sample list selects the display by compound.
// The IDs are copied and the caller keeps its own array.
void CSummaryOutput::SetSampleIDList(const CUIntArray& ids) {
    m_bDisplayByCompound = true;
    m_pIDList->Copy(ids);
}

// The mirror case: the rows of a sample's table are compounds.
void CSummaryOutput::SetCompoundIDList(const CUIntArray& ids) {
    m_bDisplayByCompound = false;
    m_pIDList->Copy(ids);
}

// The caller's array is overwritten even when the result is false, which means the list is empty.
bool CSummaryOutput::GetIDList(CUIntArray& ids) const {
    ids.Copy(*m_pIDList);
    return !ids.IsEmpty();
}

bool CSummaryOutput::GetSampleIDList(CUIntArray& ids) const {
    return !m_bDisplayByCompound && GetIDList(ids);
}

bool CSummaryOutput::GetCompoundIDList(CUIntArray& ids) const {
    return m_bDisplayByCompound && GetIDList(ids);
}

void CSummaryOutput::SetPrintRange(const long& firstRow, const long& lastRow,
                                   const long& firstColumn, const long& lastColumn) {
    m_lFirstRow = firstRow;
    m_lLastRow = lastRow;
    m_lFirstColumn = firstColumn;
    m_lLastColumn = lastColumn;
}

void CSummaryOutput::GetPrintRange(long& firstRow, long& lastRow, long& firstColumn,
                                   long& lastColumn) const {
    firstRow = m_lFirstRow;
    lastRow = m_lLastRow;
    firstColumn = m_lFirstColumn;
    lastColumn = m_lLastColumn;
}

void CSummaryOutput::NewDisplayType(bool byCompound, int group) {
    if (!m_pTable || !m_pDataManager) {
        return;
    }
    // The rows are about to change outside PrintTable's bookkeeping, so its record of what they
    // were filled for no longer holds.
    m_filled.reset();
    m_pTable->SetDisplayByCompound(byCompound);
    // Group 0 stands for the first group. The resolved id then leads to the method, and the method
    // to its first compound, so the order of these lookups matters.
    const int groupID =
        group == 0 ? m_pDataManager->GetGroupID(1, 0, 0) : m_pDataManager->GetGroupID(0, group, 0);
    const int method = m_pDataManager->GetGroupMethodID(groupID);
    m_pTable->SetGroupID(groupID, false);
    m_pTable->SetMethodID(method, false);
    m_pTable->SetSampleID(m_pDataManager->GetSampleID(groupID, 1, 0, 0), false);
    m_pTable->SetCompoundID(m_pDataManager->GetMethodCompoundID(method, 1, 0, 0), false);
    m_pTable->SetTableItemInfo(m_pSelection);
    m_pTable->InitialiseTable();
}

// Fills the rows from the list alone; group, method, sample and compound stay as the table has
// them, which is why PrintTable calls pointAt first.
void CSummaryOutput::NewDisplayType(bool byCompound, const CUIntArray& ids) {
    if (!m_pTable) {
        return;
    }
    m_filled.reset();
    m_pTable->SetDisplayByCompound(byCompound);
    m_pTable->InitialiseTable(ids);
}

// Each section owns one bit of the mask. A mask of 6 (2 + 4) turns row numbers on for both summary
// sections and off for the two chromatogram tables; without a report format they are off.
void CSummaryOutput::setRowHeadings(int bit) {
    const CReportFormat* format = m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
    const int mask = format ? format->m_nReportPrintRowNumberColumn : 0;
    m_pTable->SetRowHeadings((mask & bit) > 0);
}

void CSummaryOutput::setSectionColumns(bool byCompound) {
    const CReportFormat* format = m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
    if (!format) {
        return;
    }
    if (byCompound) {
        m_pTable->SetColumns(format->m_CompoundsColumns, format->m_lReportCompoundsColumnSortColumn,
                             format->m_bReportCompoundsColumnSortAscending, true);
    } else {
        m_pTable->SetColumns(format->m_SamplesColumns, format->m_lReportSamplesColumnSortColumn,
                             format->m_bReportSamplesColumnSortAscending, false);
    }
}

// Selects what the table is about without reading rows; the caller fills it afterwards. A summary
// section keeps the table's current columns, and a group of -1 keeps the table's current group.
void CSummaryOutput::pointAt(bool summarySection, bool byCompound, unsigned int id) {
    if (!summarySection) {
        setSectionColumns(byCompound);
    }
    if (m_nGroupID != -1) {
        m_pTable->SetGroupID(m_nGroupID, false);
    }
    if (byCompound) {
        m_pTable->SetCompoundID(static_cast<int>(id), false);
    } else {
        m_pTable->SetSampleID(static_cast<int>(id), false);
    }
}

// Draws one band from the table's print cursor into info's draw rectangle and returns its height.
// Table and dc must exist here, since neither is checked.
long CSummaryOutput::printPiece(CDC* dc, CPrintInfo* info) {
    // PrintTable has filled the rows; the print settings do not change
    // them, so they are only sorted here.
    m_pTable->SetGridlines(false);
    m_pTable->ApplySort();
    dc->m_bPrinting = TRUE;
    return m_pTable->OnPrint(dc, info);
}

// Returns the height of all bands placed, gaps included, and leaves in bandStart the first column
// of the last one. With a top of 100, a first band 300 high and a gap of 20, the second band
// starts at 420; if it is 150 high the result is 470.
long CSummaryOutput::printBands(CDC* dc, CPrintInfo* info, long firstRow, long lastRow,
                                long lastColumn, long& bandStart) {
    // A band whose rows are all printed is followed by the next band below
    // it, a row's height apart, while one fits on the page.
    const CRect rect = info->m_rectDraw;
    long height = printPiece(dc, info);
    const long gap = GetRowHeight(dc);
    while (height > 0 && m_pTable->GetPrintRow() > lastRow &&
           m_pTable->GetPrintColumn() <= lastColumn) {
        // Read before printing, because the next piece moves the column cursor on.
        const long next = m_pTable->GetPrintColumn();
        info->m_rectDraw.top = rect.top + static_cast<int>(height + gap);
        // The band before has run past the last row, so the cursor goes back to the first row for
        // the new columns.
        m_pTable->SetPrintRow(firstRow);
        const long band = info->m_rectDraw.top < rect.bottom ? printPiece(dc, info) : 0;
        if (band == 0) {
            // Left for the next page, as if only the band before printed.
            m_pTable->SetPrintRow(lastRow + 1);
            break;
        }
        bandStart = next;
        height += gap + band;
    }
    // The caller's rectangle was only lent for moving the top down, so it is put back as it came.
    info->m_rectDraw = rect;
    return height;
}

long CSummaryOutput::PrintTable(CDC* dc, CPrintInfo* info, bool summarySection, unsigned int id,
                                bool& done) {
    done = false;
    if (!m_pTable) {
        done = true;
        return 0;
    }
    CUIntArray ids;
    ids.Copy(*m_pIDList);
    const bool byCompound = m_bDisplayByCompound;
    setRowHeadings(summarySection
                       ? (byCompound ? kCompoundSummarySection : kSampleSummarySection)
                       : (byCompound ? kCompoundChromatogramTable : kSampleChromatogramTable));

    long firstRow, lastRow, firstColumn, lastColumn;
    GetPrintRange(firstRow, lastRow, firstColumn, lastColumn);
    // A stored bound of 0 means not set. With a list of 12 IDs and no range given, rows 1 to 12
    // are printed.
    if (firstRow == 0) {
        firstRow = 1;
    }
    if (lastRow == 0) {
        lastRow = static_cast<long>(ids.GetSize());
    }
    // Has to come before the comparison below, which reads the group, method and content revision
    // back from the table.
    pointAt(summarySection, byCompound, id);
    FilledFor wanted{byCompound,
                     m_pTable->GetGroupID(),
                     m_pTable->GetMethodID(),
                     id,
                     m_pTable->GetCalculateUsingTLOD(),
                     std::vector<UINT>(ids.begin(), ids.end()),
                     m_pTable->GetContentRevision()};
    // Other sections' pieces are always filled: pointAt has set their
    // columns again, which empties the rows and moves the revision on.
    if (m_filled != wanted) {
        NewDisplayType(byCompound, ids);
        // Filling can itself move the revision, so it is read again; with the earlier value the
        // next page could look changed and be filled anew.
        wanted.revision = m_pTable->GetContentRevision();
        m_filled = std::move(wanted);
    }

    if (firstColumn == 0) {
        firstColumn = 1;
    }
    // A band split off the right of a wide table still names its rows,
    // unless the range leaves the name column out.
    m_pTable->SetRepeatFirstColumn(firstColumn == 1);
    // Only the first piece of a table sets the cursor. Later calls continue where the previous
    // page stopped.
    if (s_bRestart) {
        m_pTable->SetPrintRow(firstRow);
        m_pTable->SetPrintColumn(firstColumn);
        s_bRestart = false;
    }
    m_pTable->SetPrintLastRow(lastRow);
    // The column count is asked for only now, after the table has been set up for this
    // orientation.
    if (lastColumn == 0) {
        lastColumn = m_pTable->GetNumberOfColumns();
    }
    m_pTable->SetPrintLastColumn(lastColumn);
    // Taken before printing, which moves the column cursor; printBands raises it when further
    // bands fit on the page.
    long bandStart = atLeastZero(m_pTable->GetPrintColumn());

    const long height = printBands(dc, info, firstRow, lastRow, lastColumn, bandStart);

    // Once the whole range is printed, the flag is set again so that the next table starts at its
    // own first row and column.
    if (qr::outputs::AdvanceTableCursor(*m_pTable, firstRow, lastRow, lastColumn, bandStart)) {
        s_bRestart = true;
        done = true;
    }
    return height;
}

long CSummaryOutput::PrintTable(CDC* dc, CPrintInfo* info, long firstRow, long lastRow,
                                bool summarySection, bool byCompound, unsigned int id, int& pages) {
    if (!m_pTable) {
        return 0;
    }
    setRowHeadings(summarySection ? (byCompound ? kCompoundSummarySection : kSampleSummarySection)
                                  : kSampleChromatogramTable);
    pointAt(summarySection, byCompound, id);
    NewDisplayType(byCompound, static_cast<int>(id));
    if (s_bRestart) {
        m_pTable->SetPrintRow(firstRow);
        s_bRestart = false;
    }
    m_pTable->SetPrintLastRow(lastRow);
    // The column is set on every call, unlike the row, so only the row position carries over from
    // page to page.
    m_pTable->SetPrintColumn(1);
    m_pTable->SetPrintLastColumn(-1);

    const long height = printPiece(dc, info);

    // A last row below 1 means no limit was set, so the row count serves instead: with 40 rows the
    // table is finished once the cursor reaches 41.
    const long last = m_pTable->GetPrintLastRow() >= 1 ? m_pTable->GetPrintLastRow()
                                                       : m_pTable->GetNumberOfRows();
    if (atLeastZero(m_pTable->GetPrintRow()) > last) {
        m_pTable->SetPrintRow(firstRow);
        s_bRestart = true;
    } else {
        --pages;
    }
    return height;
}

CString CSummaryOutput::FormOutputBySample(CUIntArray& ids) {
    m_strText.Empty();
    // The loop below leaves the table filled for other samples, so a later PrintTable must not
    // take its rows as still valid.
    m_filled.reset();
    if (!m_pTable || !m_pDataManager) {
        return m_strText;
    }
    // Switches the orientation only if needed, keeping the table's group.
    if (m_pTable->GetDisplayByCompound()) {
        NewDisplayType(false, m_pTable->GetGroupID());
    }
    // An empty list is filled with the group's samples, and the caller sees the result because ids
    // is a reference. If that fails the text stays empty.
    if (ids.IsEmpty() && !m_pDataManager->GetSampleIDList(m_pTable->GetGroupID(), ids)) {
        return m_strText;
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Sample Summary Report \r\n\r\n");
    for (UINT id : ids) {
        CQuanSampleData sample;
        // An ID the data manager cannot supply is skipped together with its heading line.
        if (!m_pDataManager->GetSample(static_cast<int>(id), sample)) {
            continue;
        }
        m_pTable->SetSampleID(static_cast<int>(id), false);
        text += qr::outputs::SoftCopySampleLine(sample);
        // The new sample ID alone does not reread the rows, so they are refreshed and sorted
        // before they are turned into text.
        m_pTable->Refresh(true);
        m_pTable->ApplySort();
        CString line;
        m_pTable->AppendToString(line, 3, -1, -1);
        text += line;
        text += "\r\n\r\n";
    }
    m_strText = text;
    return m_strText;
}

CString CSummaryOutput::FormOutputByCompound(CUIntArray& ids) {
    m_strText.Empty();
    m_filled.reset();
    if (!m_pTable || !m_pDataManager) {
        return m_strText;
    }
    if (!m_pTable->GetDisplayByCompound()) {
        NewDisplayType(true, m_pTable->GetGroupID());
    }
    // Read after the possible switch above, since NewDisplayType sets the method again from the
    // group.
    const int method = m_pTable->GetMethodID();
    // As with samples, an empty list is filled in the caller's array, here with the method's
    // compounds.
    if (ids.IsEmpty() && !m_pDataManager->GetMethodCompoundIDList(method, ids)) {
        return m_strText;
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Compound Summary Report \r\n\r\n");
    for (UINT id : ids) {
        CMethodData compound;
        // Compounds are looked up within the table's method, and an ID not found there adds
        // nothing to the text.
        if (!m_pDataManager->GetMethodCompound(method, static_cast<int>(id), compound)) {
            continue;
        }
        CString line;
        line.Format("Compound %i:  %s\r\n\r\n", static_cast<int>(id),
                    compound.GetName().GetString());
        text += line;
        m_pTable->SetCompoundID(static_cast<int>(id), false);
        m_pTable->Refresh(true);
        m_pTable->ApplySort();
        m_pTable->AppendToString(line, 3, -1, -1);
        text += line;
        text += "\r\n\r\n";
    }
    m_strText = text;
    return m_strText;
}

long CSummaryOutput::GetRowHeight(CDC* dc) {
    return qr::outputs::LineRowHeight(dc, m_pTable);
}
