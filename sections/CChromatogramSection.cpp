/*
 * Prints chromatograms in a grid of labelled cells, one item after another, where an item is a
 * compound or a sample depending on m_bByCompound and its members are the other kind. PrintSection
 * reads the settings and places the template cell, printGroups walks the groups and items, and
 * printItem prints the titles, the cells and then an optional summary table. The print position,
 * the current cell and the current group and item IDs are shared by all these steps, so titles
 * must be printed before cells are placed.
 */
#include "sections/CChromatogramSection.h"

#include "format/CReportFormat.h"
#include "host/app/ApplicationServices.h"
#include "host/dataset/CQuanChromatogram.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CQuanChromatogramCtrl.h"
#include "host/quan/CSummaryTable.h"
#include "outputs/CSummaryOutput.h"
#include "platform/app/CPrintInfo.h"
#include "sections/SelectionFilter.h"

#include <algorithm>
#include <memory>

using qr::sections::kPageBreakEntry;

CChromatogramSection::CChromatogramSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                           const qr::sections::RequestLists* request,
                                           bool byCompound)
    : CReportSection(manager, formatInfo, request), m_bByCompound(byCompound) {
}

int CChromatogramSection::Print(const qr::sections::SectionContext& context) {
    SetSamplesAndCompounds(context.selection);
    // PrintSection takes the output from this member, so it has to be set first.
    m_pOutput = context.output;
    return PrintSection(context.dc, context.info, context.y, context.summary);
}

// Returns 0 when there is no report format or the cell template cannot be placed, otherwise y.
int CChromatogramSection::PrintSection(CDC* dc, CPrintInfo* info, int y, CSummaryOutput* summary) {
    m_pSummary = summary;
    SetContext(dc, info, m_pOutput);
    CReportFormat* format = reportFormat();
    if (!format) {
        return 0;
    }
    BeginSection(y);
    m_settings = settings(*format);
    m_look = qr::sections::ChromatogramLookOf(*format, m_settings.chroKeys);
    const qr::sections::CellPage page{printRect(), NormalHeight(), BoldHeight()};
    if (!qr::sections::PlaceLabelledTemplate(
            dc, qr::sections::CellSettingOf(*format, m_settings.cellKeys), page, m_cells)) {
        return 0;
    }
    auto control = std::make_unique<CQuanChromatogramCtrl>();
    auto source = std::make_unique<CQuanDataChromatograms>();
    source->SetDataManager(m_pDataManager);
    // Plain pointers lent to the drawing methods while printGroups runs. The control and the
    // source belong to this call, so both members are cleared before the objects go.
    m_pControl = control.get();
    m_pSource = source.get();
    printGroups();
    m_pControl = nullptr;
    m_pSource = nullptr;
    Footer(printRect().bottom);
    return y;
}

void CChromatogramSection::printGroups() {
    CUIntArray groups;
    GetReportGroups(groups);
    bool first = true;
    for (UINT group : groups) {
        m_nCurrentGroupID = static_cast<int>(group);
        CUIntArray items;
        CUIntArray members;
        itemsAndMembers(m_nCurrentGroupID, items, members);
        bool firstOfGroup = true;
        // Starts afresh for each group, so a page break at the end of one group's list does not
        // reach the next group. Several breaks in a row count as one, and a break before a
        // compound that is skipped waits for the next one printed.
        bool breakBefore = false;
        for (UINT item : items) {
            // A page-break entry among the items only moves the next item
            // to a new page; it is never an item of its own.
            if (item == kPageBreakEntry) {
                breakBefore = true;
                continue;
            }
            if (m_bByCompound && m_pSelection &&
                !m_pSelection->HasCompoundID(static_cast<int>(item))) {
                continue;
            }
            // narrow may change the list for this item, so it works on a copy and the next item
            // starts from the group's full list.
            CUIntArray itemMembers;
            itemMembers.Copy(members);
            narrow(static_cast<int>(item), itemMembers);
            // Set only for the first item that is really printed, so skipped compounds do not use
            // up the group's title.
            m_bTitlePending = firstOfGroup;
            firstOfGroup = false;
            printItem(static_cast<int>(item), itemMembers, first, breakBefore);
            first = false;
            breakBefore = false;
        }
    }
}

