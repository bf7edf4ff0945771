// The graph control: a set of graphs printed into one rectangle of a device
// context. Enabled graphs are overlaid in one plot (sharing its axes and a
// common vertical range) or stacked in equal bands whose horizontal axes are
// linked (one range, aligned plots, labels under the lowest band only).
// Everything is drawn through CDC, so a chart records and replays like text.
//
// Printing a chart: SetPrintColours, SetPrintFonts(dc), AutoRange(false)
// or explicit ranges, SetArea(dc, rect), OnPrint(dc, info).
#pragma once

#include "host/graph/CGraph.h"
#include "host/graph/ChartStyle.h"
#include "platform/core/CObject.h"
#include "platform/gdi/CDC.h"

#include <vector>

class CPrintInfo;

class CGraphCtrl : public CObject {
public:
    CGraphCtrl();
    CGraphCtrl(const CGraphCtrl&) = delete;
    CGraphCtrl& operator=(const CGraphCtrl&) = delete;
    // Deletes the graphs it holds.
    ~CGraphCtrl() override;

    // The control owns a graph once it is inserted; it takes the control's
    // horizontal range. position −1 (or past the end) appends. Returns the
    // position, or −1 for a null graph.
    int InsertGraph(CGraph* graph, int position = -1);
    int AddGraph(CGraph* graph) { return InsertGraph(graph, -1); }
    // Deletes the graphs when bDelete, else hands them back to whoever
    // keeps pointers to them.
    void RemoveAllGraphs(bool bDelete = true);
    int GetGraphCount() const { return static_cast<int>(m_graphs.size()); }
    CGraph* GetGraph(int index) const;
    CGraph* FindGraph(int id) const;
    // Shows or hides the graph with that ID; false when there is none.
    bool EnableGraph(int id, bool enable);

    void SetShowHeader(bool show) { m_bShowHeader = show; }
    bool GetShowHeader() const { return m_bShowHeader; }
    // Stacked bands share one vertical range (the union of theirs).
    void SetLinkVertical(bool link) { m_bLinkVertical = link; }
    bool GetLinkVertical() const { return m_bLinkVertical; }
    // Enabled graphs share one plot even when SetArea asks for stacking.
    void SetOverlayed(bool overlay) { m_bOverlayed = overlay; }
    bool GetOverlayed() const { return m_bOverlayed; }

    // Works the ranges out from the data: the horizontal range covers every
    // graph's data (each padded by its axis rule) and every vertical range
    // becomes automatic. There is no window here: bRedraw only says whether
    // a window would repaint, printing always draws what is current.
    virtual void AutoRange(bool bRedraw);
    void GetHorizontalRange(double& start, double& end) const;
    // An empty or reversed range is refused (false) and the current kept.
    bool SetHorizontalRange(double start, double end, int nRedraw = 1);
    // Fixes the vertical range of every graph.
    bool SetVerticalRange(double low, double high, int nRedraw = 1);

    // Print colours of the control and its graphs: black and grey.
    virtual void SetPrintColours();
    // Fonts for dc's resolution (Arial, mapped to Liberation Sans). False
    // when a face is not installed; text then uses dc's current font.
    virtual BOOL SetPrintFonts(CDC* dc);

    // Where the next OnPrint draws, in dc's logical units. bStack stacks the
    // enabled graphs in bands; otherwise they share one plot. bRepaint is a
    // window's concern, as for AutoRange.
    void SetArea(CDC* dc, const CRect& area, bool bRepaint = false, bool bStack = false);
    const CRect& GetArea() const { return m_rectArea; }
    bool IsStacked() const { return m_bStack && !m_bOverlayed; }

    // Draws the enabled graphs into the area. Clipped to the area; the
    // device context's state is as it was afterwards.
    virtual void OnPrint(CDC* dc, CPrintInfo* info);

protected:
    // Fonts for dc's resolution in tenths of a point: tick labels, axis
    // titles, headers.
    BOOL makePrintFonts(CDC* dc, int scaleTenths, int titleTenths, int headerTenths);
    std::vector<CGraph*> enabledGraphs() const;
    qr::graph::PrintContext printContext(CDC* dc);
    // Lays the enabled graphs out in the area, inside OnPrint's clip and
    // saved device state: stacked bands or one shared plot. Controls with
    // a layout of their own override it.
    virtual void printGraphs(const qr::graph::PrintContext& context,
                             const std::vector<CGraph*>& graphs);

private:
    void printOverlaid(const qr::graph::PrintContext& context,
                       const std::vector<CGraph*>& graphs) const;
    void printStacked(const qr::graph::PrintContext& context,
                      const std::vector<CGraph*>& graphs) const;

    std::vector<CGraph*> m_graphs;
    qr::graph::Range m_horizontal{0, 1};
    bool m_bShowHeader = true;
    bool m_bLinkVertical = false;
    bool m_bOverlayed = false;
    bool m_bStack = false;
    CRect m_rectArea;
    CFont m_scaleFont;
    CFont m_titleFont;
    CFont m_headerFont;
    int m_nFontDpi = 0; // resolution the fonts were made for; 0 before
};
