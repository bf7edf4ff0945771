// What a chromatogram graph draws besides its trace: the integrated peaks
// (window, baseline, the values the dataset reports for them), the texts of
// its header lines, and the measures read off the trace for a peak (apex,
// height and area above the baseline, signal to noise, symmetry, how each
// end meets the trace).
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <optional>
#include <vector>

namespace qr::graph {

struct ChromatogramPeak {
    double start = 0; // integration window, minutes
    double end = 0;
    double baselineStart = 0; // baseline intensity at the window's ends
    double baselineEnd = 0;
    // The dataset's values for the peak, when it has a record of it.
    std::optional<double> rt;
    std::optional<double> area;
    std::optional<double> height;
    std::optional<double> concentration;

    // The integration baseline: a straight line across the window.
    double BaselineAt(double time) const;
};

struct PeakMeasures {
    bool valid = false; // the window holds at least two points of the trace
    double apexTime = 0;
    double apexIntensity = 0;
    double height = 0; // apex above the baseline
    double area = 0;   // above the baseline, intensity × minutes
    std::optional<double> signalToNoise;
    std::optional<double> symmetry;
    CString flags; // start and end: B on the baseline, V in a valley
};

} // namespace qr::graph

class CChromatogramData : public CObject {
public:
    void SetCompoundName(const CString& name) { m_strCompound = name; }
    const CString& GetCompoundName() const { return m_strCompound; }
    void SetTraceDescription(const CString& text) { m_strTrace = text; }
    const CString& GetTraceDescription() const { return m_strTrace; }
    void SetSampleName(const CString& name) { m_strSample = name; }
    const CString& GetSampleName() const { return m_strSample; }
    void SetSampleDescription(const CString& text) { m_strSampleDescription = text; }
    const CString& GetSampleDescription() const { return m_strSampleDescription; }

    void AddPeak(const qr::graph::ChromatogramPeak& peak) { m_peaks.push_back(peak); }
    const std::vector<qr::graph::ChromatogramPeak>& GetPeaks() const { return m_peaks; }
    void Clear();

    // A peak over the window whose baseline joins the trace at the window's
    // ends; the window is clamped to the trace. Nothing for an empty or
    // reversed window, a trace of fewer than two points or one whose times
    // do not ascend.
    static std::optional<qr::graph::ChromatogramPeak> PeakOnTrace(const std::vector<double>& x,
                                                                  const std::vector<double>& y,
                                                                  double start, double end);
    // The same for times known to ascend (a summarised trace's), without
    // looking at them again.
    static std::optional<qr::graph::ChromatogramPeak>
    PeakOnAscendingTrace(const std::vector<double>& x, const std::vector<double>& y, double start,
                         double end);

    // The trace's shape over the peak's window (its times ascending). Noise is the RMS of the
    // point-to-point differences beside the window (up to ten window widths
    // before and after it) over √2, so a drifting baseline does not count as
    // noise; S/N is the height over it. Symmetry
    // is the tailing factor at 5 % of the height, (a + b) / 2a with a and b
    // the front and back half widths. An end is a valley when, within half
    // the window's width beyond it, the trace climbs more than 10 % of the
    // height above the baseline's end.
    // Without `noise` the S/N is left out, for SignalToNoise to give when
    // it is asked for: the noise is read from much of the trace.
    static qr::graph::PeakMeasures Measure(const std::vector<double>& x,
                                           const std::vector<double>& y,
                                           const qr::graph::ChromatogramPeak& peak,
                                           bool noise = true);
    static std::optional<double> SignalToNoise(const std::vector<double>& x,
                                               const std::vector<double>& y,
                                               const qr::graph::ChromatogramPeak& peak,
                                               double height);

private:
    CString m_strCompound;
    CString m_strTrace;
    CString m_strSample;
    CString m_strSampleDescription;
    std::vector<qr::graph::ChromatogramPeak> m_peaks;
};