void CChromatogramSection::printItem(int item, CUIntArray& members, bool first, bool breakBefore) {
    m_nCurrentItemID = item;
    if (m_bByCompound) {
        m_nCurrentCompoundID = item;
    } else {
        m_nCurrentSampleID = item;
    }
    m_cells.currentCell = m_cells.templateCell;
    const int top = printRect().top;
    // A fit-height cell whose top still waits takes whatever the page has
    // left under the titles, so only its label line has to fit: counted as
    // the whole page, it would push the first item off every page.
    const CRect& cell = m_cells.templateCell;
    const int cellNeed = cell.top == -1 ? BoldHeight() : cell.Height();
    // A cell of 300 with titles of 50 and a line of 20 needs 370. On a page ending at 1000 it fits
    // from 629 but not from 630, as the sum must stay below the bottom.
    const int needed = cellNeed + GetPendingTitlesHeight() + NormalHeight();
    // A page break before the section's first item on a page that holds
    // nothing yet would leave that page blank.
    bool newPage = startsNewPage(first, top + needed < printRect().bottom,
                                 breakBefore && top > m_rectSection.top);
    // Comes before MarkStart and PlaceTemplateTop: a page change here would otherwise leave the
    // item's mark on the old page and the cell's top above the titles.
    PrintPendingTitles(newPage);
    MarkStart(m_bByCompound ? CKROOutputBase::Start::Compound : CKROOutputBase::Start::Sample,
              item);
    qr::sections::PlaceTemplateTop(m_cells, printRect().top);
    printCells(item, members);
    printSummary(item, members);
}

void CChromatogramSection::PrintPendingTitles(bool& newPage) {
    // Drawing can start a new page in the middle of an item, so the header is asked for each time
    // and the current cell is moved to the position under the titles.
    m_bHeaderPending = true;
    CReportSection::PrintPendingTitles(newPage);
    m_cells.PlaceAtPrintPosition(newPage, printRect().top);
}

void CChromatogramSection::gather(int sample, int compound, CChromatograms& set) const {
    m_pSource->SetGroupsFlag(m_settings.groups);
    m_pSource->GetCompoundChromatograms(sample, compound, set, 0, m_nCurrentGroupID,
                                        m_settings.traces);
}

// True when the chromatogram shares the cell of the one before it: for a trace number above 0, or
// for a method entry ion above 0 when confirmatory stacking is on.
bool CChromatogramSection::stacked(const CQuanChromatogram& chromatogram) const {
    return chromatogram.GetType()->GetTraceNumber() > 0 ||
           (chromatogram.GetMethodEntryIon() > 0 && m_settings.stackConfirmatory);
}

int CChromatogramSection::cellCount(const CChromatograms& set) const {
    int count = set.GetSize();
    // Starts at 1 because the first chromatogram needs a cell even when it counts as stacked. Of
    // five, with those at 1 and 3 stacked, three cells remain.
    for (int i = 1; i < set.GetSize(); ++i) {
        if (stacked(*set.GetAt(i))) {
            --count;
        }
    }
    return count;
}

void CChromatogramSection::fitCells(int count) {
    if (!m_settings.fitPage) {
        return;
    }
    qr::sections::FitCellsToPage(m_cells.currentCell, count, printRect(), BoldHeight());
}

// Collects graphs in the control and draws a cell once the next chromatogram is not stacked on it.
// With five chromatograms and those at 1 and 3 stacked, the cells hold 0 and 1, then 2 and 3, then
// 4, and left falls from 3 to 0.
void CChromatogramSection::drawCells(const CChromatograms& set, double maximum) {
    int left = cellCount(set);
    fitCells(left);
    int stackedCount = 0;
    for (int i = 0; i < set.GetSize(); ++i) {
        m_pControl->InsertGraph(buildGraph(*set.GetAt(i), i));
        if (i + 1 < set.GetSize() && stacked(*set.GetAt(i + 1))) {
            ++stackedCount;
            continue;
        }
        m_cells.WrapIfBeyond(printRect().right, BoldHeight());
        if (m_cells.currentCell.bottom > printRect().bottom) {
            bool newPage = true;
            PrintPendingTitles(newPage);
            // The new page has its own free height, so the cells are sized again for those still
            // to be drawn, including this one.
            fitCells(left);
        }
        drawCell(*set.GetAt(i), stackedCount, maximum);
        stackedCount = 0;
        --left;
    }
}

