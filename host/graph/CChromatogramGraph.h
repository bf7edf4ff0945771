// A chromatogram as a lab reads it: the trace (line, or solid down to zero),
// each integrated peak filled between its baseline and the trace, the
// peak-end markers and original baselines, the zero level, the peaks'
// annotations placed clear of each other and of the trace, and header lines
// naming the compound and trace, the sample and how the peak was integrated.
// Time runs along the horizontal axis in minutes; intensity is written in
// engineering notation. The style and annotation words take the bits of
// host/graph/ChromatogramStyle.h; docs/charts.md shows what each draws.
#pragma once

#include "host/graph/BlockExtremes.h"
#include "host/graph/CChromatogramData.h"
#include "host/graph/CPeakGraph.h"

#include <vector>

class CChromatogramGraph : public CPeakGraph {
public:
    CChromatogramGraph();

    // The trace and what is drawn with it; the peaks are measured on it.
    void SetChromatogramData(std::vector<double> times, std::vector<double> intensities,
                             CChromatogramData data);
    // The same reading arrays it shares with their owner (a chromatogram).
    void SetChromatogramData(qr::graph::SharedValues times, qr::graph::SharedValues intensities,
                             CChromatogramData data);
    // New peaks and texts for the trace already set; the peaks are measured on it.
    void SetData(CChromatogramData data);
    // Whether every time is finite and none before the one ahead of it:
    // only then are peaks measured and filled.
    bool IsAscending() const { return m_bAscending; }
    const CChromatogramData& GetData() const { return m_data; }
    // One per peak of the data, in its order.
    const std::vector<qr::graph::PeakMeasures>& GetMeasures() const;

    void SetShowBaselineTags(bool show) { m_bBaselineTags = show; }
    bool GetShowBaselineTags() const { return m_bBaselineTags; }
    void SetShowFilledPeaks(bool show) { m_bFilledPeaks = show; }
    bool GetShowFilledPeaks() const { return m_bFilledPeaks; }
    // Style bits (qr::graph::chro::kStyle...); the base-zero bits choose
    // where the intensity axis starts.
    void SetDisplayStyle(unsigned style);
    unsigned GetDisplayStyle() const { return m_nStyle; }
    // With kStyleBaseZero2, the axis starts at this percentage (0 to 99) of
    // the highest intensity shown.
    void SetBaselinePercent(int percent);
    int GetBaselinePercent() const { return m_nBaselinePercent; }
    void SetAnnotation(unsigned annotation) { m_nAnnotation = annotation; }
    unsigned GetAnnotation() const { return m_nAnnotation; }
    // Decimal places of the annotations' fixed-point values (0 to 6).
    void SetAnnotationDP(int places);
    int GetAnnotationDP() const { return m_nDP; }
    // The area a confirmatory trace's ratio is taken against (the
    // quantitation trace's peak); 0 or less leaves the ratio out.
    void SetRatioReference(double area) { m_dRatioReference = area; }

    // The annotation lines of peak `index`, in the order of the bits.
    std::vector<CString> AnnotationLines(size_t index) const;
    std::vector<CString> GetHeaderLines() const override;
    // As the trace graph's, read from the window alone when the times
    // ascend (as a chromatogram's do), so long traces range quickly.
    bool GetHorizontalExtent(qr::graph::Range& extent) const override;
    bool GetVerticalExtent(const qr::graph::Range& horizontal,
                           qr::graph::Range& extent) const override;

protected:
    void DrawData(const qr::graph::PrintContext& context,
                  const qr::graph::PlotFrame& frame) const override;
    void DrawDataLabels(const qr::graph::PrintContext& context,
                        const qr::graph::PlotFrame& frame) const override;

private:
    // The trace comes with its peaks (SetChromatogramData), which are
    // measured on it.
    using CPeakGraph::SetTrace;

    // Summarises the trace just set and measures the data's peaks on it.
    void OnTraceChanged() override;
    // The peaks' S/N, read off much of the trace, only once it is asked for.
    void measureNoise() const;
    void drawFilledPeaks(const qr::graph::PrintContext& context,
                         const qr::graph::PlotFrame& frame) const;
    void drawBaselines(const qr::graph::PrintContext& context,
                       const qr::graph::PlotFrame& frame) const;
    // Places each peak's block clear of tops (per plot column) and of taken,
    // which it extends.
    void drawAnnotations(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
                         const std::vector<LONG>& tops, std::vector<CRect>& taken) const;

    CChromatogramData m_data;
    mutable std::vector<qr::graph::PeakMeasures> m_measures;
    mutable bool m_bNoiseMeasured = false;
    qr::graph::BlockExtremes m_blocks; // of the trace, for its ranges and mapping
    bool m_bAscending = false;
    bool m_bBaselineTags = false;
    bool m_bFilledPeaks = false;
    unsigned m_nStyle = 0;
    int m_nBaselinePercent = 0;
    unsigned m_nAnnotation = 0;
    int m_nDP = 2;
    double m_dRatioReference = 0;
};
