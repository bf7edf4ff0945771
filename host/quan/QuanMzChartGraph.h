// A spectrum of the dataset in a chart: the compound's reference spectrum
// or the spectrum found for a sample's peak (PICS). The graph owns the
// CQuanSpectrum it is given and deletes it with itself, so a section hands
// each spectrum from CQuanSpectrum::Create() to one graph, inserts the
// graph into a CQuanSpectrumCtrl, and RemoveAllGraphs(true) frees both.
//
//     auto* graph = new CQuanSpectrumGraph;
//     graph->SetTitle("PICS");
//     graph->AddData(spectrum->IsContinuum() > 0 ? 2 : 1);
//     graph->SetSolid(1);
//     graph->SetSpectrum(spectrum);          // owned from here on
//     graph->SetAnnotationDP(dp);
//     graph->SetDisplayStyle(CSpectrumGraph::StyleGraphHeader | CSpectrumGraph::StyleProcessDesc);
//     ctrl.InsertGraph(graph);
#pragma once

#include "host/dataset/DatasetRecords.h"
#include "host/graph/MzChartGraph.h"

#include <memory>

class CQuanSpectrumGraph : public CSpectrumGraph {
public:
    CQuanSpectrumGraph();
    ~CQuanSpectrumGraph() override;

    // Takes ownership (a spectrum held before is deleted) and shows its
    // points in the data set AddData started, or, without one, in a data
    // set of the spectrum's own kind. Null clears the points.
    void SetSpectrum(CQuanSpectrum* spectrum);
    const CQuanSpectrum* GetSpectrum() const { return m_spectrum.get(); }

    // The peak's forward and reverse fit, written after the title in the
    // header line.
    void SetFitValues(double forward, double reverse);

protected:
    // "PICS: forward fit 88, reverse fit 92" once fit values are given.
    CString headerTitle() const override;
    // The spectrum's caption.
    CString sampleText() const override;

private:
    std::unique_ptr<CQuanSpectrum> m_spectrum;
    bool m_bHasFit = false;
    double m_dForward = 0;
    double m_dReverse = 0;
};
