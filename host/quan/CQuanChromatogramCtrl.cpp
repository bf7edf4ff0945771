/*
 * Gives the chart's graphs their chromatograms and readies them for printing. SetChromatogram
 * shares the trace arrays, finds a peak over the integration window and overwrites its figures
 * with those of the first stored peak record, if there is one. OnPrint then links the graphs: a
 * confirmatory trace gets the measured area of its quantitation trace, so trace types and
 * chromatograms have to be set before printing. Print font sizes are kept in tenths of a point
 * between calls.
 */
#include "host/quan/CQuanChromatogramCtrl.h"

#include <algorithm>

void CQuanChromatogramGraph::SetChromatogram(const CQuanChromatogram* chromatogram) {
    if (!chromatogram) {
        m_nSampleID = 0;
        m_nCompoundID = 0;
        SetChromatogramData(std::vector<double>{}, {}, {});
        return;
    }
    m_nSampleID = chromatogram->GetSampleID();
    m_nCompoundID = chromatogram->GetCompoundID();
    CChromatogramData data;
    data.SetCompoundName(chromatogram->GetCompoundName());
    data.SetTraceDescription(chromatogram->GetTraceDescription());
    data.SetSampleName(chromatogram->GetSampleName());
    data.SetSampleDescription(chromatogram->GetSampleDescription());
    // The graph shares the chromatogram's arrays, so the trace is read once
    // here, whatever its length; the peak then needs no check of its own
    // that the times ascend.
    SetChromatogramData(chromatogram->SharedTimes(), chromatogram->SharedIntensities(), {});
    double start = 0;
    double end = 0;
    chromatogram->GetIntegrationRange(start, end);
    const auto& times = chromatogram->Times();
    const auto& intensities = chromatogram->Intensities();
    // IsAscending answers for the arrays handed over above, so SetChromatogramData has to run
    // first. Arrays of unequal length take the general search even when the times ascend.
    auto peak = IsAscending() && times.size() == intensities.size()
                    ? CChromatogramData::PeakOnAscendingTrace(times, intensities, start, end)
                    : CChromatogramData::PeakOnTrace(times, intensities, start, end);
    if (peak) {
        if (!chromatogram->GetPeaks().empty()) {
            const CPeakData& record = chromatogram->GetPeaks().front();
            peak->rt = record.GetFoundRT();
            peak->area = record.GetArea();
            peak->height = record.GetHeight();
            peak->concentration = record.GetAnalConc();
        }
        data.AddPeak(*peak);
    }
    SetData(std::move(data));
}

BOOL CQuanChromatogramCtrl::SetPrintFonts(CDC* dc) {
    return makePrintFonts(dc, m_nScaleTenths, m_nTitleTenths, m_nHeaderTenths);
}

BOOL CQuanChromatogramCtrl::SetPrintFonts(CDC* dc, int titlePoints, int scalePoints) {
    // Sizes are held to 4 to 24 points and stored in tenths: 8 becomes 80, 30 becomes 240. The
    // headers follow the title size.
    m_nTitleTenths = std::clamp(titlePoints, 4, 24) * 10;
    m_nHeaderTenths = m_nTitleTenths;
    m_nScaleTenths = std::clamp(scalePoints, 4, 24) * 10;
    return SetPrintFonts(dc);
}

void CQuanChromatogramCtrl::OnPrint(CDC* dc, CPrintInfo* info) {
    std::vector<CQuanChromatogramGraph*> graphs;
    for (int i = 0; i < GetGraphCount(); ++i) {
        if (auto* g = dynamic_cast<CQuanChromatogramGraph*>(GetGraph(i))) {
            graphs.push_back(g);
        }
    }
    for (CQuanChromatogramGraph* g : graphs) {
        double reference = 0;
        // A quantitation trace, or a confirmatory one without a valid match, gets 0, which also
        // clears the reference of an earlier print.
        if (g->GetTraceType() > 0) {
            for (const CQuanChromatogramGraph* q : graphs) {
                if (q->GetTraceType() == 0 && q->GetSampleID() == g->GetSampleID() &&
                    q->GetCompoundID() == g->GetCompoundID() && !q->GetMeasures().empty() &&
                    q->GetMeasures().front().valid) {
                    reference = q->GetMeasures().front().area;
                    break;
                }
            }
        }
        g->SetRatioReference(reference);
    }
    CGraphCtrl::OnPrint(dc, info);
}
