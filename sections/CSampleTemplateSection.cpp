/*
 * Prints template pages for each requested sample, filling the windows of a page layout with
 * charts of that sample's compounds. Print keeps the output and hands over to PrintSection, which
 * sets up one chart control and one chromatogram source for the whole run. Control then goes from
 * samples to pages to windows, and each window fetches its traces, adds them as graphs, chooses a
 * time range, draws, and empties the control again. The current group and sample IDs must be set
 * before a window is printed, because the compound lookup, the fetch and the heading read them.
 */
#include "sections/CSampleTemplateSection.h"

#include "format/CReportFormat.h"
#include "host/dataset/CQuanChromatogram.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CQuanChromatogramCtrl.h"
#include "host/template/CCompoundTemplate.h"
#include "platform/app/CPrintInfo.h"
#include "sections/ChartCells.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <new>

namespace {

// The union of integration ranges; empty while its end is 0 and its start
// the largest double.
struct TimeUnion {
    double start = DBL_MAX;
    double end = 0;

    // The starting values lose to the first real range. Ranges 1.2 to 1.5 and 1.4 to 2.0 give a
    // union of 1.2 to 2.0, including any gap that lies between ranges.
    void Add(const CQuanChromatogram& chromatogram) {
        double from = 0;
        double to = 0;
        chromatogram.GetIntegrationRange(from, to);
        start = std::min(start, from);
        end = std::max(end, to);
    }
    bool IsEmpty() const { return end == 0 && start == DBL_MAX; }
};

// The found time of the chromatogram's peak of the largest area; false when
// it has no peak.
bool peakTime(const CQuanChromatogram& chromatogram, double& time) {
    // Starting below zero lets a peak of area 0 count as a peak. On equal areas the earlier peak
    // wins, and time is left untouched when there is none.
    double largest = -1;
    for (const CPeakData& peak : chromatogram.GetPeaks()) {
        if (peak.GetArea() > largest) {
            largest = peak.GetArea();
            time = peak.GetFoundRT();
        }
    }
    return largest != -1;
}

// The range centred on the peak time t that covers the union, moved up to
// start at 0 when it would start before; false when none can be formed.
bool peakCentred(const TimeUnion& span, double t, double& start, double& end) {
    if (span.IsEmpty() || span.start > t || span.end < t) {
        return false;
    }
    // The longer side sets both halves, so the whole union stays visible. A union of 1.0 to 1.6
    // with its peak at 1.2 gives a half of 0.4 and a range of 0.8 to 1.6.
    const double half = std::max(t - span.start, span.end - t);
    double from = t - half;
    double to = t + half;
    // The range is shifted, not cut, so it keeps its width but is no longer centred. A union of
    // 0.1 to 1.0 with its peak at 0.3 gives -0.4 to 1.0, which becomes 0 to 1.4.
    if (from < 0) {
        to -= from;
        from = 0;
    }
    // Written as a negated condition so that a NaN, which fails each comparison, is rejected too.
    // The results are written only after this test.
    if (!(from <= t && t <= to && from >= 0 && to >= 0)) {
        return false;
    }
    start = from;
    end = to;
    return true;
}

// Any page to print: a page with neither a layout nor windows is none.
bool hasPages(const std::list<CCompoundTemplate>& pages) {
    // One usable page is enough; printSamples then goes through the whole list, unusable pages
    // included.
    return std::any_of(pages.begin(), pages.end(), [](const CCompoundTemplate& page) {
        return !page.GetTemplateFileName().IsEmpty() || page.GetCompoundCount() > 0;
    });
}

} // namespace

CSampleTemplateSection::CSampleTemplateSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                               const qr::sections::RequestLists* request)
    : CReportSection(manager, formatInfo, request) {
}

int CSampleTemplateSection::Print(const qr::sections::SectionContext& context) {
    // PrintSection has no output parameter and takes it from this member, so it has to be set
    // before the call.
    m_pOutput = context.output;
    return PrintSection(context.dc, context.info, context.y);
}

int CSampleTemplateSection::PrintSection(CDC* dc, CPrintInfo* info, int y) {
    // The context comes first, since the print position used below belongs to the print
    // information passed here.
    SetContext(dc, info, m_pOutput);
    CReportFormat* format = reportFormat();
    if (!format) {
        return 0;
    }
    BeginSection(y);
    qr::sections::Resolutions dpi;
    // The resolutions are read only as a check here. A failure returns 0 before any title, page or
    // footer is printed.
    if (!qr::sections::ReadResolutions(dc, dpi)) {
        return 0;
    }
    // Without a control there is nothing to draw, but the page the driver
    // started still gets its footer and approval stamp.
    const std::unique_ptr<CQuanChromatogramCtrl> control(new (std::nothrow) CQuanChromatogramCtrl);
    if (control) {
        m_look = qr::sections::ChromatogramLookOf(*format, qr::sections::ChroKeys::SampleTemplate);
        CQuanDataChromatograms source;
        source.SetDataManager(m_pDataManager);
        // Both pointers are borrowed for the duration of this block; printWindow, gather and
        // addGraphs use them without a null test.
        m_pControl = control.get();
        m_pSource = &source;
        if (hasPages(format->m_SampleTemplatePages)) {
            printSamples(format->m_SampleTemplatePages);
        } else {
            // Not printEmptyMessage: the titles it prints would bring an
            // empty sample heading.
            BoldFont();
            TextOut(0, printRect().top, "No sample template pages to report");
            NormalFont();
        }
        // The source ends with this block and the control with the method, so the members are
        // cleared to leave no dangling pointers.
        m_pControl = nullptr;
        m_pSource = nullptr;
    }
    Footer(printRect().bottom);
    return y;
}

