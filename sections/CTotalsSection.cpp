#include "sections/CTotalsSection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CTotalsTable.h"
#include "host/table/CellText.h"
#include "outputs/CTotalsOutput.h"
#include "outputs/ColumnText.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

#include <climits>
#include <memory>

CTotalsSection::CTotalsSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                               const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CTotalsSection::Print(const qr::sections::SectionContext& context) {
    SetContext(context.dc, context.info, context.output);
    BeginSection(context.y);
    const CReportFormat* format = reportFormat();
    if (!format) {
        Footer(printRect().bottom);
        return 0;
    }
    auto output = std::make_unique<CTotalsOutput>(m_pDataManager, m_pFormatInfo, true, 0);
    // From the table's font: a totals table has no rows before it is read.
    const Settings settings{format->m_bReportTotalsPerPage, format->m_bReportTotalsAllowSplit,
                            output->GetRowHeight(context.dc)};
    CUIntArray groups;
    GetReportGroups(groups);
    bool firstSample = true;
    for (UINT group : groups) {
        m_nCurrentGroupID = static_cast<int>(group);
        // A group's name never carries into the next group's titles.
        m_strTotalsGroup.Empty();
        const bool printed =
            output->GetTable() && m_pDataManager && printGroup(*output, settings, firstSample);
        if (!printed) {
            m_bTitlePending = true;
            printNoTotals();
        }
    }
    output.reset();
    Footer(printRect().bottom);
    return context.y;
}

bool CTotalsSection::printGroup(CTotalsOutput& output, const Settings& settings,
                                bool& firstSample) {
    const int method = m_pDataManager->GetGroupMethodID(m_nCurrentGroupID);
    CUIntArray samples;
    GetReportSampleIDs(m_nCurrentGroupID, samples);
    CUIntArray compounds;
    m_pDataManager->GetMethodCompoundIDList(method, compounds);
    CTotalsTable& table = *output.GetTable();
    bool printed = false;
    for (UINT sample : samples) {
        m_nCurrentSampleID = static_cast<int>(sample);
        bool forcePage = settings.perPage && !firstSample;
        firstSample = false;
        m_bHeaderPending = true;
        // Every totals compound of the method, whatever the compound
        // selection: a total is of its whole group.
        for (UINT compound : compounds) {
            CMethodData record;
            if (!m_pDataManager->GetMethodCompound(method, static_cast<int>(compound), record) ||
                !(record.GetTotalsEntry() || record.GetTotalsGroupEntry())) {
                continue;
            }
            m_strTotalsGroup = record.GetTotalsGroup();
            table.SetGroupID(m_nCurrentGroupID, false);
            table.SetMethodID(method, false);
            table.SetSampleID(m_nCurrentSampleID, false);
            table.SetCompoundID(static_cast<int>(compound), false);
            table.InitialiseTable();
            printTable(output, settings, !printed, forcePage);
            forcePage = false;
            printed = true;
        }
    }
    return printed;
}

void CTotalsSection::printTable(CTotalsOutput& output, const Settings& settings, bool firstOfGroup,
                                bool forcePage) {
    m_bTitlePending = firstOfGroup;
    const long rows = output.GetTable()->GetNumberOfRows();
    // Split, the titles need two rows under them; whole, every row and the
    // headings.
    const long reserved = settings.allowSplit ? 2 : rows + 1;
    const int need =
        GetPendingTitlesHeight() + BoldHeight() + static_cast<int>(reserved * settings.rowHeight);
    // A page with nothing of the section on it yet is as good as the next.
    const bool pageEmpty = printRect().top <= m_rectSection.top;
    bool newPage = !pageEmpty && (forcePage || !(printRect().top + need < printRect().bottom));
    PrintPendingTitles(newPage);
    printRows(output, rows, need);
}

void CTotalsSection::printRows(CTotalsOutput& output, long rows, int need) {
    const auto piece = [&](bool& done) { return output.PrintTable(m_pDC, m_pInfo, 1, rows, done); };
    if (!printTablePieces(piece, need)) {
        printUnfitNotice(rows - output.GetTable()->GetPrintRow() + 1);
        // The next table starts at its top.
        CTotalsOutput::s_bRestart = true;
    }
}

