/*
 * Keeps an ordered list of owned graphs and draws the enabled ones into one rectangle. The control
 * holds the master horizontal range in m_horizontal and pushes it to every graph's axis when it
 * changes, and to a new graph on insertion. OnPrint gathers the enabled graphs, readies metrics
 * and fonts for the device, narrows the clip and hands over to printGraphs, which picks the
 * overlaid or the stacked layout. Both layouts settle the vertical ranges and the plot rectangles
 * before any trace is drawn. SetArea has to come before OnPrint, since an empty rectangle prints
 * nothing.
 */
#include "host/graph/CGraphCtrl.h"

#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cstring>

using qr::graph::PlotFrame;
using qr::graph::PrintContext;
using qr::graph::Range;

CGraphCtrl::CGraphCtrl() = default;

CGraphCtrl::~CGraphCtrl() {
    RemoveAllGraphs(true);
}

// A graph may be inserted only once, because RemoveAllGraphs deletes once per list entry. A
// position equal to the count is valid and appends; a negative or larger one is replaced by the
// count.
int CGraphCtrl::InsertGraph(CGraph* graph, int position) {
    if (!graph) {
        return -1;
    }
    graph->GetHorizontalAxis().SetRange(m_horizontal.low, m_horizontal.high);
    if (position < 0 || position > GetGraphCount()) {
        position = GetGraphCount();
    }
    m_graphs.insert(m_graphs.begin() + position, graph);
    return position;
}

void CGraphCtrl::RemoveAllGraphs(bool bDelete) {
    if (bDelete) {
        for (CGraph* g : m_graphs) {
            delete g;
        }
    }
    m_graphs.clear();
}

CGraph* CGraphCtrl::GetGraph(int index) const {
    return index >= 0 && index < GetGraphCount() ? m_graphs[static_cast<size_t>(index)] : nullptr;
}

CGraph* CGraphCtrl::FindGraph(int id) const {
    const auto it = std::find_if(m_graphs.begin(), m_graphs.end(),
                                 [id](CGraph* g) { return g->GetID() == id; });
    return it == m_graphs.end() ? nullptr : *it;
}

// Goes through the whole list, so graphs that share an ID switch together, whereas FindGraph stops
// at the first match.
bool CGraphCtrl::EnableGraph(int id, bool enable) {
    bool found = false;
    for (CGraph* g : m_graphs) {
        if (g->GetID() == id) {
            g->Enable(enable);
            found = true;
        }
    }
    return found;
}

// Works in two passes, because the union must be complete before any graph receives it. Disabled
// graphs count too, so hiding one does not shift the axis. Padded extents of 0 to 10 and 5 to 20
// give 0 to 20.
void CGraphCtrl::AutoRange(bool) {
    Range combined;
    bool any = false;
    for (CGraph* g : m_graphs) {
        Range extent;
        if (!g->GetHorizontalExtent(extent)) {
            continue;
        }
        const Range padded = qr::graph::PaddedRange(extent, g->GetHorizontalAxis().GetRangeRule());
        combined =
            any ? Range{std::min(combined.low, padded.low), std::max(combined.high, padded.high)}
                : padded;
        any = true;
    }
    // With no data in any graph, or a union that is not a valid range, 0 to 1 stands in.
    m_horizontal = any && combined.IsValid() ? combined : Range{0, 1};
    for (CGraph* g : m_graphs) {
        g->GetHorizontalAxis().SetRange(m_horizontal.low, m_horizontal.high);
        g->SetAutoVerticalRange();
    }
}

void CGraphCtrl::GetHorizontalRange(double& start, double& end) const {
    start = m_horizontal.low;
    end = m_horizontal.high;
}

bool CGraphCtrl::SetHorizontalRange(double start, double end, int) {
    const Range r{start, end};
    if (!r.IsValid()) {
        return false;
    }
    m_horizontal = r;
    for (CGraph* g : m_graphs) {
        g->GetHorizontalAxis().SetRange(start, end);
    }
    return true;
}

// Unlike the horizontal range, this one is not kept by the control: a graph inserted afterwards
// does not receive it.
bool CGraphCtrl::SetVerticalRange(double low, double high, int) {
    if (!Range{low, high}.IsValid()) {
        return false;
    }
    for (CGraph* g : m_graphs) {
        g->SetVerticalRange(low, high);
    }
    return true;
}