void CSampleTemplateSection::printSamples(std::list<CCompoundTemplate>& pages) {
    CUIntArray groups;
    GetReportGroups(groups);
    // This flag spans groups and samples, so only the very first page goes on where the section
    // began. Two samples with three template pages each make six pages and five breaks.
    bool first = true;
    for (UINT group : groups) {
        m_nCurrentGroupID = static_cast<int>(group);
        CUIntArray samples;
        GetReportSampleIDs(m_nCurrentGroupID, samples);
        for (UINT sample : samples) {
            m_nCurrentSampleID = static_cast<int>(sample);
            // Printing the title clears the flag: it shows on the sample's
            // first page only.
            m_bTitlePending = true;
            for (CCompoundTemplate& page : pages) {
                bool newPage = !first;
                first = false;
                PrintPendingTitles(newPage);
                printPage(page);
            }
        }
    }
}

void CSampleTemplateSection::PrintPendingTitles(bool& newPage) {
    // The flag is raised before the base class prints, on each call, so the heading repeats on a
    // sample's later pages where the group title does not.
    m_bHeaderPending = true;
    CReportSection::PrintPendingTitles(newPage);
}

void CSampleTemplateSection::printPage(CCompoundTemplate& page) {
    // The layout is read again for every page, so an edit shows at once.
    if (!page.Initialise()) {
        // A page whose layout cannot be used prints a notice in its place, and the caller goes on
        // with the next page.
        const CString problem = page.GetLayoutProblem();
        printNotice(problem.IsEmpty() ? CString("no layout file is named for this page") : problem);
        return;
    }
    // The top is already below the titles, so the layout is scaled to what is left. The copy keeps
    // the same area for every window of the page.
    const CRect area(printRect().left, printRect().top, printRect().right, printRect().bottom);
    // Titles that fill the page leave no room to scale the layout into.
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    for (int i = 0; i < page.GetCompoundCount(); ++i) {
        CCompoundWindowTemplate window;
        page.GetCompound(i, window);
        printWindow(page, window, area);
    }
}

void CSampleTemplateSection::printWindow(const CCompoundTemplate& page,
                                         const CCompoundWindowTemplate& window, const CRect& area) {
    int compound = 0;
    CRect rect;
    // A window is left out when the group's method has no compound of its name or the page yields
    // no rectangle for it; the other windows still print.
    if (!findCompound(window.GetCompoundName(), compound) ||
        !page.GetScaledPrintRect(window.GetTemplateID(), CSize(area.Width(), area.Height()),
                                 rect)) {
        return;
    }
    // The scaled rectangle is relative to the area's corner. With the area at 100, 400, a window
    // at 50, 20 moves to 150, 420.
    rect.OffsetRect(area.left, area.top);
    if (!window.GetAlias().IsEmpty()) {
        BoldFont();
        TextOut(rect.left, rect.top, window.GetAlias());
        NormalFont();
        // The alias takes one bold line from the top of the window, so the chart starts below it
        // and gets that much less height.
        rect.top += BoldHeight();
    }
    // A window the alias fills, or one scaled to nothing, has no chart.
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    // The copies live as long as the window: the graphs copy what they draw.
    CChromatograms set;
    gather(compound, window, set);
    if (set.GetSize() == 0) {
        return;
    }
    m_pControl->SetOverlayed(window.GetPrintMode() == kTemplatePrintOverlay);
    addGraphs(set);
    m_pControl->SetLinkVertical(reportFormat()->m_bReportSampleTemplateChroNormalizeLinkVertAxes);
    m_pControl->SetPrintColours();
    m_pControl->SetPrintFonts(m_pDC, 8, 6);
    double start = 0;
    double end = 0;
    // When the window yields no range, the control works one out from its graphs, which must
    // therefore have been added already. It is read back so that both cases set the range in the
    // same way.
    if (!printRange(window, set, start, end)) {
        m_pControl->AutoRange(false);
        m_pControl->GetHorizontalRange(start, end);
    }
    m_pControl->SetHorizontalRange(start, end, 1);
    // Stacking is asked for always: the control's overlay flag alone then
    // tells one shared plot ("Overlay") from bands ("Combined").
    m_pControl->SetArea(m_pDC, rect, false, true);
    m_pControl->OnPrint(m_pDC, m_pInfo);
    // The control is reused for the next window, which would otherwise draw these graphs as well.
    m_pControl->RemoveAllGraphs(true);
}

