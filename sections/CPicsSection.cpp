/*
 * Prints mass spectra in a grid of cells, either one block per compound with a cell per sample, or
 * one block per sample with a cell per compound. Print sizes the template cell, then printGroup
 * and printItem place each block, and the cell methods move m_cells.currentCell right, down or to
 * a new page as they draw. The shared rowHasChart flag tells how tall the current row is. Graphs
 * are built with their spectra, handed to the chart control, drawn by drawChart and removed before
 * the next cell.
 */
#include "sections/CPicsSection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/QuanMzChartCtrl.h"
#include "host/quan/QuanMzChartGraph.h"
#include "platform/app/CPrintInfo.h"
#include "sections/ChartCellLayout.h"
#include "sections/ChartStyleWords.h"
#include "sections/ItemHeading.h"

using qr::sections::PicsGraph;

CPicsSection::CPicsSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                           const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

CPicsSection::~CPicsSection() = default;

int CPicsSection::Print(const qr::sections::SectionContext& context) {
    SetContext(context.dc, context.info, context.output);
    CReportFormat* format = reportFormat();
    if (!format) {
        return 0;
    }
    BeginSection(context.y);
    // The template is measured against the print rectangle, so this has to follow BeginSection,
    // which sets it.
    const qr::sections::CellPage page{printRect(), NormalHeight(), BoldHeight()};
    if (!qr::sections::PlaceLabelledTemplate(
            context.dc, qr::sections::CellSettingOf(*format, qr::sections::CellKeys::Pics), page,
            m_cells)) {
        return 0;
    }
    m_bByCompound = format->m_bReportPICSByCompound;
    m_pControl = std::make_unique<CQuanSpectrumCtrl>();
    CUIntArray groups;
    GetReportGroups(groups);
    bool first = true;
    for (UINT group : groups) {
        m_nCurrentGroupID = static_cast<int>(group);
        printGroup(first);
    }
    m_pControl.reset();
    Footer(printRect().bottom);
    return context.y;
}

void CPicsSection::printGroup(bool& first) {
    CUIntArray items;
    if (m_bByCompound) {
        GetReportCompoundIDs(m_nCurrentGroupID, items);
    } else {
        GetReportSampleIDs(m_nCurrentGroupID, items);
    }
    // One title per group: the first item that prints uses it up. Items without cells leave it
    // pending for the next one, and the flag is dropped after the loop if none printed.
    m_bTitlePending = true;
    for (UINT item : items) {
        printItem(static_cast<int>(item), first);
    }
    m_bTitlePending = false;
}

void CPicsSection::printItem(int item, bool& first) {
    // Decided before the page: an item with nothing to show must not cost
    // a heading, blank cells or a page of its own.
    if (m_bByCompound ? !compoundHasCell(item) : !sampleHasCell(item)) {
        return;
    }
    // The current id is set before titleStep, because Header reads the sample id and the sample
    // cells read the compound id.
    if (m_bByCompound) {
        m_nCurrentCompoundID = item;
    } else {
        m_nCurrentSampleID = item;
    }
    const CReportFormat& format = *reportFormat();
    m_cells.currentCell = m_cells.templateCell;
    const int top = printRect().top;
    const int needed = qr::sections::TemplateHeightAt(m_cells.templateCell, top) +
                       GetPendingTitlesHeight() + 3 * BoldHeight();
    // The first printed item stays where the section starts, even with one item per page.
    // Otherwise the block must end strictly above the bottom: from 300, a need of 700 on a page
    // ending at 1000 breaks.
    const bool newPage =
        !first && (format.m_bReportPICSPerPage || !(top + needed < printRect().bottom));
    first = false;
    titleStep(newPage);
    // The titles have just moved the print position, so the template is placed after them and not
    // before.
    qr::sections::PlaceTemplateTop(m_cells, printRect().top);
    if (m_bByCompound) {
        printCompound(item);
    } else {
        printSample(item);
    }
}

void CPicsSection::titleStep(bool newPage) {
    // Set again at each call, so that in sample mode the sample's heading is repeated on top of
    // every page its cells run on to. The group title is not repeated, since its flag is cleared
    // once printed.
    m_bHeaderPending = true;
    CReportSection::PrintPendingTitles(newPage);
    m_cells.PlaceAtPrintPosition(newPage, printRect().top);
}