void CGraphCtrl::SetPrintColours() {
    for (CGraph* g : m_graphs) {
        g->SetPrintColours();
    }
}

namespace {

bool makeFont(CFont& font, int dpi, int tenthsOfPoint, LONG weight) {
    font.DeleteObject();
    LOGFONT lf;
    // A point is 1/72 inch, so tenths of a point times dpi over 720 gives pixels, and adding 360
    // rounds to nearest: 70 tenths at 600 dpi is 58. The negative sign asks GDI for character
    // height rather than cell height.
    lf.lfHeight = -static_cast<LONG>((static_cast<long long>(tenthsOfPoint) * dpi + 360) / 720);
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    return font.CreateFontIndirect(&lf) != FALSE;
}

} // namespace

BOOL CGraphCtrl::SetPrintFonts(CDC* dc) {
    return makePrintFonts(dc, 70, 75, 80);
}

BOOL CGraphCtrl::makePrintFonts(CDC* dc, int scaleTenths, int titleTenths, int headerTenths) {
    if (!dc) {
        return FALSE;
    }
    const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    const bool ok = makeFont(m_scaleFont, dpi, scaleTenths, FW_NORMAL) &&
                    makeFont(m_titleFont, dpi, titleTenths, FW_NORMAL) &&
                    makeFont(m_headerFont, dpi, headerTenths, FW_BOLD);
    // After a failure the 0 matches no real resolution, so printContext tries again at the next
    // print instead of using a partial set of fonts.
    m_nFontDpi = ok ? dpi : 0;
    return ok ? TRUE : FALSE;
}

void CGraphCtrl::SetArea(CDC*, const CRect& area, bool, bool bStack) {
    m_rectArea = area;
    // Swaps reversed edges, so OnPrint does not take a rectangle given bottom-up for an empty one.
    m_rectArea.NormalizeRect();
    m_bStack = bStack;
}

std::vector<CGraph*> CGraphCtrl::enabledGraphs() const {
    std::vector<CGraph*> out;
    std::copy_if(m_graphs.begin(), m_graphs.end(), std::back_inserter(out),
                 [](CGraph* g) { return g->IsEnabled(); });
    return out;
}

PrintContext CGraphCtrl::printContext(CDC* dc) {
    const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // Fonts made for another resolution would print at the wrong size.
    if (m_nFontDpi != dpi) {
        // A virtual call, so a derived control's own font sizes also apply when the fonts are
        // remade here.
        SetPrintFonts(dc);
    }
    PrintContext context;
    context.dc = dc;
    context.metrics = qr::graph::ChartMetrics::ForDpi(dpi);
    // Tested again because SetPrintFonts may have failed; the font pointers then stay null.
    if (m_nFontDpi == dpi) {
        context.fonts = {&m_scaleFont, &m_titleFont, &m_headerFont};
    }
    context.showHeader = m_bShowHeader;
    return context;
}

