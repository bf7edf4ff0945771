// Integration of a chromatographic peak over its integration range: a
// straight baseline from the trace at the range's start to the trace at its
// end, the area between trace and baseline by the trapezoid rule, and the
// height of the apex above the baseline. Also the signal-to-noise ratio.
#pragma once

#include <optional>
#include <vector>

namespace qr::numerics {

struct PeakIntegration {
    double area = 0;          // intensity × time units of the trace
    double height = 0;        // apex above the baseline
    double apexTime = 0;      // time of the apex
    double baselineStart = 0; // baseline at the range's start
    double baselineEnd = 0;   // baseline at the range's end
};

// Times must increase. The range is clipped to the trace and its ends are
// interpolated; absent when nothing of the range lies on the trace or the
// sizes differ.
std::optional<PeakIntegration> IntegratePeak(const std::vector<double>& times,
                                             const std::vector<double>& intensities,
                                             double startTime, double endTime);

// The trace's intensity at a time, linearly interpolated (clamped at the ends).
double InterpolateIntensity(const std::vector<double>& times,
                            const std::vector<double>& intensities, double time);

// The noise of a trace: the sample SD of its intensities between
// noiseStart and noiseEnd, a stretch without peaks. Absent when it is 0 or
// fewer than two samples lie in the stretch.
std::optional<double> NoiseOf(const std::vector<double>& times,
                              const std::vector<double>& intensities, double noiseStart,
                              double noiseEnd);

// Height over the noise (NoiseOf); absent where the noise is.
std::optional<double> SignalToNoise(double height, const std::vector<double>& times,
                                    const std::vector<double>& intensities, double noiseStart,
                                    double noiseEnd);

} // namespace qr::numerics