int CPicsSection::Header(int y) {
    if (m_bByCompound) {
        return 0;
    }
    const CReportFormat& format = *reportFormat();
    CDatafileSampleInfo info;
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(m_nCurrentSampleID, info);
    }
    BoldFont();
    const int end =
        itemHeading(GetPageSize().cx, format.m_bReportSamplesHeadingNewLine)
            .Fields(y, format.m_SamplesHeadingColumns, qr::sections::SampleInfoFields(info));
    NormalFont();
    // Measured from the print position and not from y: a heading that continues on a new page
    // resets the print rectangle, and y would then belong to the page before.
    return end - printRect().top;
}

bool CPicsSection::readMethodCompound(int compound, CMethodData& out) const {
    return m_pDataManager &&
           m_pDataManager->GetMethodCompound(m_pDataManager->GetGroupMethodID(m_nCurrentGroupID),
                                             compound, out);
}

bool CPicsSection::suppressed(const CMethodData& method, const CPeakData& peak) const {
    // A concentration at the limit is reportable.
    return reportFormat()->m_bReportGeneralDontPrint && !method.GetAlwaysPrint() &&
           peak.GetAnalConc() < method.GetReportLimit();
}

bool CPicsSection::compoundHasCell(int compound) {
    CMethodData method;
    // This also covers a missing data manager, which is why the loop below uses the pointer
    // unchecked.
    if (!readMethodCompound(compound, method)) {
        return false;
    }
    CUIntArray samples;
    GetReportSampleIDs(m_nCurrentGroupID, samples);
    for (UINT sample : samples) {
        CPeakData peak;
        // Samples without a peak of their own do not count, although printSampleCell leaves a
        // blank cell for them once the compound is printed.
        if (m_pDataManager->GetSampleCompoundPeak(static_cast<int>(sample), compound,
                                                  m_nCurrentGroupID, CQuanDataManager::PeakOwn,
                                                  peak) &&
            !suppressed(method, peak)) {
            return true;
        }
    }
    return false;
}

bool CPicsSection::sampleHasCell(int sample) {
    CUIntArray compounds;
    GetReportCompoundIDs(m_nCurrentGroupID, compounds);
    for (UINT compound : compounds) {
        CMethodData method;
        CPeakData peak;
        const bool hasPeak = m_pDataManager->GetSampleCompoundPeak(
            sample, static_cast<int>(compound), m_nCurrentGroupID, CQuanDataManager::PeakOwn, peak);
        // The exact opposite of the skip test in printCompoundCell, and the two must stay in step.
        // A compound without a peak still gets a cell, so it is enough to make the sample print.
        if (!readMethodCompound(static_cast<int>(compound), method) || !hasPeak ||
            !suppressed(method, peak)) {
            return true;
        }
    }
    return false;
}

void CPicsSection::printCompound(int compound) {
    const CReportFormat& format = *reportFormat();
    CMethodData method;
    readMethodCompound(compound, method);
    CRect& cell = m_cells.currentCell;
    CString name;
    name.Format("Compound Name: %s", method.GetName().GetString());
    textAt(0, name, true);
    std::unique_ptr<CQuanSpectrumGraph> reference;
    if (format.m_bReportPICSSpectrumStyleShowReference) {
        reference = referenceGraph(compound);
    }
    if (reference) {
        m_pControl->InsertGraph(reference.release());
        drawChart(CRect(cell.left, cell.top + BoldHeight(), cell.right, cell.bottom));
        // The samples start one bold line below the reference. With a bold height of 20, a cell
        // from 100 to 400 moves by 320 to 420-720; without a reference it moves by 60, to 160-460.
        cell.OffsetRect(0, cell.Height() + BoldHeight());
    } else {
        textAt(BoldHeight(), "No reference defined.", false);
        cell.OffsetRect(0, 3 * BoldHeight());
    }
    printRect().top = cell.top;
    bool rowHasChart = false;
    CUIntArray samples;
    GetReportSampleIDs(m_nCurrentGroupID, samples);
    for (UINT sample : samples) {
        printSampleCell(static_cast<int>(sample), rowHasChart);
    }
    // rowHasChart describes the last row alone, because wrapIfBeyond clears it for each new row.
    // With a cell from 420 to 720 and a bold height of 20, the next block starts at 740 after
    // charts and at 480 after messages.
    printRect().top = rowHasChart ? cell.bottom + BoldHeight() : cell.top + 3 * BoldHeight();
}

