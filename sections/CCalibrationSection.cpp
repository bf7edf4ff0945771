/*
 * Prints calibration charts for the compounds that are both requested and calibrated, group by
 * group. Generate works out one template cell, then hands each compound to printCompound, which
 * loads the control, settles the page break and titles, and draws up to two charts side by side.
 * The current group, the print position and m_cells are shared state: the group must be set before
 * the control is loaded, and the titles printed before a chart is placed.
 */
#include "sections/CCalibrationSection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CQuanCalibrationCtrl.h"
#include "platform/app/CPrintInfo.h"

#include <algorithm>
#include <memory>

using qr::sections::ChartCells;

CCalibrationSection::CCalibrationSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                         const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CCalibrationSection::Print(const qr::sections::SectionContext& context) {
    return Generate(context.dc, context.info, context.y, context.output);
}

void CCalibrationSection::placeTemplate(CDC* dc) {
    const CReportFormat& format = *reportFormat();
    qr::sections::Resolutions dpi;
    int width = format.m_nReportCalibrationWidth;
    int height = format.m_nReportCalibrationHeight;
    // The configured width and height are screen pixels and are scaled to the printer here. When
    // the resolutions cannot be read, they are used as they are.
    if (qr::sections::ReadResolutions(dc, dpi)) {
        width = qr::sections::ScreenToPrinter(width, dpi.screenX, dpi.printerX);
        height = qr::sections::ScreenToPrinter(height, dpi.screenY, dpi.printerY);
    }
    const CRect& printable = printRect();
    CRect& cell = m_cells.templateCell;
    cell.left = printable.left;
    // -1 marks a top that is not known yet, because the titles above the chart have still to be
    // printed. printCompound replaces it with the print position.
    cell.top = format.m_bReportCalibrationFitHeight ? -1 : printable.top;
    cell.right = format.m_bReportCalibrationFitWidth ? printable.right : printable.left + width;
    cell.bottom = format.m_bReportCalibrationFitHeight ? printable.bottom : printable.top + height;
    // Keeps a configured size inside the page: from left 100, a width of 1200 would end at 1300,
    // and a page ending at 1100 cuts it to 1100.
    cell.bottom = std::min(cell.bottom, printable.bottom);
    cell.right = std::min(cell.right, printable.right);
    m_cells.currentCell = cell;
}

int CCalibrationSection::Generate(CDC* dc, CPrintInfo* info, int y, CKROOutputBase* output) {
    SetContext(dc, info, output);
    // Leaves before BeginSection, so without a format nothing is printed, not even a footer.
    if (!reportFormat()) {
        return y;
    }
    BeginSection(y);
    placeTemplate(dc);
    auto control = std::make_unique<CQuanCalibrationCtrl>();

    CUIntArray groups;
    GetReportGroups(groups);
    bool first = true;
    for (UINT group : groups) {
        // setUpControl and the title code work on this member, so it has to be set before any
        // compound of the group.
        m_nCurrentGroupID = static_cast<int>(group);
        CUIntArray calibrated;
        CUIntArray compounds;
        if (m_pDataManager) {
            m_pDataManager->GetCalibrationCompoundIDList(
                m_pDataManager->GetGroupCalibrationID(m_nCurrentGroupID), calibrated);
        }
        // The request's compound positions pick from the group's method
        // compounds, as in every other section; a calibrated compound prints
        // when it was picked.
        CUIntArray picked;
        GetReportCompoundIDs(m_nCurrentGroupID, picked);
        for (UINT compound : picked) {
            // The order is the request's, not the calibration's: picked 9, 4, 3 with 3, 5, 9
            // calibrated gives 9, 3.
            if (std::find(calibrated.begin(), calibrated.end(), compound) != calibrated.end()) {
                compounds.Add(compound);
            }
        }
        bool firstOfGroup = true;
        for (UINT compound : compounds) {
            m_nCurrentCompoundID = static_cast<int>(compound);
            m_cells.currentCell = m_cells.templateCell;
            // Only the first compound printed for a group asks for the group title, so a group
            // without compounds prints none.
            m_bTitlePending = firstOfGroup;
            firstOfGroup = false;
            printCompound(*control, m_nCurrentCompoundID, first);
            first = false;
        }
    }
    control.reset();
    Footer(printRect().bottom);
    return y;
}

