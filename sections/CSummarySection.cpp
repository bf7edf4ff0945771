/*
 * Prints one table per compound or per sample, group by group, and below a compound's table its
 * calibration chart. Print stores the mode and the output, lays out the chart cell and hands over
 * to printGroups, which collects the rows of each item; printItem then decides on a page break and
 * prints titles, table and chart. Tables and charts move the print position, printRect().top, down
 * as they are placed. The headings read m_nCurrentItemID, so it has to be set before titles are
 * measured or printed.
 */
#include "sections/CSummarySection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CSamplesAndCompounds.h"
#include "host/quan/CQuanCalibrationCtrl.h"
#include "host/quan/CSummaryTable.h"
#include "outputs/CSummaryOutput.h"
#include "platform/app/CPrintInfo.h"
#include "platform/app/CWinApp.h"
#include "sections/SelectionFilter.h"

#include <algorithm>
#include <memory>

// The heading comes back after a page break, and this flag keeps the description from coming back
// with it: printItem clears it for each compound, compoundHeading sets it. Being static, it is
// shared by all instances.
bool CSummarySection::s_bDescriptionPrinted = false;

CSummarySection::CSummarySection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                 const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CSummarySection::Print(const qr::sections::SectionContext& context) {
    m_bByCompound = context.type == SectionType::CompoundSummary;
    m_pSelection = context.selection;
    m_pSummary = context.summary;
    SetContext(context.dc, context.info, context.output);
    if (!reportFormat()) {
        return 0;
    }
    BeginSection(context.y);
    m_lRowHeight = m_pSummary->GetRowHeight(context.dc);
    std::unique_ptr<CQuanCalibrationCtrl> control;
    if (m_bByCompound) {
        if (!placeTemplate(context.dc)) {
            return 0;
        }
        control = std::make_unique<CQuanCalibrationCtrl>();
        m_pControl = control.get();
    }
    printGroups();
    Footer(printRect().bottom);
    // The control belongs to this call and is freed on return, so the borrowed pointer must not
    // outlive it.
    m_pControl = nullptr;
    return context.y;
}

void CSummarySection::printGroups() {
    CUIntArray groups;
    GetReportGroups(groups);
    // Spans all groups, unlike firstOfGroup: only the section's very first item is exempt from a
    // page break before it.
    bool first = true;
    for (UINT group : groups) {
        m_nCurrentGroupID = static_cast<int>(group);
        CUIntArray items;
        if (m_bByCompound) {
            GetReportCompoundIDs(m_nCurrentGroupID, items);
        } else {
            GetReportSampleIDs(m_nCurrentGroupID, items);
        }
        bool firstOfGroup = true;
        for (UINT id : items) {
            if (m_bByCompound && skipped(static_cast<int>(id))) {
                continue;
            }
            Item item{static_cast<int>(id), {}};
            members(m_nCurrentGroupID, item.id, item.members);
            // Only the first item printed in a group carries the group's title. Skipped compounds
            // have already been passed over, so they do not use it up.
            m_bTitlePending = firstOfGroup;
            firstOfGroup = false;
            printItem(item, first);
            first = false;
        }
    }
}

// Sets the cell a chart is drawn in: a fixed size converted from screen to printer resolution, or
// the printable edge where the format asks to fit. Only its left, right and height matter later,
// as printChart takes the top from the print position.
bool CSummarySection::placeTemplate(CDC* dc) {
    const CReportFormat& format = *reportFormat();
    qr::sections::Resolutions dpi;
    if (!qr::sections::ReadResolutions(dc, dpi)) {
        return false;
    }
    const int width =
        qr::sections::ScreenToPrinter(format.m_nReportCompoundWidth, dpi.screenX, dpi.printerX);
    const int height =
        qr::sections::ScreenToPrinter(format.m_nReportCompoundHeight, dpi.screenY, dpi.printerY);
    const CRect& printable = printRect();
    CRect& cell = m_cells.templateCell;
    cell.left = printable.left;
    cell.top = printable.top;
    cell.right = format.m_bReportCompoundFitWidth ? printable.right : printable.left + width;
    cell.bottom = format.m_bReportCompoundFitHeight ? printable.bottom - NormalHeight()
                                                    : printable.top + height;
    // A fixed size larger than the page is cut to it, with one normal line kept free at the
    // bottom.
    cell.bottom = std::min(cell.bottom, printable.bottom - NormalHeight());
    cell.right = std::min(cell.right, printable.right);
    m_cells.currentCell = cell;
    return true;
}

// Without a selection nothing is skipped.
bool CSummarySection::skipped(int item) const {
    return m_pSelection && !m_pSelection->HasCompoundID(item);
}

void CSummarySection::members(int group, int item, CUIntArray& out) const {
    auto* self = const_cast<CSummarySection*>(this);
    if (m_bByCompound) {
        self->GetReportSampleIDs(group, out);
        qr::sections::NarrowToCompound(m_pSelection, item, out);
        return;
    }
    self->GetReportCompoundIDs(group, out);
    qr::sections::NarrowToSample(m_pSelection, item, out);
}