// Draws the graphs waiting in the control as one cell. The last chromatogram of the stack decides
// the time range, the compound's option and the label for them all.
void CChromatogramSection::drawCell(const CQuanChromatogram& last, int stackedCount,
                                    double maximum) {
    m_pControl->SetLinkVertical(m_settings.linkVertical);
    m_pControl->SetPrintColours();
    m_pControl->SetPrintFonts(m_pDC);
    double start = 0;
    double end = 0;
    if (m_settings.displayRange == 1) {
        last.GetIntegrationRange(start, end);
    } else {
        m_pControl->AutoRange(false);
        m_pControl->GetHorizontalRange(start, end);
    }
    applyTimeOverride(last.GetCompoundID(), start, end);
    m_pControl->SetHorizontalRange(start, end, 1);
    // A maximum of 0 means no common scale, and the control keeps its own. Otherwise only the top
    // changes; the low end comes from the last graph.
    if (maximum > 0) {
        double low = 0;
        double high = 0;
        m_pControl->GetGraph(m_pControl->GetGraphCount() - 1)->GetVerticalRange(low, high);
        m_pControl->SetVerticalRange(low, maximum);
    }
    const CRect& cell = m_cells.currentCell;
    const CString label = cellLabel(last);
    if (!label.IsEmpty()) {
        BoldFont();
        TextOut(cell.left, cell.top, label);
        NormalFont();
    }
    CRect area = cell;
    // The label's line is kept free even when the label is empty, so charts in one row line up. A
    // cell from 200 to 600 with a bold line of 30 leaves 230 to 600 for the chart.
    area.top += BoldHeight();
    m_pControl->SetArea(m_pDC, area, false, stackedCount > 0);
    m_pControl->OnPrint(m_pDC, m_pInfo);
    // Empties the control, or the next cell would draw these graphs again.
    m_pControl->RemoveAllGraphs(true);
    m_cells.MoveRight(BoldHeight());
    // cell refers to the current cell itself, so its bottom is read after the move.
    printRect().top = cell.bottom;
}

CQuanChromatogramGraph* CChromatogramSection::buildGraph(const CQuanChromatogram& chromatogram,
                                                         int index) const {
    // drawCells passes the new graph straight to the control, and this class keeps no pointer to
    // it.
    auto* graph = new CQuanChromatogramGraph;
    graph->SetID(index);
    graph->SetTraceType(chromatogram.GetType()->GetTraceNumber());
    graph->SetChromatogram(&chromatogram);
    graph->SetSolid(m_look.fillTrace);
    graph->SetOriginLineY(m_look.zeroLevel);
    graph->SetShowBaselineTags(m_look.peakEndMarkers);
    graph->SetShowFilledPeaks(m_look.fillPeaks);
    graph->SetFillColor(0xC0C0C0);
    graph->SetGraphColour(0x808080);
    graph->SetLabelColour(0);
    graph->SetScaleColour(0);
    graph->SetAxesColour(0);
    graph->SetDisplayStyle(static_cast<unsigned>(m_look.style));
    graph->SetBaselinePercent(m_look.baselinePercent);
    graph->SetAnnotation(static_cast<unsigned>(m_look.annotation));
    graph->SetAnnotationDP(m_look.annotationDP);
    return graph;
}

// Follows the same choice of range as drawCell, but takes the full range from the chromatogram's
// own start and end, because no graph is in the control yet when a common maximum is worked out.
void CChromatogramSection::timeWindow(const CQuanChromatogram& chromatogram, double& start,
                                      double& end) const {
    if (m_settings.displayRange == 1) {
        chromatogram.GetIntegrationRange(start, end);
    } else {
        start = chromatogram.GetStartTime();
        end = chromatogram.GetEndTime();
    }
    applyTimeOverride(chromatogram.GetCompoundID(), start, end);
}