void CTotalsSection::printUnfitNotice(long rowsLeft) {
    CString notice;
    notice.Format("Totals table%s%s does not fit the page: %ld rows not printed",
                  m_strTotalsGroup.IsEmpty() ? "" : " of ", m_strTotalsGroup.GetString(), rowsLeft);
    printNotice(notice);
}

void CTotalsSection::printNoTotals() {
    // No sample heading above the message: its sample printed nothing.
    m_bEmptyMessage = true;
    printEmptyMessage("No totals to report");
    m_bEmptyMessage = false;
}

void CTotalsSection::PrintPendingTitles(bool& newPage) {
    if (m_bEmptyMessage) {
        CReportSection::PrintPendingTitles(newPage);
    } else {
        printTitlesHeaderAfterBreak(newPage);
    }
    printRect().top += PrintTotalsGroupLine();
}

int CTotalsSection::GetPendingTitlesHeight() {
    const int title = m_bTitlePending ? m_nTitleHeight : 0;
    const int header = m_bHeaderPending ? headingHeight() : 0;
    return title + header + (m_strTotalsGroup.IsEmpty() ? 0 : 2 * BoldHeight());
}

int CTotalsSection::PrintTotalsGroupLine() {
    if (m_strTotalsGroup.IsEmpty()) {
        return 0;
    }
    BoldFont();
    TextOut(0, printRect().top, m_strTotalsGroup);
    NormalFont();
    return 2 * BoldHeight();
}

int CTotalsSection::Header(int y) {
    BoldFont();
    const Heading heading = layoutHeading();
    for (const CString& line : heading.lines) {
        // A line that cannot fit even at the section's start is drawn there.
        if (y + BoldHeight() > printRect().bottom && y > m_rectSection.top) {
            NewPage(printRect().bottom);
            printRect() = m_rectSection;
            // The page header leaves its own font selected.
            BoldFont();
            y = printRect().top;
        }
        TextOut(0, y, line);
        y += BoldHeight();
    }
    if (heading.anyShown) {
        y += BoldHeight();
    }
    NormalFont();
    // From the print position: after a break the heading's height is what
    // it takes of the new page.
    return y - printRect().top;
}

int CTotalsSection::headingHeight() {
    BoldFont();
    const Heading heading = layoutHeading();
    NormalFont();
    const size_t lines = heading.lines.size() + (heading.anyShown ? 1 : 0);
    return static_cast<int>(lines) * BoldHeight();
}

CTotalsSection::Heading CTotalsSection::layoutHeading() const {
    Heading heading;
    const CReportFormat* format = reportFormat();
    if (!format || !m_pDC) {
        return heading;
    }
    CDatafileSampleInfo info;
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(m_nCurrentSampleID, info);
    }
    const int width = GetPageSize().cx;
    const bool newLine = format->m_bReportTotalsHeadingNewLine;
    // Text wider than the page goes on over as many lines as it needs; all
    // but the last are complete.
    const auto wrap = [&](const CString& text) {
        std::vector<std::string> parts =
            qr::table::FitCellText(*m_pDC, text.str(), width, true, INT_MAX);
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            heading.lines.emplace_back(parts[i]);
        }
        return CString(parts.back());
    };
    const CColumns& columns = format->m_TotalsHeadingColumns;
    CString line;
    for (int i = 0; i < columns.GetTotal(); ++i) {
        CColumn column;
        if (!columns.Get(i, column) || !column.GetShown()) {
            continue;
        }
        heading.anyShown = true;
        const CString field = SampleInfoFieldText(column, info);
        if (newLine) {
            heading.lines.push_back(wrap(field));
            continue;
        }
        // Only a line with text on it ends before a field: a field wider
        // than the page never leaves a line of ", " alone.
        if (!line.IsEmpty() && m_pDC->GetTextExtent(line + ", " + field).cx > width) {
            heading.lines.push_back(line + ",");
            line = field;
        } else {
            line += line.IsEmpty() ? CString() : CString(", ");
            line += field;
        }
        line = wrap(line);
    }
    if (!newLine) {
        heading.lines.push_back(line);
    }
    return heading;
}