void CSummarySection::printItem(const Item& item, bool first) {
    const CReportFormat& format = *reportFormat();
    m_nCurrentItemID = item.id;
    if (m_bByCompound) {
        m_nCurrentCompoundID = item.id;
        s_bDescriptionPrinted = false;
    } else {
        m_nCurrentSampleID = item.id;
    }
    // A sample without compounds still gets its heading, but no table and no room reserved for
    // one; a compound gets its table even without samples.
    const bool hasMembers = !item.members.IsEmpty();
    if (m_bByCompound || hasMembers) {
        printRect().top += BoldHeight();
    }
    const bool allowSplit =
        m_bByCompound ? format.m_bReportCompoundAllowSplit : format.m_bReportSampleAllowSplit;
    const bool perPage =
        m_bByCompound ? format.m_bReportCompoundPerPage : format.m_bReportSamplePerPage;
    // A table that may split needs room for two rows only; otherwise it needs every member plus
    // the heading row, so 12 samples reserve 13 row heights.
    const long rows = allowSplit ? 2 : static_cast<long>(item.members.GetSize()) + 1;
    m_bHeaderPending = true;
    const int reserve = GetPendingTitlesHeight() +
                        (m_bByCompound || hasMembers ? static_cast<int>(rows * m_lRowHeight) : 0);
    // The comparison is strict: a table that would end exactly on the bottom edge goes to the next
    // page.
    bool newPage = !first && (perPage || !(printRect().top + reserve < printRect().bottom));
    PrintPendingTitles(newPage);
    // Marked after the titles, since printing them may have started a new page and the item begins
    // on that one.
    MarkStart(m_bByCompound ? CKROOutputBase::Start::Compound : CKROOutputBase::Start::Sample,
              item.id);
    if (m_bByCompound || hasMembers) {
        printTable(item, reserve);
    }
    if (m_bByCompound) {
        printChart(item.id);
        m_cells.currentCell = m_cells.templateCell;
    }
}

// Prints the table in pieces until the output reports it finished. A piece that leaves room for
// the reserve is followed by the next on the same page, otherwise by a break with the titles
// again. freshPage is true only for the piece right after such a break.
void CSummarySection::printTable(const Item& item, int reserve) {
    bool finished = false;
    bool freshPage = false;
    while (!finished) {
        m_pSummary->SetGroupID(m_nCurrentGroupID);
        if (m_bByCompound) {
            m_pSummary->SetSampleIDList(item.members);
        } else {
            m_pSummary->SetCompoundIDList(item.members);
        }
        const long height =
            m_pSummary->PrintTable(m_pDC, m_pInfo, true, static_cast<unsigned>(item.id), finished);
        if (height == 0 && freshPage && !finished) {
            // Not even one row fits under the titles of an empty page: more
            // pages would not help. The next table starts from its beginning.
            printUnfitNotice(item);
            CSummaryOutput::s_bRestart = true;
            break;
        }
        freshPage = false;
        // The gap is added even when the piece had no height, so a table that finds no room moves
        // on towards a break instead of looping in place.
        printRect().top += static_cast<int>(height) + BoldHeight();
        if (!finished && !(printRect().top + reserve < printRect().bottom)) {
            bool newPage = true;
            PrintPendingTitles(newPage);
            freshPage = true;
        }
    }
}

void CSummarySection::printUnfitNotice(const Item& item) {
    const CSummaryTable* table = m_pSummary->GetTable();
    // A last row of 0 means no limit was set, and the table's own row count is used. Both ends
    // count: with print row 8 and last row 20, 13 rows are reported.
    const long last =
        table->GetPrintLastRow() > 0 ? table->GetPrintLastRow() : table->GetNumberOfRows();
    CString notice;
    notice.Format("Table of %s does not fit the page: %ld rows not printed",
                  itemName(item.id).GetString(), last - table->GetPrintRow() + 1);
    printNotice(notice);
    AfxMessageBox(notice, MB_OK | MB_ICONEXCLAMATION);
}

CString CSummarySection::itemName(int id) const {
    if (!m_pDataManager) {
        return CString();
    }
    if (m_bByCompound) {
        CMethodData method;
        m_pDataManager->GetMethodCompound(m_pDataManager->GetGroupMethodID(m_nCurrentGroupID), id,
                                          method);
        return method.GetName();
    }
    CDatafileSampleInfo info;
    m_pDataManager->GetSampleInfo(id, info);
    return info.GetInfo(CDatafileSampleInfo::Name);
}

