// One axis of a graph: its range (fixed, or worked out from the data by its
// range rule), its title, and its ticks: nice values chosen for the room the
// axis has on the device, or labelled positions the graph chooses itself.
// The horizontal axis draws along the bottom of the plot, the vertical one
// along its left side with its title above it.
#pragma once

#include "host/graph/ChartStyle.h"
#include "host/graph/GraphScale.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <vector>

class CAxis : public CObject {
public:
    enum Orientation { Horizontal, Vertical };

    struct Tick {
        double value = 0;
        CString label;
    };
    struct Layout {
        std::vector<Tick> ticks;
        int exponent = 0; // labels are written against 10^exponent
    };

    explicit CAxis(Orientation orientation = Horizontal);

    Orientation GetOrientation() const { return m_orientation; }

    // A fixed range turns automatic ranging off; an invalid one is refused.
    bool SetRange(double low, double high);
    void GetRange(double& low, double& high) const;
    const qr::graph::Range& GetRange() const { return m_range; }
    bool IsAutoRange() const { return m_bAuto; }
    void SetAutoRange(bool automatic) { m_bAuto = automatic; }
    // The range automatic ranging gives for data from low to high.
    void SetAutoRangeFrom(const qr::graph::Range& data);

    void SetRangeRule(const qr::graph::RangeRule& rule) { m_rule = rule; }
    const qr::graph::RangeRule& GetRangeRule() const { return m_rule; }

    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    // The title with the labels' power of ten, e.g. "Response (×10^6)".
    CString GetScaledTitle(int exponent) const;

    // Nice tick labels written against a power of ten that is a multiple
    // of three (from 10^3 up) instead of from 10^5 up.
    void SetEngineeringNotation(bool engineering) { m_bEngineering = engineering; }
    bool GetEngineeringNotation() const { return m_bEngineering; }

    // Labels at positions of the graph's choosing (values outside the range
    // are not drawn); empty returns to nice ticks.
    void SetCustomTicks(std::vector<Tick> ticks) { m_customTicks = std::move(ticks); }
    bool HasCustomTicks() const { return !m_customTicks.empty(); }

    // Ticks for an axis `length` device units long, labelled in the scale
    // font selected into dc, spaced so their labels do not touch.
    Layout LayoutTicks(CDC* dc, int length, const qr::graph::ChartMetrics& metrics) const;

    // Axis line, ticks, labels and title of a laid-out axis on frame's plot.
    // Horizontal labels that would overlap the previous one are left out.
    void Draw(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
              const Layout& layout, bool labels, COLORREF axesColour, COLORREF scaleColour,
              COLORREF labelColour) const;

private:
    // The axis line, ticks and labels in the scale font, which it leaves
    // selected; answers the scale font's line height.
    int drawScale(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
                  const Layout& layout, bool labels, COLORREF axesColour,
                  COLORREF scaleColour) const;

    Orientation m_orientation;
    qr::graph::Range m_range{0, 1};
    qr::graph::RangeRule m_rule;
    bool m_bAuto = true;
    bool m_bEngineering = false;
    CString m_strTitle;
    std::vector<Tick> m_customTicks;
};
