/*
 * Prints one overview table per requested group, reconfiguring and rebuilding a single output's
 * table as it goes. Print skips groups whose table is not valid, and printGroup pages the others
 * through its own loop, remembering whether it has just broken the page. The group title travels
 * as a pending flag: printGroup consumes it, and if no group prints, the empty message does.
 */
#include "sections/COverviewSection.h"

#include "format/CReportFormat.h"
#include "host/quan/COverviewTable.h"
#include "outputs/COverviewOutput.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <memory>

COverviewSection::COverviewSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                   const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int COverviewSection::Print(const qr::sections::SectionContext& context) {
    SetContext(context.dc, context.info, context.output);
    BeginSection(context.y);
    const CReportFormat* format = reportFormat();
    auto output = std::make_unique<COverviewOutput>(m_pDataManager, m_pFormatInfo, 0);
    bool printed = false;
    if (format && output->GetOverviewTable()) {
        // From the table's font: a group's table may have no rows yet.
        const long rowHeight = output->GetRowHeight(context.dc);
        CUIntArray groups;
        GetReportGroups(groups);
        for (UINT group : groups) {
            m_nCurrentGroupID = static_cast<int>(group);
            configure(*output, *format);
            if (!output->GetOverviewTable()->InitialiseTable()) {
                Footer(printRect().bottom);
                return 0;
            }
            m_bTitlePending = true;
            // A group without values keeps its title pending for the
            // message below.
            if (output->GetOverviewTable()->GetIsValid()) {
                // The first argument follows what has been printed, not the position in the list,
                // so skipped leading groups do not push the first real table to a new page.
                printGroup(*output, !printed, rowHeight);
                printed = true;
            }
        }
    }
    output.reset();
    // The title of the last group tried may still be pending, so it is printed above the message.
    if (!printed) {
        printEmptyMessage("No Overview To Report");
    }
    Footer(printRect().bottom);
    return format ? context.y : 0;
}

void COverviewSection::configure(COverviewOutput& output, const CReportFormat& format) const {
    COverviewTable& table = *output.GetOverviewTable();
    table.SetCellMultiLine(true);
    table.SetAnalytesOnly(format.m_bReportOverviewAnalytesOnly, false);
    table.SetFailedPeakAdviceOnly(format.m_bPrintOnlyFailedAdvice, false);
    table.SetIsTransposed(format.m_bReportOverviewSamplesOnColumns, false);
    table.SetGroupID(m_nCurrentGroupID, false);
    table.SetResizeColumns(true);
    table.SetFlaggedReason(format.m_bReportOverviewFlags, false);
    table.SetDecimalPlaces(format.m_nReportOverviewDP, false);
}

void COverviewSection::printGroup(COverviewOutput& output, bool first, long rowHeight) {
    COverviewTable& table = *output.GetOverviewTable();
    CSize size(static_cast<int>(table.GetTableHeight()), 0);
    m_pDC->HIMETRICtoDP(&size);
    const int pending = GetPendingTitlesHeight();
    // With no known title height, one row height stands in for it. The test that follows is
    // strict: from 200, a table of 500 with 50 pending ends at 750, and a page bottom of 750
    // already counts as full.
    const int pend = pending != 0 ? pending : static_cast<int>(rowHeight);
    // The whole table under its titles starts a new page when it does not
    // fit below; a table longer than a page then breaks where it must.
    bool newPage = !first && !(printRect().top + size.cx + pend < printRect().bottom);
    PrintPendingTitles(newPage);
    const int need = pend + static_cast<int>(2 * rowHeight);
    const long rows = table.GetNumberOfRows();
    bool done = false;
    bool freshPage = false;
    while (!done) {
        const long height = output.PrintTable(m_pDC, m_pInfo, 1, rows, done);
        // A fresh page that takes no row will not take one on the next page either. Without this
        // exit the loop would go on breaking pages for ever.
        if (height == 0 && freshPage && !done) {
            CString notice;
            notice.Format("Overview of group %d does not fit the page: %ld rows not printed",
                          m_nCurrentGroupID, rows - table.GetPrintRow() + 1);
            printNotice(notice);
            return;
        }
        // The position moves down a bold line even after a piece of no height, so repeated empty
        // attempts reach the page break below.
        printRect().top += static_cast<int>(height) + BoldHeight();
        freshPage = false;
        if (!done && printRect().top + need > printRect().bottom) {
            bool breakPage = true;
            PrintPendingTitles(breakPage);
            freshPage = true;
        }
    }
}
