/*
 * Prints the statistics of each requested group, one set after another, as a compound table
 * followed by a sample table. One output object holds the current group and set, so Print must
 * select the group and generate its statistics before the tables are drawn, and step to the next
 * set between them. Page breaks inside a set repeat its title, marked as continued.
 */
#include "sections/CStatisticsSection.h"

#include "host/quan/CStatsTable.h"
#include "outputs/CStatisticsOutput.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <memory>

CStatisticsSection::CStatisticsSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                       const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CStatisticsSection::Print(const qr::sections::SectionContext& context) {
    auto output = std::make_unique<CStatisticsOutput>(m_pDataManager, m_pFormatInfo, true, 1);
    // Without a table nothing is printed, not even the footer, and 0 is returned.
    CStatsTable* table = output->GetStatsTable();
    if (!table) {
        return 0;
    }
    table->InitialiseTable();
    table->Refresh(true);
    SetContext(context.dc, context.info, context.output);
    BeginSection(context.y);
    m_bTitlePending = true;
    // From the table's font: a set's table may have no rows yet.
    const int need = 2 * static_cast<int>(output->GetRowHeight(context.dc));

    CUIntArray groups;
    GetReportGroups(groups);
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        m_nCurrentGroupID = static_cast<int>(groups[i]);
        // The group is chosen before its statistics are generated, and the number of sets is read
        // only after they are applied.
        output->SetGroupID(m_nCurrentGroupID);
        output->ResetStatistics();
        output->GenerateStatistics();
        output->ApplyStatistics();
        bool newPage = i > 0;
        PrintPendingTitles(newPage);
        const int statistics = output->GetNumberOfStatistics();
        for (int k = 0; k < statistics; ++k) {
            // Only between sets: there is no set after the last.
            if (k > 0) {
                output->NextStatistics();
            }
            printStatistic(*output, need);
        }
        // Raised again so that the next group prints its own title.
        m_bTitlePending = true;
    }
    output.reset();
    Footer(printRect().bottom);
    return context.y;
}

void CStatisticsSection::printStatistic(CStatisticsOutput& output, int need) {
    // A title never stands alone at the foot of a page: two rows go with it.
    if (isShort(2 * BoldHeight() + need)) {
        bool breakPage = true;
        PrintPendingTitles(breakPage);
    }
    printRect().top += PrintItemTitle(output);
    if (output.GetCompoundCount() > 0) {
        printTable(output, true, output.GetCompoundCount(), need);
    }
    printRect().top += GetPendingTitlesHeight();
    // The sample table starts on a new page when fewer than two rows fit below the compound table.
    if (isShort(need)) {
        breakPageInSet(output);
    }
    if (output.GetSampleCount() > 0) {
        printTable(output, false, output.GetSampleCount(), need);
    }
    printRect().top += BoldHeight();
    m_pDC->MoveTo(printRect().left, printRect().top);
    m_pDC->LineTo(printRect().right, printRect().top);
    printRect().top += BoldHeight();
}

void CStatisticsSection::printTable(CStatisticsOutput& output, bool compound, long rows, int need) {
    long first = 1;
    long last = rows;
    bool done = false;
    bool freshPage = false;
    while (true) {
        const long height = output.PrintTable(m_pDC, m_pInfo, first, last, done, compound);
        // A height of 0 counts as final only just after a break. Elsewhere the position moves down
        // a bold line per round until the room falls below need and the page breaks.
        if (height == 0 && freshPage && !done) {
            // Not even a row fits an empty page: more pages would not help,
            // and the next table starts at its first row.
            CStatisticsOutput::s_bRestart = true;
            CString notice;
            // The current row counts as not printed, hence the 1: with 10 rows and a print row of
            // 4, rows 4 to 10 make 7.
            notice.Format(
                "Statistics table of group %d does not fit the page: %ld rows not printed",
                m_nCurrentGroupID, rows - output.GetStatsTable()->GetPrintRow() + 1);
            printNotice(notice);
            return;
        }
        printRect().top += static_cast<int>(height) + BoldHeight();
        if (done) {
            return;
        }
        freshPage = printRect().top + need > printRect().bottom;
        if (freshPage) {
            breakPageInSet(output);
        }
    }
}

bool CStatisticsSection::isShort(int room) {
    // At the section's top a break would gain no room, so the answer there is false. With the top
    // at 900 and the bottom at 1000, a room of 200 is short.
    return printRect().top + room > printRect().bottom && printRect().top > m_rectSection.top;
}

void CStatisticsSection::breakPageInSet(CStatisticsOutput& output) {
    bool breakPage = true;
    // The break comes before the title, so the continued title lands on the new page.
    PrintPendingTitles(breakPage);
    printRect().top += printTitle(output, " (continued)");
}

int CStatisticsSection::PrintItemTitle(CStatisticsOutput& output) {
    return printTitle(output, "");
}

int CStatisticsSection::printTitle(CStatisticsOutput& output, const char* suffix) {
    CString title;
    output.GetDescription(title);
    title += suffix;
    BoldFont();
    TextOut(0, printRect().top, title);
    NormalFont();
    // The title line and a blank line below it; the caller moves the print position by this
    // amount.
    return 2 * BoldHeight();
}

void CStatisticsSection::PrintPendingTitles(bool& newPage) {
    printTitlesHeaderAfterBreak(newPage);
}

int CStatisticsSection::GetPendingTitlesHeight() {
    // The two extra bold lines match the height that printTitle returns.
    return CReportSection::GetPendingTitlesHeight() + 2 * BoldHeight();
}
