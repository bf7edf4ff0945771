// The bits of a chromatogram graph's display style and annotation words, as
// the report format's chromatogram settings are packed into them. Sections
// build the words from these names; the graph reads them back.
// docs/charts.md says what each one draws.
#pragma once

namespace qr::graph::chro {

// SetDisplayStyle
inline constexpr unsigned kStyleGraphHeader = 0x01;
inline constexpr unsigned kStyleProcessDesc = 0x02;
inline constexpr unsigned kStyleBaseZero0 = 0x04; // intensity axis from zero
inline constexpr unsigned kStyleBaseZero1 = 0x08; // from the lowest point shown
inline constexpr unsigned kStyleBaseZero2 = 0x10; // from the baseline percent of the highest
inline constexpr unsigned kStyleOrigPeakBaselines = 0x20;
inline constexpr unsigned kStyleSampleData = 0x40;

// SetAnnotation
inline constexpr unsigned kAnnotationPeakTopTime = 0x001;
inline constexpr unsigned kAnnotationResponseArea = 0x002;
inline constexpr unsigned kAnnotationResponseHeight = 0x004;
inline constexpr unsigned kAnnotationDetectionFlags = 0x008;
inline constexpr unsigned kAnnotationCompound = 0x010;
inline constexpr unsigned kAnnotationRatio = 0x020;
inline constexpr unsigned kAnnotationConcentration = 0x040;
inline constexpr unsigned kAnnotationResponseAreaScientific = 0x080;
inline constexpr unsigned kAnnotationSN = 0x100;
inline constexpr unsigned kAnnotationSymmetry = 0x200;

} // namespace qr::graph::chro
