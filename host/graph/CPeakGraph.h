// A graph of one trace: x ascending (times, masses), y the signal. The base
// of chromatogram and continuum spectrum graphs: drawn as a line, or filled
// down to zero when solid, with an optional line at zero. However long the
// trace, what is drawn is its minimum and maximum per device column.
#pragma once

#include "host/graph/CGraph.h"

#include <memory>
#include <vector>

namespace qr::graph {

// A trace's times or intensities held by whoever draws or keeps them, so a
// graph reads a chromatogram's arrays instead of copying them.
using SharedValues = std::shared_ptr<const std::vector<double>>;

} // namespace qr::graph

class CPeakGraph : public CGraph {
public:
    CPeakGraph();

    // Copies the trace; the shorter of the two lengths is used.
    void SetTrace(const double* x, const double* y, size_t count);
    void SetTrace(std::vector<double> x, std::vector<double> y);
    // Shares the arrays when they are as long as each other (a null one is
    // empty), else copies the shorter length of both.
    void SetTrace(qr::graph::SharedValues x, qr::graph::SharedValues y);
    size_t GetTraceLength() const { return m_x->size(); }
    const std::vector<double>& GetTraceX() const { return *m_x; }
    const std::vector<double>& GetTraceY() const { return *m_y; }

    void SetSolid(bool solid) { m_bSolid = solid; }
    bool GetSolid() const { return m_bSolid; }
    void SetOriginLineY(bool show) { m_bOriginLine = show; }
    bool GetOriginLineY() const { return m_bOriginLine; }

    bool GetHorizontalExtent(qr::graph::Range& extent) const override;
    // The extent of the points inside the horizontal range, and the trace
    // values interpolated at its ends, so a window into a slope is scaled to
    // what it shows.
    bool GetVerticalExtent(const qr::graph::Range& horizontal,
                           qr::graph::Range& extent) const override;

protected:
    // After every SetTrace, for what a derived graph reads off the trace.
    virtual void OnTraceChanged() {}
    void DrawData(const qr::graph::PrintContext& context,
                  const qr::graph::PlotFrame& frame) const override;
    // The area under the trace down to zero (or the nearer end of the
    // vertical range), in `fill`; nothing when not solid.
    void DrawSolidFill(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
                       COLORREF fill) const;

private:
    qr::graph::SharedValues m_x;
    qr::graph::SharedValues m_y;
    bool m_bSolid = false;
    bool m_bOriginLine = false;
};
