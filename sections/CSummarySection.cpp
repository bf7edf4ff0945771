#include "sections/CSummarySection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CSamplesAndCompounds.h"
#include "host/quan/CQuanCalibrationCtrl.h"
#include "host/quan/CSummaryTable.h"
#include "host/table/CellText.h"
#include "outputs/CSummaryOutput.h"
#include "outputs/ColumnText.h"
#include "platform/app/CPrintInfo.h"
#include "platform/app/CWinApp.h"

#include <algorithm>
#include <climits>
#include <memory>

bool CSummarySection::s_bDescriptionPrinted = false;

namespace {

// Keeps the members the selection lists too, in the members' order; the
// selection's linked entries run in ascending ID order.
template <class Next, class Id>
void narrow(CUIntArray& members, const CSampleCompoundEntry* first, Next next, Id id) {
    std::vector<UINT> listed;
    for (const CSampleCompoundEntry* entry = first; entry; entry = (entry->*next)()) {
        listed.push_back(static_cast<UINT>((entry->*id)()));
    }
    CUIntArray kept;
    for (UINT member : members) {
        if (std::find(listed.begin(), listed.end(), member) != listed.end()) {
            kept.Add(member);
        }
    }
    members.Copy(kept);
}

// text as heading lines of at most width, wrapped at blanks (a word wider
// than the line breaks between characters) when it is wider.
std::vector<CString> headingLines(const CDC& dc, const CString& text, int width) {
    if (dc.GetTextExtent(text).cx <= width) {
        return {text};
    }
    std::vector<CString> lines;
    for (const std::string& line : qr::table::FitCellText(dc, text.str(), width, true, INT_MAX)) {
        lines.emplace_back(line);
    }
    return lines;
}

} // namespace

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
    m_pControl = nullptr;
    return context.y;
}

void CSummarySection::printGroups() {
    CUIntArray groups;
    GetReportGroups(groups);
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
            m_bTitlePending = firstOfGroup;
            firstOfGroup = false;
            printItem(item, first);
            first = false;
        }
    }
}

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
    cell.bottom = std::min(cell.bottom, printable.bottom - NormalHeight());
    cell.right = std::min(cell.right, printable.right);
    m_cells.currentCell = cell;
    return true;
}

bool CSummarySection::skipped(int item) const {
    return m_pSelection && !m_pSelection->HasCompoundID(item);
}

void CSummarySection::members(int group, int item, CUIntArray& out) const {
    auto* self = const_cast<CSummarySection*>(this);
    if (m_bByCompound) {
        self->GetReportSampleIDs(group, out);
        if (m_pSelection) {
            narrow(out, m_pSelection->GetFirstSampleForSpecifiedCompound(item),
                   &CSampleCompoundEntry::GetNextSample, &CSampleCompoundEntry::GetSampleID);
        }
        return;
    }
    self->GetReportCompoundIDs(group, out);
    if (!m_pSelection) {
        return;
    }
    if (!m_pSelection->HasSampleID(item)) {
        out.RemoveAll();
        return;
    }
    narrow(out, m_pSelection->GetFirstCompoundForSpecifiedSample(item),
           &CSampleCompoundEntry::GetNextCompound, &CSampleCompoundEntry::GetCompoundID);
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
    const bool hasMembers = !item.members.IsEmpty();
    if (m_bByCompound || hasMembers) {
        printRect().top += BoldHeight();
    }
    const bool allowSplit =
        m_bByCompound ? format.m_bReportCompoundAllowSplit : format.m_bReportSampleAllowSplit;
    const bool perPage =
        m_bByCompound ? format.m_bReportCompoundPerPage : format.m_bReportSamplePerPage;
    const long rows = allowSplit ? 2 : static_cast<long>(item.members.GetSize()) + 1;
    m_bHeaderPending = true;
    const int reserve = GetPendingTitlesHeight() +
                        (m_bByCompound || hasMembers ? static_cast<int>(rows * m_lRowHeight) : 0);
    bool newPage = !first && (perPage || !(printRect().top + reserve < printRect().bottom));
    PrintPendingTitles(newPage);
    if (m_bByCompound || hasMembers) {
        printTable(item, reserve);
    }
    if (m_bByCompound) {
        printChart(item.id);
        m_cells.currentCell = m_cells.templateCell;
    }
}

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
    const long last =
        table->GetPrintLastRow() > 0 ? table->GetPrintLastRow() : table->GetNumberOfRows();
    CString notice;
    notice.Format("Table of %s does not fit the page: %ld rows not printed",
                  itemName(item.id).GetString(), last - table->GetPrintRow() + 1);
    NormalFont();
    TextOut(0, printRect().top, notice);
    printRect().top += NormalHeight() + BoldHeight();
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
    printRect().top = cell.bottom;
}