// Finds the compound's entry in the current group's calibration. The calibration ID is filled in
// even when the entry is not found, but stays untouched without a data manager, so callers start
// it at 0.
bool CSummarySection::readCalibration(int compound, CCalibrationData& data,
                                      int& calibration) const {
    if (!m_pDataManager) {
        return false;
    }
    const int entry = m_pDataManager->GetGroupCalibrationEntryID(m_nCurrentGroupID, compound);
    calibration = m_pDataManager->GetGroupCalibrationID(m_nCurrentGroupID);
    return m_pDataManager->GetCalibrationCompound(calibration, entry, data) != 0;
}

void CSummarySection::printChart(int compound) {
    const CReportFormat& format = *reportFormat();
    // A reference, not a copy: when a page break below places the current cell anew, SetArea gets
    // the new position.
    CRect& cell = m_cells.currentCell;
    const int height = m_cells.templateCell.Height();
    cell.top = printRect().top;
    cell.bottom = cell.top + height;
    if (!format.m_bReportCompoundPlotEnable || !m_pControl) {
        return;
    }
    CCalibrationData data;
    int calibration = 0;
    // A compound without calibration data gets no chart rather than the
    // previous compound's, and no page break for it either.
    if (!readCalibration(compound, data, calibration)) {
        return;
    }
    // Wrapped before the bottom check, so that the check sees the cell where it will be drawn.
    m_cells.WrapIfBeyond(printRect().right, BoldHeight());
    if (cell.bottom > printRect().bottom) {
        bool newPage = true;
        PrintPendingTitles(newPage);
    }
    m_pControl->SetCalibration(data, calibration, compound, TRUE);
    m_pControl->SetShowHeader(format.m_bReportCompoundInfoEnable);
    m_pControl->SetPrintColours();
    m_pControl->SetPrintFonts(m_pDC);
    m_pControl->AutoRange(false);
    m_pControl->EnableGraph(CQuanCalibrationCtrl::ResidualGraphID, false);
    m_pControl->EnableGraph(CQuanCalibrationCtrl::ResponseGraphID, true);
    m_pControl->SetArea(m_pDC, cell);
    m_pControl->OnPrint(m_pDC, m_pInfo);
    m_cells.MoveRight(BoldHeight());
    // The next compound starts below the chart; printItem puts the cell back to the template, at
    // the left edge.
    printRect().top = cell.bottom;
}

void CSummarySection::PrintPendingTitles(bool& newPage) {
    // Armed on each call, so a page begun in the middle of a table or for a chart names its
    // compound or sample again.
    m_bHeaderPending = true;
    CReportSection::PrintPendingTitles(newPage);
    m_cells.PlaceAtPrintPosition(newPage, printRect().top);
}

int CSummarySection::Header(int y) {
    BoldFont();
    const int end = m_bByCompound ? compoundHeading(y) : sampleHeading(y);
    NormalFont();
    // Counted from the print position rather than from y, so any distance between the two is part
    // of the height.
    return end - printRect().top;
}

int CSummarySection::compoundHeading(int y) {
    const CReportFormat& format = *reportFormat();
    CCalibrationData data;
    int calibration = 0;
    readCalibration(m_nCurrentItemID, data, calibration);
    CMethodData method;
    if (m_pDataManager) {
        m_pDataManager->GetMethodCompound(m_pDataManager->GetGroupMethodID(m_nCurrentGroupID),
                                          m_nCurrentItemID, method);
    }
    // The by-compound table has no units column: its one compound's units
    // are stated beside its name.
    CString name = CString("Compound name: ") + method.GetName();
    if (!method.GetRepUnits().IsEmpty()) {
        name += CString("    Units: ") + method.GetRepUnits();
    }
    qr::sections::ItemHeading heading = itemHeading(GetPageSize().cx, false);
    y = heading.Line(y, name, true);

    const CString description = data.GetDescription();
    // Printed as text only when no chart is enabled; with charts on, the same setting turns on the
    // chart's own header instead.
    if (format.m_bReportCompoundInfoEnable && !format.m_bReportCompoundPlotEnable &&
        description.Find('\n') >= 0 && !s_bDescriptionPrinted) {
        NormalFont();
        // The description's first line is left out. For "A\nB\nC" the loop prints B, and the call
        // after it prints C, which has no line break behind it.
        int start = description.Find('\n') + 1;
        for (int end = description.Find('\n', start); end >= 0;
             start = end + 1, end = description.Find('\n', start)) {
            y = heading.Line(y, description.Mid(start, end - start), false);
        }
        y = heading.Line(y, description.Mid(start), false);
        s_bDescriptionPrinted = true;
    }
    return y + BoldHeight();
}

int CSummarySection::sampleHeading(int y) {
    const CReportFormat& format = *reportFormat();
    CDatafileSampleInfo info;
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(m_nCurrentItemID, info);
    }
    return itemHeading(GetPageSize().cx, format.m_bReportSampleHeadingNewLine)
        .Fields(y, format.m_SampleSummaryHeadingColumns, qr::sections::SampleInfoFields(info));
}
