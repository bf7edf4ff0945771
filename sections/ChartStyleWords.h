// The words a chart section hands its graphs, built from the report
// format's settings: the chromatogram display style and annotation bits of
// the Compound, Sample and Sample Template sections (one set of keys each,
// by prefix) and the PICS section's spectrum style bits, with the other
// per-graph settings of the same keys.
#pragma once

class CReportFormat;

namespace qr::sections {

// The chromatogram display style bits.
namespace chro_style {
inline constexpr int kGraphHeader = 0x01;
inline constexpr int kProcessDesc = 0x02;
inline constexpr int kBaseZero0 = 0x04;
inline constexpr int kBaseZero1 = 0x08;
inline constexpr int kBaseZero2 = 0x10;
inline constexpr int kOrigPeakBaselines = 0x20;
inline constexpr int kSampleData = 0x40;
} // namespace chro_style

// The chromatogram annotation bits.
namespace chro_annotation {
inline constexpr int kPeakTopTime = 0x001;
inline constexpr int kResponseArea = 0x002;
inline constexpr int kResponseHeight = 0x004;
inline constexpr int kDetectionFlags = 0x008;
inline constexpr int kCompound = 0x010;
inline constexpr int kRatio = 0x020;
inline constexpr int kConcentration = 0x040;
inline constexpr int kResponseAreaScientific = 0x080;
inline constexpr int kSN = 0x100;
inline constexpr int kSymmetry = 0x200;
} // namespace chro_annotation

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