void CSummarySection::PrintPendingTitles(bool& newPage) {
    m_bHeaderPending = true;
    CReportSection::PrintPendingTitles(newPage);
    m_cells.PlaceAtPrintPosition(newPage, printRect().top);
}

int CSummarySection::Header(int y) {
    BoldFont();
    const int end = m_bByCompound ? compoundHeading(y) : sampleHeading(y);
    NormalFont();
    return end - printRect().top;
}

int CSummarySection::breakHeading(bool bold) {
    NewPage(printRect().bottom);
    printRect() = m_rectSection;
    // The page header leaves its own font selected.
    if (bold) {
        BoldFont();
    } else {
        NormalFont();
    }
    return printRect().top;
}

int CSummarySection::headingLine(int y, const CString& text, bool bold) {
    const int height = bold ? BoldHeight() : NormalHeight();
    // A line that cannot fit even at the section's start is drawn there.
    if (y + height > printRect().bottom && y > m_rectSection.top) {
        y = breakHeading(bold);
    }
    TextOut(0, y, text);
    return y + height;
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
    y = headingLine(y, name, true);

    const CString description = data.GetDescription();
    if (format.m_bReportCompoundInfoEnable && !format.m_bReportCompoundPlotEnable &&
        description.Find('\n') >= 0 && !s_bDescriptionPrinted) {
        NormalFont();
        int start = description.Find('\n') + 1;
        for (int end = description.Find('\n', start); end >= 0;
             start = end + 1, end = description.Find('\n', start)) {
            y = headingLine(y, description.Mid(start, end - start), false);
        }
        y = headingLine(y, description.Mid(start), false);
        s_bDescriptionPrinted = true;
    }
    return y + BoldHeight();
}

int CSummarySection::sampleHeading(int y) {
    const CReportFormat& format = *reportFormat();
    const CColumns columns = format.m_SampleSummaryHeadingColumns;
    CDatafileSampleInfo info;
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(m_nCurrentItemID, info);
    }
    const int width = GetPageSize().cx;
    const bool newLine = format.m_bReportSampleHeadingNewLine;
    bool anyShown = false;
    CString line;
    for (int i = 0; i < columns.GetTotal(); ++i) {
        CColumn column;
        if (!columns.Get(i, column) || !column.GetShown()) {
            continue;
        }
        anyShown = true;
        const CString field = SampleInfoFieldText(column, info);
        if (newLine) {
            for (const CString& part : headingLines(*m_pDC, field, width)) {
                y = headingLine(y, part, true);
            }
            continue;
        }
        if (!line.IsEmpty() && m_pDC->GetTextExtent(line + field).cx > width) {
            y = headingLine(y, line + ", ", true);
            line = field;
        } else {
            line += line.IsEmpty() ? CString() : CString(", ");
            line += field;
        }
        // A field wider than the line goes on over as many lines as it needs.
        std::vector<CString> parts = headingLines(*m_pDC, line, width);
        for (size_t part = 0; part + 1 < parts.size(); ++part) {
            y = headingLine(y, parts[part], true);
        }
        line = parts.back();
    }
    if (!newLine) {
        y = headingLine(y, line, true);
    }
    return anyShown ? y + BoldHeight() : y;
}