void CChromatogramSection::applyTimeOverride(int compound, double& start, double& end) const {
    const CCompoundOption* option = optionOf(compound);
    if (!option) {
        return;
    }
    // A negative print time leaves that end as it was: with a range of 0 to 10, an option of 2.5
    // and -1 gives 2.5 to 10. If the result is empty or reversed, as with 12 and -1, the whole
    // option is ignored.
    const double from = option->GetStartPrintTime() < 0 ? start : option->GetStartPrintTime();
    const double to = option->GetEndPrintTime() < 0 ? end : option->GetEndPrintTime();
    if (from < to) {
        start = from;
        end = to;
    }
}

double CChromatogramSection::setMaximum(const CChromatograms& set, int, const CUIntArray&) {
    // Sample 0 takes in every chromatogram of the set. The 0 returned without linked axes tells
    // drawCell to leave the scale alone.
    return m_settings.linkVertical ? maximumOver(set, 0) : 0;
}

// Works in two passes: first the span covering all time windows, then the highest intensity within
// it. Windows of 2 to 4 and 3 to 6 give 2 to 6, so a peak at 5 in the first chromatogram counts
// although it lies outside that one's window. The span uses the whole set even when a sample is
// given; only the second pass is limited to it. An empty set, or one with no readable intensities,
// gives 0.
double CChromatogramSection::maximumOver(const CChromatograms& set, int sample) const {
    if (set.GetSize() == 0) {
        return 0;
    }
    double start = 0;
    double end = 0;
    for (int i = 0; i < set.GetSize(); ++i) {
        double from = 0;
        double to = 0;
        timeWindow(*set.GetAt(i), from, to);
        start = i == 0 ? from : std::min(start, from);
        end = i == 0 ? to : std::max(end, to);
    }
    double maximum = 0;
    for (int i = 0; i < set.GetSize(); ++i) {
        const CQuanChromatogram& chromatogram = *set.GetAt(i);
        if (sample != 0 && chromatogram.GetSampleID() != sample) {
            continue;
        }
        double low = 0;
        double high = 0;
        if (chromatogram.GetIntensityMinMax(
                chromatogram.ConvertTimeToScan(static_cast<float>(start)),
                chromatogram.ConvertTimeToScan(static_cast<float>(end)), low, high)) {
            maximum = std::max(maximum, high);
        }
    }
    return maximum;
}

bool CChromatogramSection::methodCompound(int compound, CMethodRecord& out) const {
    CMethodData method;
    if (!m_pDataManager ||
        !m_pDataManager->GetMethodCompound(m_pDataManager->GetGroupMethodID(m_nCurrentGroupID),
                                           compound, method)) {
        return false;
    }
    // Assigned only after a successful read, so on failure the caller's record stays as it was.
    out = method;
    return true;
}

const CCompoundOption* CChromatogramSection::optionOf(int compound) const {
    CMethodRecord method;
    if (!m_settings.useOptions || !methodCompound(compound, method)) {
        return nullptr;
    }
    // Options are kept by compound name, so the ID is first turned into the method's name for it.
    return m_settings.options->GetAt(m_settings.options->FindCompound(method.GetName()));
}