void CPicsSection::printSampleCell(int sample, bool& rowHasChart) {
    const CReportFormat& format = *reportFormat();
    CQuanSampleData data;
    if (!m_pDataManager->GetSample(sample, data)) {
        return;
    }
    wrapIfBeyond(rowHasChart);
    const int compound = m_nCurrentCompoundID;
    CMethodData method;
    readMethodCompound(compound, method);
    CPeakData peak;
    if (!m_pDataManager->GetSampleCompoundPeak(sample, compound, m_nCurrentGroupID,
                                               CQuanDataManager::PeakOwn, peak)) {
        // A sample without a peak keeps its place as a blank cell, whereas a suppressed one below
        // returns without moving, so the next sample takes its place.
        m_cells.MoveRight(BoldHeight());
        return;
    }
    if (suppressed(method, peak)) {
        return;
    }
    CString label;
    label.Format("Sample Name: %s", data.GetRawDataFileName().GetString());
    std::unique_ptr<CQuanSpectrumGraph> pics;
    if (format.m_bReportPICSSpectrumStyleShowPICS) {
        pics = picsGraph(sample, compound);
    }
    // A reference and not a copy: titleStep may move the current cell to a new page, and the text
    // and chart below have to follow it there.
    const CRect& cell = m_cells.currentCell;
    if (!pics) {
        // Two lines are enough for a message cell, and an exact fit stays: a cell top of 960 with
        // a bold height of 20 still fits a bottom of 1000.
        if (printRect().bottom < cell.top + 2 * BoldHeight()) {
            titleStep(true);
        }
        textAt(0, label, true);
        textAt(BoldHeight(), "No PICS found.", false);
    } else {
        rowHasChart = true;
        if (cell.bottom > printRect().bottom) {
            titleStep(true);
        }
        if (format.m_bReportPICSSpectrumStyleHeader) {
            CString forward;
            CString reverse;
            forward.Format("Forward Fit: %.0f", peak.GetPICSForward());
            reverse.Format("Reverse Fit: %.0f", peak.GetPICSReverse());
            textAt(0, label, true);
            textAt(BoldHeight(), forward, false);
            textAt(2 * BoldHeight(), reverse, false);
        }
        m_pControl->InsertGraph(pics.release());
        // The three lines above the chart are kept free even when the header style is off, so the
        // charts keep the same position within their cells.
        drawChart(CRect(cell.left, cell.top + 3 * BoldHeight(), cell.right, cell.bottom));
    }
    m_cells.MoveRight(BoldHeight());
}

void CPicsSection::printSample(int sample) {
    bool rowHasChart = false;
    CUIntArray compounds;
    GetReportCompoundIDs(m_nCurrentGroupID, compounds);
    for (UINT compound : compounds) {
        m_nCurrentCompoundID = static_cast<int>(compound);
        printCompoundCell(sample, rowHasChart);
    }
    const CRect& cell = m_cells.currentCell;
    printRect().top = (rowHasChart ? cell.bottom : cell.top + 3 * BoldHeight()) + BoldHeight();
}

void CPicsSection::printCompoundCell(int sample, bool& rowHasChart) {
    const CReportFormat& format = *reportFormat();
    const int compound = m_nCurrentCompoundID;
    CMethodData method;
    const bool readable = readMethodCompound(compound, method);
    CPeakData peak;
    const bool hasPeak = m_pDataManager->GetSampleCompoundPeak(sample, compound, m_nCurrentGroupID,
                                                               CQuanDataManager::PeakOwn, peak);
    // Tested before the wrap and the page decision, so a compound that is left out changes neither
    // the row nor the page.
    if (readable && hasPeak && suppressed(method, peak)) {
        return;
    }
    std::unique_ptr<CQuanSpectrumGraph> reference;
    std::unique_ptr<CQuanSpectrumGraph> pics;
    if (format.m_bReportPICSSpectrumStyleShowReference) {
        reference = referenceGraph(compound);
    }
    // Without a peak no PICS spectrum is looked up, but the reference can still fill the cell
    // alone.
    if (format.m_bReportPICSSpectrumStyleShowPICS && hasPeak) {
        pics = picsGraph(sample, compound);
    }
    wrapIfBeyond(rowHasChart);
    const bool anyGraph = reference || pics;
    const CRect& cell = m_cells.currentCell;
    // The page is decided before the name is printed, so a name never
    // stays behind on a page its cell left; a cell of messages needs its
    // three lines.
    const bool overflows = anyGraph ? cell.bottom > printRect().bottom
                                    : printRect().bottom < cell.top + 3 * BoldHeight();
    if (overflows) {
        titleStep(true);
    }
    if (readable) {
        textAt(0, method.GetName(), true);
    }
    // The fit values compare the two spectra, so they are printed only when both are shown.
    if (reference && pics && format.m_bReportPICSSpectrumStyleHeader) {
        CString forward;
        CString reverse;
        forward.Format("Forward Fit: %.0f", peak.GetPICSForward());
        reverse.Format("Reverse Fit: %.0f", peak.GetPICSReverse());
        textAt(BoldHeight(), forward, false);
        textAt(2 * BoldHeight(), reverse, false);
    }
    if (!anyGraph) {
        textAt(BoldHeight(), "No reference defined.", false);
        textAt(2 * BoldHeight(), "No PICS found.", false);
    } else {
        // The reference first: the control draws the pair head to head.
        if (reference) {
            m_pControl->InsertGraph(reference.release());
        }
        if (pics) {
            m_pControl->InsertGraph(pics.release());
        }
        drawChart(CRect(cell.left, cell.top + 3 * BoldHeight(), cell.right, cell.bottom));
        rowHasChart = true;
    }
    m_cells.MoveRight(BoldHeight());
}

