/*
 * Keeps a graph's plotted points and header text in step with the spectrum it owns. SetSpectrum
 * replaces the object and passes its masses and intensities to the base graph, while the text
 * overrides read the title, fit values and spectrum at each call.
 */
#include "host/quan/QuanMzChartGraph.h"

CQuanSpectrumGraph::CQuanSpectrumGraph() = default;

CQuanSpectrumGraph::~CQuanSpectrumGraph() = default;

void CQuanSpectrumGraph::SetSpectrum(CQuanSpectrum* spectrum) {
    // Handing over the spectrum already held must not delete it.
    if (spectrum != m_spectrum.get()) {
        // A pointer fetched earlier with GetSpectrum dangles once this deletes the old spectrum.
        m_spectrum.reset(spectrum);
    }
    if (!spectrum) {
        SetSpectrumData({}, {});
        return;
    }
    if (!HasDataSet()) {
        AddData(spectrum->IsContinuum() > 0 ? CSpectrumData::Continuum : CSpectrumData::Stick);
    }
    SetSpectrumData(spectrum->Masses(), spectrum->Intensities());
}

void CQuanSpectrumGraph::SetFitValues(double forward, double reverse) {
    m_bHasFit = true;
    m_dForward = forward;
    m_dReverse = reverse;
}

CString CQuanSpectrumGraph::headerTitle() const {
    CString line = GetTitle();
    if (m_bHasFit) {
        line.AppendFormat("%sforward fit %.0f, reverse fit %.0f", line.IsEmpty() ? "" : ": ",
                          m_dForward, m_dReverse);
    }
    return line;
}

CString CQuanSpectrumGraph::sampleText() const {
    return m_spectrum ? m_spectrum->GetTitle() : CString();
}
