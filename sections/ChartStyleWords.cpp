/*
 * Builds the style and annotation words a graph takes by reading format settings through pointers
 * to members. The caller's choice of keys selects one of three constant tables, and one shared
 * body reads the format through it, so the chromatogram sections differ in data and not in code.
 * The PICS words need no table and are put together straight from their settings. No state is kept
 * between calls: a result depends on the format and the choice passed in.
 */
#include "sections/ChartStyleWords.h"

#include "format/CReportFormat.h"
#include "host/graph/ChromatogramStyle.h"

namespace qr::sections {

namespace {

namespace chro = qr::graph::chro;

using Flag = bool CReportFormat::*;
using Number = int CReportFormat::*;

// One prefix's keys; a key the prefix lacks is null.
struct Keys {
    // The tables below fill these members by position. Moving or adding a member means changing
    // all three tables in the same way, and two swapped flags still compile because they have the
    // same type.
    Flag graphHeader;
    Flag processDesc;
    Flag sampleData;
    Flag origPeakBaselines;
    // The number keys are read without a null check, so a table must set baseZero, basePercent and
    // peakDP.
    Number baseZero;
    Number basePercent;
    // This flag and fillPeaks, peakEndMarkers and zeroLevel become plain bools of the look and not
    // bits of a word. They are also read without a null check, unlike the flags that go through
    // bit().
    Flag fillTrace;
    Flag fillPeaks;
    Flag peakEndMarkers;
    Flag zeroLevel;
    Flag peakTopTime;
    Flag responseArea;
    Flag responseHeight;
    Flag detectionFlags;
    Flag compound;
    Flag ratio;
    Flag concentration;
    Flag responseAreaScientific;
    Flag sn;
    Flag symmetry;
    Number peakDP;
};

// Also the table used for a key choice that the switch in keysOf does not name.
constexpr Keys kCompounds{
    &CReportFormat::m_bReportCompoundsChroStyleGraphHeader,
    &CReportFormat::m_bReportCompoundsChroStyleProcessDesc,
    &CReportFormat::m_bReportCompoundsChroStyleSampleData,
    &CReportFormat::m_bReportCompoundsChroStyleOrigPeakBaselines,
    &CReportFormat::m_nReportCompoundsChroNormalizeBaseZero,
    &CReportFormat::m_nReportCompoundsChroNormalizeBasePercent,
    &CReportFormat::m_bReportCompoundsChroStyleFillTrace,
    &CReportFormat::m_bReportCompoundsChroStyleFillPeaks,
    &CReportFormat::m_bReportCompoundsChroStylePeakEndMarkers,
    &CReportFormat::m_bReportCompoundsChroStyleZeroLevel,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakTopTime,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseArea,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseHeight,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakDetectionFlags,
    &CReportFormat::m_bReportCompoundsChroAnnotationCompound,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakRatio,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakConcentration,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseAreaScientific,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakSN,
    &CReportFormat::m_bReportCompoundsChroAnnotationPeakSymmetry,
    &CReportFormat::m_nReportCompoundsChroAnnotationPeakDP,
};

// Same order as the Compounds table, entry by entry; only the prefix of the settings differs.
constexpr Keys kSamples{
    &CReportFormat::m_bReportSamplesChroStyleGraphHeader,
    &CReportFormat::m_bReportSamplesChroStyleProcessDesc,
    &CReportFormat::m_bReportSamplesChroStyleSampleData,
    &CReportFormat::m_bReportSamplesChroStyleOrigPeakBaselines,
    &CReportFormat::m_nReportSamplesChroNormalizeBaseZero,
    &CReportFormat::m_nReportSamplesChroNormalizeBasePercent,
    &CReportFormat::m_bReportSamplesChroStyleFillTrace,
    &CReportFormat::m_bReportSamplesChroStyleFillPeaks,
    &CReportFormat::m_bReportSamplesChroStylePeakEndMarkers,
    &CReportFormat::m_bReportSamplesChroStyleZeroLevel,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakTopTime,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseArea,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseHeight,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakDetectionFlags,
    &CReportFormat::m_bReportSamplesChroAnnotationCompound,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakRatio,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakConcentration,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseAreaScientific,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakSN,
    &CReportFormat::m_bReportSamplesChroAnnotationPeakSymmetry,
    &CReportFormat::m_nReportSamplesChroAnnotationPeakDP,
};

// The two null entries stand in the places of sn and symmetry, which this prefix lacks. They
// cannot be left out: peakDP comes after them, and being a pointer to an int member it would not
// fit a flag's place.
constexpr Keys kSampleTemplate{
    &CReportFormat::m_bReportSampleTemplateChroStyleGraphHeader,
    &CReportFormat::m_bReportSampleTemplateChroStyleProcessDesc,
    &CReportFormat::m_bReportSampleTemplateChroStyleSampleData,
    &CReportFormat::m_bReportSampleTemplateChroStyleOrigPeakBaselines,
    &CReportFormat::m_nReportSampleTemplateChroNormalizeBaseZero,
    &CReportFormat::m_nReportSampleTemplateChroNormalizeBasePercent,
    &CReportFormat::m_bReportSampleTemplateChroStyleFillTrace,
    &CReportFormat::m_bReportSampleTemplateChroStyleFillPeaks,
    &CReportFormat::m_bReportSampleTemplateChroStylePeakEndMarkers,
    &CReportFormat::m_bReportSampleTemplateChroStyleZeroLevel,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakTopTime,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseArea,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseHeight,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakDetectionFlags,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationCompound,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakRatio,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakConcentration,
    &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseAreaScientific,
    nullptr,
    nullptr,
    &CReportFormat::m_nReportSampleTemplateChroAnnotationPeakDP,
};

// Returns a reference to one of the constant tables, which live as long as the program, so the
// caller may hold it without a copy.
const Keys& keysOf(ChroKeys keys) {
    switch (keys) {
    case ChroKeys::Samples:
        return kSamples;
    case ChroKeys::SampleTemplate:
        return kSampleTemplate;
    // Leaves the switch for the return below it, which also gives a value outside the enumeration
    // a valid table.
    case ChroKeys::Compounds:
        break;
    }
    return kCompounds;
}

// The null test comes first and stops the evaluation, so a key the prefix lacks is never
// dereferenced and counts as a setting that is off. The result is value or 0, ready to be joined
// with others by OR.
int bit(const CReportFormat& format, Flag flag, unsigned value) {
    return flag && format.*flag ? static_cast<int>(value) : 0;
}

// The setting is a choice between modes and not a switch, so at most one of the three bits
// results: 1 gives kStyleBaseZero1 alone, while 3 or -1 gives no bit.
int baseZeroBit(int baseZero) {
    switch (baseZero) {
    case 0:
        return static_cast<int>(chro::kStyleBaseZero0);
    case 1:
        return static_cast<int>(chro::kStyleBaseZero1);
    case 2:
        return static_cast<int>(chro::kStyleBaseZero2);
    default:
        return 0;
    }
}

} // namespace

ChromatogramLook ChromatogramLookOf(const CReportFormat& format, ChroKeys which) {
    const Keys& keys = keysOf(which);
    ChromatogramLook look;
    // Each term is its own bit or 0, so the order of the terms does not matter. The base zero term
    // comes from a number and therefore has its own function.
    look.style = bit(format, keys.graphHeader, chro::kStyleGraphHeader) |
                 bit(format, keys.processDesc, chro::kStyleProcessDesc) |
                 baseZeroBit(format.*keys.baseZero) |
                 bit(format, keys.origPeakBaselines, chro::kStyleOrigPeakBaselines) |
                 bit(format, keys.sampleData, chro::kStyleSampleData);
    // For the Sample Template keys the last two terms are 0 whatever the format holds, since their
    // entries are null.
    look.annotation =
        bit(format, keys.peakTopTime, chro::kAnnotationPeakTopTime) |
        bit(format, keys.responseArea, chro::kAnnotationResponseArea) |
        bit(format, keys.responseHeight, chro::kAnnotationResponseHeight) |
        bit(format, keys.detectionFlags, chro::kAnnotationDetectionFlags) |
        bit(format, keys.compound, chro::kAnnotationCompound) |
        bit(format, keys.ratio, chro::kAnnotationRatio) |
        bit(format, keys.concentration, chro::kAnnotationConcentration) |
        bit(format, keys.responseAreaScientific, chro::kAnnotationResponseAreaScientific) |
        bit(format, keys.sn, chro::kAnnotationSN) |
        bit(format, keys.symmetry, chro::kAnnotationSymmetry);
    // From here on the settings are copied as they are, with no range check on the two numbers.
    look.annotationDP = format.*keys.peakDP;
    look.baselinePercent = format.*keys.basePercent;
    look.fillTrace = format.*keys.fillTrace;
    look.zeroLevel = format.*keys.zeroLevel;
    look.peakEndMarkers = format.*keys.peakEndMarkers;
    look.fillPeaks = format.*keys.fillPeaks;
    return look;
}

// Both graphs read the same settings and differ in the header bit alone. With all three settings
// on, the PICS graph gets 0x01 | 0x02 | 0x04 = 0x07 and the reference graph 0x06.
int PicsStyleWord(const CReportFormat& format, PicsGraph graph) {
    const int header = graph == PicsGraph::Pics
                           ? bit(format, &CReportFormat::m_bReportPICSSpectrumStyleGraphHeader,
                                 pics_style::kGraphHeader)
                           : 0;
    return header |
           bit(format, &CReportFormat::m_bReportPICSSpectrumStyleProcessDesc,
               pics_style::kProcessDesc) |
           bit(format, &CReportFormat::m_bReportPICSSpectrumStyleSampleData,
               pics_style::kSampleData);
}

} // namespace qr::sections
