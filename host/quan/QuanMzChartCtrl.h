// The spectrum chart. One graph prints on its own. A reference and a found
// spectrum inserted in that order (as the spectrum section adds them) and
// printed stacked (SetArea with bStack) are drawn head to head: one m/z
// axis, the found spectrum upwards and the reference mirrored below the
// zero line, both in % of their own base peak, so matching ions meet at the
// axis and a missing or extra ion stands out on one side. Other graph
// counts print as the graph control prints them. docs/charts.md shows it.
#pragma once

#include "host/graph/CGraphCtrl.h"

class CQuanSpectrumCtrl : public CGraphCtrl {
public:
    CQuanSpectrumCtrl();

protected:
    void printGraphs(const qr::graph::PrintContext& context,
                     const std::vector<CGraph*>& graphs) override;

private:
    void printHeadToHead(const qr::graph::PrintContext& context, CGraph* found,
                         CGraph* reference) const;
};