bool CSampleTemplateSection::findCompound(const CString& name, int& compound) const {
    if (!m_pDataManager) {
        return false;
    }
    // Compounds are searched in the method of the current group, so the same name can lead to
    // another compound in another group. The first match wins.
    const int method = m_pDataManager->GetGroupMethodID(m_nCurrentGroupID);
    CUIntArray compounds;
    m_pDataManager->GetMethodCompoundIDList(method, compounds);
    for (UINT id : compounds) {
        CMethodData entry;
        if (m_pDataManager->GetMethodCompound(method, static_cast<int>(id), entry) &&
            entry.GetName().CompareNoCase(name) == 0) {
            compound = static_cast<int>(id);
            return true;
        }
    }
    return false;
}

void CSampleTemplateSection::gather(int compound, const CCompoundWindowTemplate& window,
                                    CChromatograms& set) const {
    m_pSource->SetGroupsFlag(reportFormat()->m_bReportSampleTemplateGroups);
    CChromatograms fetched;
    // A failed fetch leaves set empty, and printWindow then draws no chart.
    if (!m_pSource->GetCompoundChromatograms(m_nCurrentSampleID, compound, fetched, 1,
                                             m_nCurrentGroupID, false)) {
        return;
    }
    CCompoundTraceArray traces;
    window.GetTraceList(traces);
    for (int k = 0; k < traces.GetSize(); ++k) {
        CString description;
        CString second;
        traces.GetTrace(k, description, second);
        // Each trace takes the first chromatogram whose description matches exactly. A trace
        // without a match is skipped, and one named twice adds two copies.
        for (int i = 0; i < fetched.GetSize(); ++i) {
            if (fetched.GetAt(i)->GetTraceDescription() == description) {
                // The fetched list is local to this method, so the caller is given copies that do
                // not depend on it.
                CQuanChromatogram* copy = CQuanChromatogram::Create();
                *copy = *fetched.GetAt(i);
                set.Add(copy);
                break;
            }
        }
    }
}

void CSampleTemplateSection::addGraphs(const CChromatograms& set) {
    // Graphs are added from last to first: of three traces the third goes in first and the first
    // goes in last.
    for (int i = set.GetSize() - 1; i >= 0; --i) {
        auto* graph = new CQuanChromatogramGraph;
        graph->SetChromatogram(set.GetAt(i));
        graph->SetFillColor(0xC0C0C0);
        graph->SetGraphColour(0x808080);
        graph->SetLabelColour(0);
        graph->SetScaleColour(0);
        graph->SetAxesColour(0);
        graph->SetSolid(m_look.fillTrace);
        graph->SetOriginLineY(m_look.zeroLevel);
        graph->SetShowBaselineTags(m_look.peakEndMarkers);
        graph->SetShowFilledPeaks(m_look.fillPeaks);
        graph->SetDisplayStyle(static_cast<unsigned>(m_look.style));
        graph->SetBaselinePercent(m_look.baselinePercent);
        graph->SetAnnotation(static_cast<unsigned>(m_look.annotation));
        graph->SetAnnotationDP(m_look.annotationDP);
        m_pControl->AddGraph(graph);
    }
}

bool CSampleTemplateSection::printRange(const CCompoundWindowTemplate& window,
                                        const CChromatograms& set, double& start,
                                        double& end) const {
    TimeUnion span;
    for (int i = 0; i < set.GetSize(); ++i) {
        span.Add(*set.GetAt(i));
    }
    switch (window.GetPrintRange()) {
    case kTemplateRangeIntegration:
        if (span.IsEmpty()) {
            return false;
        }
        start = span.start;
        end = span.end;
        return true;
    case kTemplateRangePeakCentering:
        // The first chromatogram in trace order that has a peak decides. If its peak lies outside
        // the union the result is false, and later chromatograms are not tried.
        for (int i = 0; i < set.GetSize(); ++i) {
            double t = 0;
            if (peakTime(*set.GetAt(i), t)) {
                return peakCentred(span, t, start, end);
            }
        }
        return false;
    case kTemplateRangeUserDefined:
        // The window's own limits are passed on unchecked, whatever the chromatograms cover.
        start = window.GetStartRT();
        end = window.GetEndRT();
        return true;
    // The acquisition range, like a value not listed here, ends in false and so leaves the range
    // to the control.
    case kTemplateRangeAcquisition:
        break;
    }
    return false;
}

int CSampleTemplateSection::Header(int y) {
    CDatafileSampleInfo info;
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(m_nCurrentSampleID, info);
    }
    const CReportFormat& format = *reportFormat();
    BoldFont();
    // The print position is subtracted after the fields are printed, so the result is a height
    // only when y is the print position at which the heading started.
    const int end =
        itemHeading(m_rectSection.Width(), format.m_bReportSamplesHeadingNewLine)
            .Fields(y, format.m_SamplesHeadingColumns, qr::sections::SampleInfoFields(info));
    NormalFont();
    return end - printRect().top;
}
