/*
 * Prints the method table group by group, using one output and its table for all requested groups.
 * Print binds the output to a group and its compound list, refreshes the table and hands over to
 * printGroup, which prints the title block and leaves spreading the rows over pages to the base
 * class. SetContext and BeginSection have to come before any printing, since they set up the print
 * position that everything here advances.
 */
#include "sections/CMethodSection.h"

#include "host/quan/CMethodTable.h"
#include "outputs/CMethodOutput.h"
#include "platform/app/CPrintInfo.h"

#include <memory>

CMethodSection::CMethodSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                               const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CMethodSection::Print(const qr::sections::SectionContext& context) {
    auto output = std::make_unique<CMethodOutput>(m_pDataManager, m_pFormatInfo, 0);
    CMethodTable* table = output->GetMethodTable();
    if (!table) {
        return 0;
    }
    SetContext(context.dc, context.info, context.output);
    if (!reportFormat()) {
        return 0;
    }
    BeginSection(context.y);
    table->InitialiseTable();
    // From the table's font: a group's table may have no rows yet.
    const long rowHeight = output->GetRowHeight(context.dc);

    CUIntArray groups;
    GetReportGroups(groups);
    bool first = true;
    for (UINT group : groups) {
        m_nCurrentGroupID = static_cast<int>(group);
        output->SetGroupID(m_nCurrentGroupID);
        CUIntArray compounds;
        GetReportCompoundIDs(m_nCurrentGroupID, compounds);
        output->SetCompoundIDList(compounds);
        table->Refresh(true);
        // A group without reportable compounds prints nothing, not even
        // its title block.
        if (compounds.IsEmpty()) {
            continue;
        }
        printGroup(*output, first, rowHeight);
        first = false;
    }
    output.reset();
    Footer(printRect().bottom);
    return context.y;
}

void CMethodSection::printGroup(CMethodOutput& output, bool first, long rowHeight) {
    printRect().top += BoldHeight();
    m_bTitlePending = true;
    // The title is marked pending just before, or its height would not count here. Two rows are
    // added so that a title is not left at the foot of a page without table rows.
    const int need = GetPendingTitlesHeight() + static_cast<int>(2 * rowHeight);
    bool newPage = !first && !(printRect().top + need < printRect().bottom);
    PrintPendingTitles(newPage);
    const long rows = output.GetMethodTable()->GetNumberOfRows();
    const auto piece = [&](bool& done) { return output.PrintTable(m_pDC, m_pInfo, 1, rows, done); };
    if (!printTablePieces(piece, need)) {
        // The print row is the first row still to print: 10 rows stopped at row 4 leave 10 - 4 + 1
        // = 7.
        printUnfitNotice(rows - output.GetMethodTable()->GetPrintRow() + 1);
    }
}

void CMethodSection::printUnfitNotice(long rowsLeft) {
    CString notice;
    notice.Format("Method table of group %d does not fit the page: %ld rows not printed",
                  m_nCurrentGroupID, rowsLeft);
    printNotice(notice);
}

void CMethodSection::PrintPendingTitles(bool& newPage) {
    printTitlesHeaderAfterBreak(newPage);
}
