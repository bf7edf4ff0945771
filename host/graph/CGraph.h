// One graph of a graph control: a horizontal and a vertical axis, colours,
// optional header lines, and the data it draws, which derived graphs supply
// (their extents for automatic ranges, and DrawData). The control places
// graphs in bands or overlays them; a graph lays out its own plot inside the
// rectangle it is given and draws axes, ticks, labels and titles around it.
#pragma once

#include "host/graph/BlockExtremes.h"
#include "host/graph/CAxis.h"
#include "host/graph/ChartStyle.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <vector>

class CGraph : public CObject {
public:
    enum class Marker { FilledCircle, OpenCircle, Diamond, Square, OpenTriangle, Cross };

    CGraph();
    ~CGraph() override = default;

    void SetID(int id) { m_nID = id; }
    int GetID() const { return m_nID; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    bool IsEnabled() const { return m_bEnabled; }
    void Enable(bool enable) { m_bEnabled = enable; }

    CAxis& GetHorizontalAxis() { return m_horizontal; }
    const CAxis& GetHorizontalAxis() const { return m_horizontal; }
    CAxis& GetVerticalAxis() { return m_vertical; }
    const CAxis& GetVerticalAxis() const { return m_vertical; }

    // The vertical range drawn: the one set, or, while automatic, the data's
    // within the horizontal range, by the vertical axis's range rule.
    void GetVerticalRange(double& low, double& high) const;
    qr::graph::Range GetEffectiveVerticalRange() const;
    bool SetVerticalRange(double low, double high) { return m_vertical.SetRange(low, high); }
    void SetAutoVerticalRange() { m_vertical.SetAutoRange(true); }

    // Extent of the data for automatic ranges; false when there is none.
    virtual bool GetHorizontalExtent(qr::graph::Range& extent) const = 0;
    virtual bool GetVerticalExtent(const qr::graph::Range& horizontal,
                                   qr::graph::Range& extent) const = 0;

    void SetGraphColour(COLORREF colour) { m_crGraph = colour; }
    void SetFillColor(COLORREF colour) { m_crFill = colour; }
    void SetLabelColour(COLORREF colour) { m_crLabel = colour; }
    void SetScaleColour(COLORREF colour) { m_crScale = colour; }
    void SetAxesColour(COLORREF colour) { m_crAxes = colour; }
    COLORREF GetGraphColour() const { return m_crGraph; }
    COLORREF GetFillColor() const { return m_crFill; }
    COLORREF GetLabelColour() const { return m_crLabel; }
    COLORREF GetScaleColour() const { return m_crScale; }
    COLORREF GetAxesColour() const { return m_crAxes; }
    // Black text and axes, grey data, light grey fill.
    virtual void SetPrintColours();

    // Header lines drawn above the plot when the control shows headers.
    virtual std::vector<CString> GetHeaderLines() const;
    int HeaderHeight(const qr::graph::PrintContext& context) const;
    void DrawHeader(const qr::graph::PrintContext& context, const CRect& area) const;

    // The plot inside `area` for the vertical range given, with room for
    // ticks, labels and titles; the axes' tick layouts come back too.
    qr::graph::PlotFrame LayoutPlot(const qr::graph::PrintContext& context, const CRect& area,
                                    const qr::graph::Range& vertical, bool horizontalLabels,
                                    CAxis::Layout& horizontalTicks,
                                    CAxis::Layout& verticalTicks) const;
    void DrawAxes(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
                  const CAxis::Layout& horizontalTicks, const CAxis::Layout& verticalTicks,
                  bool horizontalLabels) const;
    // The data, clipped to the plot.
    void DrawPlot(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame) const;
    // The labels DrawPlot left for later on an overlaid plot, clipped alike.
    void DrawLabels(const qr::graph::PrintContext& context,
                    const qr::graph::PlotFrame& frame) const;

protected:
    virtual void DrawData(const qr::graph::PrintContext& context,
                          const qr::graph::PlotFrame& frame) const = 0;
    // Labels placed clear of every overlaid trace (context.overlaid is set);
    // a graph without such labels draws them all in DrawData.
    virtual void DrawDataLabels(const qr::graph::PrintContext&, const qr::graph::PlotFrame&) const {
    }

    // The finite points mapped onto the plot, one run between non-finite
    // ones, each reduced to every device column's minimum and maximum.
    static std::vector<std::vector<POINT>> MapTrace(const qr::graph::PlotFrame& frame,
                                                    const double* x, const double* y, size_t count);
    // The same for x ascending and finite (a chromatogram's times): a
    // column's end is tried as far on as the last column was wide, else
    // found by bisection, its extremes are read from the trace's blocks,
    // and only the points that may be its extremes are mapped, so a long
    // trace maps in a fraction of the time. The result is MapTrace's, point
    // for point, for every value whose row can be computed (one too far off
    // the scale is drawn at the plot's top and taken in the order of its
    // value). `blocks` is built on x and y.
    static std::vector<std::vector<POINT>>
    MapAscendingTrace(const qr::graph::PlotFrame& frame, const double* x, const double* y,
                      size_t count, const qr::graph::BlockExtremes& blocks);
    // The same, the blocks made for this call.
    static std::vector<std::vector<POINT>> MapAscendingTrace(const qr::graph::PlotFrame& frame,
                                                             const double* x, const double* y,
                                                             size_t count);
    // A polyline through the finite points (a non-finite one breaks it),
    // reduced to each device column's minimum and maximum.
    static void DrawTrace(CDC* dc, const qr::graph::PlotFrame& frame, const double* x,
                          const double* y, size_t count, int penWidth, COLORREF colour);
    static void DrawMarker(CDC* dc, POINT at, Marker marker, int radius, int penWidth,
                           COLORREF line, COLORREF fill);
    // A horizontal line across the plot at a vertical value.
    static void DrawLevelLine(CDC* dc, const qr::graph::PlotFrame& frame, double value,
                              int penStyle, int penWidth, COLORREF colour);
    // A note centred in the plot, in the title font (e.g. why nothing is drawn).
    static void DrawNote(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
                         const CString& note, COLORREF colour);

private:
    int m_nID = 0;
    CString m_strTitle;
    bool m_bEnabled = true;
    CAxis m_horizontal{CAxis::Horizontal};
    CAxis m_vertical{CAxis::Vertical};
    COLORREF m_crGraph = 0x808080;
    COLORREF m_crFill = 0xC0C0C0;
    COLORREF m_crLabel = 0;
    COLORREF m_crScale = 0;
    COLORREF m_crAxes = 0;
};