void CGraphCtrl::OnPrint(CDC* dc, CPrintInfo*) {
    if (!dc || m_rectArea.IsRectEmpty()) {
        return;
    }
    const auto graphs = enabledGraphs();
    if (graphs.empty()) {
        return;
    }
    const PrintContext context = printContext(dc);
    // Must precede the clip and text settings below, and lives until printGraphs has returned, so
    // those changes are undone on the way out.
    const qr::gdi::SavedDC saved(*dc);
    dc->IntersectClipRect(m_rectArea.left, m_rectArea.top, m_rectArea.right, m_rectArea.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    printGraphs(context, graphs);
}

void CGraphCtrl::printGraphs(const PrintContext& context, const std::vector<CGraph*>& graphs) {
    if (IsStacked() && graphs.size() > 1) {
        printStacked(context, graphs);
    } else {
        printOverlaid(context, graphs);
    }
}

void CGraphCtrl::printOverlaid(const PrintContext& context,
                               const std::vector<CGraph*>& graphs) const {
    // The first enabled graph supplies the header, the layout and the axes for all; the others add
    // only their traces and labels.
    const CGraph* first = graphs.front();
    // Each automatic range reads the whole trace: work each out once.
    Range vertical = first->GetEffectiveVerticalRange();
    for (size_t i = 1; i < graphs.size(); ++i) {
        const Range r = graphs[i]->GetEffectiveVerticalRange();
        vertical = {std::min(vertical.low, r.low), std::max(vertical.high, r.high)};
    }
    CRect area = m_rectArea;
    first->DrawHeader(context, area);
    area.top += first->HeaderHeight(context);
    CAxis::Layout horizontalTicks;
    CAxis::Layout verticalTicks;
    const PlotFrame frame =
        first->LayoutPlot(context, area, vertical, true, horizontalTicks, verticalTicks);
    if (graphs.size() == 1) {
        first->DrawPlot(context, frame);
    } else {
        // Labels go down after every trace, clear of them all.
        qr::graph::OverlaidLabels labels;
        // One entry per column with both edges included, so a plot from 100 to 300 needs 201. Rows
        // grow downwards, so the bottom means that no trace has reached the column yet.
        labels.tops.assign(static_cast<size_t>(frame.plot.Width()) + 1, frame.plot.bottom);
        PrintContext overlaid = context;
        overlaid.overlaid = &labels;
        for (const CGraph* g : graphs) {
            g->DrawPlot(overlaid, frame);
        }
        for (const CGraph* g : graphs) {
            g->DrawLabels(overlaid, frame);
        }
    }
    // Drawn last, so the axis lines lie over the traces.
    first->DrawAxes(context, frame, horizontalTicks, verticalTicks, true);
}

// The first loop lays out every band and the second draws, because the common plot edges are known
// only once all bands have been measured.
void CGraphCtrl::printStacked(const PrintContext& context,
                              const std::vector<CGraph*>& graphs) const {
    const int n = static_cast<int>(graphs.size());
    const int gap = 2 * context.metrics.gap;
    // There is one gap fewer than bands. With a height of 1000, three graphs and a gap of 10, each
    // band gets 980 / 3 = 326 and they start at 0, 336 and 672; the last one runs to 1000 instead
    // of 998, taking up the division's remainder.
    const int bandHeight = (m_rectArea.Height() - gap * (n - 1)) / n;

    std::vector<Range> own;
    for (const CGraph* g : graphs) {
        own.push_back(g->GetEffectiveVerticalRange());
    }
    Range linked = own.front();
    for (const Range& r : own) {
        linked = {std::min(linked.low, r.low), std::max(linked.high, r.high)};
    }

    struct Band {
        CRect area;
        PlotFrame frame;
        CAxis::Layout horizontalTicks;
        CAxis::Layout verticalTicks;
    };
    std::vector<Band> bands(graphs.size());
    LONG left = m_rectArea.left;
    LONG right = m_rectArea.right;
    for (int i = 0; i < n; ++i) {
        Band& b = bands[static_cast<size_t>(i)];
        const CGraph* g = graphs[static_cast<size_t>(i)];
        const int top = m_rectArea.top + i * (bandHeight + gap);
        b.area = CRect(m_rectArea.left, top, m_rectArea.right,
                       i == n - 1 ? m_rectArea.bottom : top + bandHeight);
        CRect plotArea = b.area;
        plotArea.top += g->HeaderHeight(context);
        const Range vertical = m_bLinkVertical ? linked : own[static_cast<size_t>(i)];
        b.frame = g->LayoutPlot(context, plotArea, vertical, i == n - 1, b.horizontalTicks,
                                b.verticalTicks);
        // Keeps the innermost edges: if two bands' plots start at 40 and 55, both are drawn from
        // 55, which leaves room for the wider labels.
        left = std::max(left, b.frame.plot.left);
        right = std::min(right, b.frame.plot.right);
    }
    // Linked horizontal axes: every band's plot spans the same columns.
    for (int i = 0; i < n; ++i) {
        Band& b = bands[static_cast<size_t>(i)];
        const CGraph* g = graphs[static_cast<size_t>(i)];
        b.frame.plot.left = left;
        // Holds the plot at least one column wide when the label margins use up the whole width.
        b.frame.plot.right = std::max(right, left + 1);
        g->DrawHeader(context, b.area);
        g->DrawPlot(context, b.frame);
        g->DrawAxes(context, b.frame, b.horizontalTicks, b.verticalTicks, i == n - 1);
    }
}