void CPicsSection::wrapIfBeyond(bool& rowHasChart) {
    if (!m_cells.WrapIfBeyond(printRect().right, BoldHeight())) {
        return;
    }
    // A row of labels and messages alone is three bold lines tall.
    if (!rowHasChart) {
        CRect& cell = m_cells.currentCell;
        // The wrap has already moved the cell down by its height plus a bold line. With a height
        // of 300 and a bold height of 20, the shift is 60 - 320 = -260, which leaves the new row
        // 60 below the old one.
        cell.OffsetRect(0, 3 * BoldHeight() - (cell.Height() + BoldHeight()));
    }
    rowHasChart = false;
}

std::unique_ptr<CQuanSpectrumGraph> CPicsSection::referenceGraph(int compound) const {
    std::unique_ptr<CQuanSpectrum> spectrum(CQuanSpectrum::Create());
    if (!m_pDataManager->GetReferenceSpectrum(m_pDataManager->GetGroupMethodID(m_nCurrentGroupID),
                                              compound, *spectrum)) {
        return nullptr;
    }
    auto graph = std::make_unique<CQuanSpectrumGraph>();
    graph->SetTitle("Reference");
    graph->SetAnnotationDP(0);
    graph->AddData(1);
    // The graph takes the spectrum over here. Until then the unique_ptr holds it, so the early
    // return above frees it.
    graph->SetSpectrum(spectrum.release());
    graph->SetDisplayStyle(qr::sections::PicsStyleWord(*reportFormat(), PicsGraph::Reference));
    return graph;
}

std::unique_ptr<CQuanSpectrumGraph> CPicsSection::picsGraph(int sample, int compound) const {
    std::unique_ptr<CQuanSpectrum> spectrum(CQuanSpectrum::Create());
    if (!m_pDataManager->GetPICSpectrum(sample, compound, m_nCurrentGroupID, *spectrum)) {
        return nullptr;
    }
    const CReportFormat& format = *reportFormat();
    auto graph = std::make_unique<CQuanSpectrumGraph>();
    graph->SetTitle("PICS");
    // The continuum flag is read before the spectrum is released to the graph below; afterwards
    // the pointer is null.
    graph->AddData(spectrum->IsContinuum() > 0 ? 2 : 1);
    graph->SetSolid(1);
    graph->SetSpectrum(spectrum.release());
    graph->SetAnnotationDP(format.m_nReportPICSSpectrumDP);
    graph->SetDisplayStyle(qr::sections::PicsStyleWord(format, PicsGraph::Pics));
    return graph;
}

void CPicsSection::drawChart(CRect area) {
    m_pControl->SetPrintColours();
    m_pControl->SetPrintFonts(m_pDC);
    m_pControl->AutoRange(false);
    m_pControl->SetArea(m_pDC, area, false, true);
    m_pControl->OnPrint(m_pDC, m_pInfo);
    // The control is shared by all cells of the section, so graphs left in it would be drawn again
    // in the next cell.
    m_pControl->RemoveAllGraphs(true);
}

void CPicsSection::textAt(int dy, const CString& text, bool bold) {
    if (bold) {
        BoldFont();
    } else {
        NormalFont();
    }
    TextOut(m_cells.currentCell.left, m_cells.currentCell.top + dy, text);
}
