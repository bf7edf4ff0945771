// The chromatogram chart of the compound, sample and sample template
// sections: one CQuanChromatogramGraph per chromatogram of the dataset,
// printed alone, overlaid, or as a quantitation trace with its confirmatory
// traces stacked in bands of one cell (SetArea with bStack) on linked axes.
// The control owns its graphs: RemoveAllGraphs(true) deletes them.
#pragma once

#include "host/dataset/CQuanChromatogram.h"
#include "host/graph/CChromatogramGraph.h"
#include "host/graph/CGraphCtrl.h"

// One chromatogram of the dataset: its trace, its integration window as the
// filled peak, the peak record's values for the annotations.
class CQuanChromatogramGraph : public CChromatogramGraph {
public:
    // The trace number of the chromatogram shown (0 the quantitation trace).
    void SetTraceType(int trace) { m_nTraceType = trace; }
    int GetTraceType() const { return m_nTraceType; }
    // Keeps what the graph draws (the trace's arrays shared, not copied), so
    // the set may be freed afterwards; null clears the graph.
    void SetChromatogram(const CQuanChromatogram* chromatogram);
    int GetSampleID() const { return m_nSampleID; }
    int GetCompoundID() const { return m_nCompoundID; }

private:
    int m_nTraceType = 0;
    int m_nSampleID = 0;
    int m_nCompoundID = 0;
};

class CQuanChromatogramCtrl : public CGraphCtrl {
public:
    // Fonts for dc's resolution: SetPrintFonts(dc, 8, 6) gives 8 pt headers
    // and axis titles with 6 pt tick labels and annotations; the one
    // argument form keeps the library's sizes (or the last ones given).
    BOOL SetPrintFonts(CDC* dc) override;
    BOOL SetPrintFonts(CDC* dc, int titlePoints, int scalePoints);

    // A confirmatory trace's ratio is taken against the quantitation trace
    // of the same sample and compound when the control holds both.
    void OnPrint(CDC* dc, CPrintInfo* info) override;

private:
    int m_nTitleTenths = 75;
    int m_nHeaderTenths = 80;
    int m_nScaleTenths = 70;
};
