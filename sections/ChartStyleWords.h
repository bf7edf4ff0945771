// The words a chart section hands its graphs, built from the report
// format's settings: the chromatogram display style and annotation bits of
// the Compound, Sample and Sample Template sections (one set of keys each,
// by prefix) and the PICS section's spectrum style bits, with the other
// per-graph settings of the same keys. The chromatogram bits are the
// graph's own (host/graph/ChromatogramStyle.h).
#pragma once

class CReportFormat;

namespace qr::sections {

// The PICS section's spectrum style bits, which are not the chromatogram's.
namespace pics_style {
inline constexpr int kGraphHeader = 0x01;
inline constexpr int kProcessDesc = 0x02;
inline constexpr int kSampleData = 0x04;
} // namespace pics_style

// Whose chromatogram keys: ReportCompounds…, ReportSamples… or
// ReportSampleTemplate….
enum class ChroKeys { Compounds, Samples, SampleTemplate };

// What a chromatogram graph takes from the format, in one place so that no
// section picks its keys by hand.
struct ChromatogramLook {
    int style = 0;
    int annotation = 0;
    int annotationDP = 0;
    int baselinePercent = 0;
    bool fillTrace = false;
    bool zeroLevel = false;
    bool peakEndMarkers = false;
    bool fillPeaks = false;
};

// The …ChroStyle…, …ChroNormalize… and …ChroAnnotation… settings of keys.
// The Sample Template keys have no S/N or symmetry annotation.
ChromatogramLook ChromatogramLookOf(const CReportFormat& format, ChroKeys keys);
// The PICS section's two graphs: only the PICS spectrum shows the header.
enum class PicsGraph { Reference, Pics };

// The display style bits of the ReportPICSSpectrumStyle… settings.
int PicsStyleWord(const CReportFormat& format, PicsGraph graph);

} // namespace qr::sections