void CChromatogramSection::optionsList(int group, CUIntArray& out) const {
    out.RemoveAll();
    if (!m_pDataManager) {
        return;
    }
    const int methodID = m_pDataManager->GetGroupMethodID(group);
    CUIntArray compounds;
    m_pDataManager->GetMethodCompoundIDList(methodID, compounds);
    const CString pageBreak = qr::hostapp::Services().LoadAppString(qr::hostapp::IDS_PAGE_BREAK);
    for (int i = 0;; ++i) {
        const CCompoundOption* option = m_settings.options->GetAt(i);
        // The list ends at the first entry that is absent, disabled or unnamed, even if enabled
        // ones follow. The entries A, page break, B, disabled C, D give A, the break entry and B.
        if (!option || !option->GetEnabled() || option->GetCompoundName().IsEmpty()) {
            return;
        }
        const CString name = option->GetCompoundName();
        if (name.CompareNoCase(pageBreak) == 0) {
            out.Add(kPageBreakEntry);
            continue;
        }
        // The first method compound with the name wins, ignoring case. A name the method does not
        // have adds nothing.
        for (UINT compound : compounds) {
            CMethodData method;
            if (m_pDataManager->GetMethodCompound(methodID, static_cast<int>(compound), method) &&
                method.GetName().CompareNoCase(name) == 0) {
                out.Add(compound);
                break;
            }
        }
    }
}

void CChromatogramSection::printSummary(int item, const CUIntArray& members) {
    if (!m_settings.showSummary || !m_pSummary) {
        return;
    }
    // The summary lists compounds only, never the page-break entries
    // between them.
    CUIntArray rows;
    for (UINT member : members) {
        if (member != kPageBreakEntry) {
            rows.Add(member);
        }
    }
    // Without rows, a section by compound stops here. A section by sample goes on only to check
    // that waiting titles fit, and may start a new page for them.
    const bool hasMembers = !rows.IsEmpty();
    if (m_bByCompound && !hasMembers) {
        return;
    }
    if (hasMembers) {
        printRect().top += BoldHeight();
    }
    const long rowHeight = m_pSummary->GetRowHeight(m_pDC);
    // A table that may split needs room for its heading and one row, any other for its heading and
    // all rows. With 12 rows of height 20 that is 40 or 260, plus any waiting titles.
    const long rowCount = m_settings.allowSplit ? 2 : static_cast<long>(rows.GetSize()) + 1;
    const int reserve =
        GetPendingTitlesHeight() + (hasMembers ? static_cast<int>(rowCount * rowHeight) : 0);
    if (printRect().top + reserve > printRect().bottom) {
        bool newPage = true;
        PrintPendingTitles(newPage);
    }
    if (!hasMembers) {
        return;
    }
    if (m_bByCompound) {
        CUIntArray compound;
        compound.Add(static_cast<UINT>(item));
        // The item is the table's only compound and stays the same for all pieces, so it is set
        // once here. The list of rows is set again for each piece.
        m_pSummary->SetCompoundIDList(compound);
    }
    const auto piece = [&](bool& done) {
        m_pSummary->SetGroupID(m_nCurrentGroupID);
        if (m_bByCompound) {
            m_pSummary->SetSampleIDList(rows);
        } else {
            m_pSummary->SetCompoundIDList(rows);
        }
        return m_pSummary->PrintTable(m_pDC, m_pInfo, false, static_cast<unsigned>(item), done);
    };
    // False means that rows are left which would not fit, and the notice tells the reader so in
    // their place.
    if (!printTablePieces(piece, reserve)) {
        printUnfitNotice();
    }
    printRect().top += BoldHeight();
}

void CChromatogramSection::printUnfitNotice() {
    const CSummaryTable* table = m_pSummary->GetTable();
    // The table's print range may end before its last row; 0 means no such limit, and the row
    // count is used.
    const long last =
        table->GetPrintLastRow() > 0 ? table->GetPrintLastRow() : table->GetNumberOfRows();
    CString notice;
    notice.Format("Summary table does not fit the page: %ld rows not printed",
                  last - table->GetPrintRow() + 1);
    printNotice(notice);
    // The next table starts from its beginning.
    CSummaryOutput::s_bRestart = true;
}

int CChromatogramSection::printHeading(int y, const CColumns& columns,
                                       const qr::sections::FieldText& text, bool fieldPerLine) {
    BoldFont();
    const int end = itemHeading(m_pDC->GetWindowExt().cx, fieldPerLine).Fields(y, columns, text);
    NormalFont();
    // Gives the height from the print position to the end of the fields, not a new y. Fields
    // ending at 360 with the print position at 300 give 60, and any gap between the position and y
    // is included.
    return end - printRect().top;
}