void CCalibrationSection::printCompound(CQuanCalibrationCtrl& control, int compound, bool first) {
    const CReportFormat& format = *reportFormat();
    CString missing;
    const bool ready = setUpControl(control, compound, missing);
    const CRect& cell = m_cells.templateCell;
    const int body = ready ? cell.bottom - cell.top : NormalHeight();
    // With a chart of 400, titles of 60 and a line of 20, 480 are needed. On a page ending at
    // 1000, a print position of 519 still fits, but 520 starts a new page, as the sum must stay
    // below the bottom. The section's first compound never asks for one.
    const int needed = body + GetPendingTitlesHeight() + NormalHeight();
    bool newPage = !first && !(printRect().top + needed < printRect().bottom);
    PrintPendingTitles(newPage);
    if (!ready) {
        // The compound is named with the reason instead of a chart that
        // would show nothing, or another compound's curve.
        NormalFont();
        TextOut(0, printRect().top, missing);
        printRect().top += NormalHeight() + BoldHeight();
        return;
    }
    // A chart as tall as the rest of the page starts under the first titles.
    if (m_cells.templateCell.top == -1) {
        m_cells.templateCell.top = printRect().top;
        m_cells.currentCell = m_cells.templateCell;
    }
    drawChart(control, CQuanCalibrationCtrl::ResidualGraphID, format.m_bReportCalibrationResiduals);
    drawChart(control, CQuanCalibrationCtrl::ResponseGraphID,
              format.m_bReportCalibrationResponseCurve);
    // Moves below the row of charts, so the next compound's space is measured from there.
    printRect().top = m_cells.currentCell.bottom + BoldHeight();
}

bool CCalibrationSection::setUpControl(CQuanCalibrationCtrl& control, int compound,
                                       CString& missing) {
    const int group = m_nCurrentGroupID;
    const int calibration = m_pDataManager ? m_pDataManager->GetGroupCalibrationID(group) : 0;
    const CString title =
        m_pDataManager ? m_pDataManager->GetCalibrationTitle(calibration, 1) : CString();
    CMethodData method;
    if (!m_pDataManager || !m_pDataManager->GetMethodCompound(
                               m_pDataManager->GetGroupMethodID(group), compound, method)) {
        missing.Format("No method entry for compound %d in %s", compound, title.GetString());
        return false;
    }
    CCalibrationData data;
    // The calibration is looked up by the method entry's own calibration compound, which can
    // differ from the compound being printed.
    if (!m_pDataManager->GetCalibrationCompound(calibration, method.GetCalCompound(), data)) {
        missing.Format("No calibration for %s in %s", method.GetName().GetString(),
                       title.GetString());
        return false;
    }
    const CReportFormat& format = *reportFormat();
    if (format.m_bReportCalibrationShowQC) {
        // QC points must join the data before it goes to the control, or the charts would lack
        // them.
        m_pDataManager->AppendQCCaliPoints(group, compound, data);
    }
    control.SetCalibration(data, calibration, compound, TRUE);
    control.SetShowHeader(format.m_bReportCalibrationHeader);
    control.SetDisplayRFHorizontalPoints(format.m_bReportCalibrationByPoints ? 1 : 0);
    control.SetPrintColours();
    control.SetPrintFonts(m_pDC);
    control.AutoRange(false);
    // Every compound sets its own units, so none keeps the one before's.
    control.SetConcentrationText(method.GetRepUnits());
    return true;
}

void CCalibrationSection::drawChart(CQuanCalibrationCtrl& control, int graph, bool enabled) {
    const int other = graph == CQuanCalibrationCtrl::ResidualGraphID
                          ? CQuanCalibrationCtrl::ResponseGraphID
                          : CQuanCalibrationCtrl::ResidualGraphID;
    control.EnableGraph(graph, enabled);
    // The control holds both graphs, so the other one is switched off to keep it out of this cell.
    control.EnableGraph(other, false);
    // Returns before the cell moves, so a chart that is switched off leaves no gap in the row.
    if (!enabled) {
        return;
    }
    m_cells.WrapIfBeyond(printRect().right, BoldHeight());
    // Checked after the wrap, since wrapping can move the cell down past the end of the page.
    // Printing the titles also puts the cell at the new page's print position.
    if (m_cells.currentCell.bottom > printRect().bottom) {
        bool newPage = true;
        PrintPendingTitles(newPage);
    }
    control.SetArea(m_pDC, m_cells.currentCell);
    control.OnPrint(m_pDC, m_pInfo);
    m_cells.MoveRight(BoldHeight());
}

void CCalibrationSection::PrintPendingTitles(bool& newPage) {
    // Set on each call, so the page header is asked for again whenever titles are due. The cell is
    // placed last, when the base class has moved the print position past the titles.
    m_bHeaderPending = true;
    CReportSection::PrintPendingTitles(newPage);
    m_cells.PlaceAtPrintPosition(newPage, printRect().top);
}
