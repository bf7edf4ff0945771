/*
 * Loads, saves and checks a report format, driven by one table, the layout. Each layout item ties
 * an INI section and key to a class member and its defaults; the constructor, the loader and the
 * saver walk that table and act on the item's kind, so they cannot disagree about a key. Reading
 * from a file also compares its section and key names with those a fresh format writes, and either
 * refuses the file or collects problems in m_fileProblems. A section name is the caller's prefix
 * plus the layout's section, which lets one file hold several formats.
 */
#include "format/CReportFormat.h"

#include "format/DefaultColumns.h"
#include "format/SectionType.h"
#include "host/controls/CMemIniFile.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

using qr::format::FormatItem;
using qr::format::ItemKind;
using qr::format::SectionMaskBitNumber;
using qr::format::ValueType;

// longSetting puts a pointer to a LONG member into the slot for int members, and loading and
// saving reach the value through it. If LONG were another type, such as a 64-bit long, the two
// pointer types would not match; the build then stops here with a clear reason instead of at each
// table entry.
static_assert(std::is_same_v<LONG, int>, "long settings share the int member table");

// The key texts. Five constants differ from their text on purpose: the file
// holds ReportSummaryTotalsOrient, ReporStatsCompoundColumnSortAscending,
// ReporMatrixSolventColumnSortAscending, ReporMatrixMatrixColumnSortAscending
// and ReportOverviewFailedAdvice exactly so, for existing files.
char const* const CReportFormat::m_szReportPageNumbers = "ReportPageNumbers";
// These pointers are set from string literals, which is constant initialisation: they hold their
// values before any code runs, so buildLayout can use them even when a static object in another
// source file creates a format during start-up. The enable flag and the text it governs are
// separate items, so the text is loaded and saved also while the flag is off.
char const* const CReportFormat::m_szReportHeaderEnable = "ReportHeaderEnable";
char const* const CReportFormat::m_szReportHeader = "ReportHeader";
char const* const CReportFormat::m_szReportFooterEnable = "ReportFooterEnable";
char const* const CReportFormat::m_szReportFooter = "ReportFooter";
// Only the switch is stored under this key. The order itself has its own section,
// "(General)(HeadingOrder)", and is loaded and saved whatever the switch says, so turning it off
// does not lose the order.
char const* const CReportFormat::m_szReportUseHeadingOrder = "ReportUseHeadingOrder";
// Hard copy and soft copy are two independent flags and not one choice. A new format starts with
// hard copy on and soft copy off, but a file may set both or neither, and loading does not correct
// that.
char const* const CReportFormat::m_szReportGeneralHardCopyEnable = "ReportGeneralHardCopyEnable";
char const* const CReportFormat::m_szReportGeneralSoftCopyEnable = "ReportGeneralSoftCopyEnable";
char const* const CReportFormat::m_szReportGeneralIndividualNumbering =
    "ReportGeneralIndividualNumbering";
char const* const CReportFormat::m_szReportGeneralDontPrint = "ReportGeneralDontPrint";
// The value is a bit mask held in an int, not a yes or no. The default 65535 has the lowest
// sixteen bits set, so a new format, or a file without the key, selects all the tables that test a
// bit. A stored 5 is 4 + 1 and selects just the tables that test 1 or 4.
char const* const CReportFormat::m_szReportPrintRowNumberColumn = "ReportPrintRowNumberColumn";
// This key and the two after it belong to the sample chromatograms, yet the layout places them in
// "(General)". Written under "(Samples)" they would not be read, and the section check would
// report them as unknown there, so keep the place when moving entries about.
char const* const CReportFormat::m_szReportSamplesMatchedPeaks = "ReportSamplesMatchedPeaks";
char const* const CReportFormat::m_szReportSamplesGroups = "ReportSamplesGroups";
char const* const CReportFormat::m_szReportSamplesTraces = "ReportSamplesTraces";
// The four margins are whole hundredths of an inch, so 50 means half an inch. They start at 0, and
// loading takes the stored number as it is, without a range check.
char const* const CReportFormat::m_szReportLeftMargin = "ReportLeftMargin";
char const* const CReportFormat::m_szReportRightMargin = "ReportRightMargin";
char const* const CReportFormat::m_szReportTopMargin = "ReportTopMargin";
char const* const CReportFormat::m_szReportBottomMargin = "ReportBottomMargin";
// A key that switches a whole section on has no bool member of its own. It is a SectionFlag item:
// the file holds it as a bool like the others, while in memory it is one bit of m_dwSectionMask.
// The same holds for the keys of the other sections, such as ReportTotals and ReportAudit.
char const* const CReportFormat::m_szReportSummaryByCompound = "ReportSummaryByCompound";
char const* const CReportFormat::m_szReportSummaryByCompoundOrient =
    "ReportSummaryByCompoundOrient";
char const* const CReportFormat::m_szReportCompoundInfoEnable = "ReportCompoundInfoEnable";
char const* const CReportFormat::m_szReportCompoundPerPage = "ReportCompoundPerPage";
char const* const CReportFormat::m_szReportCompoundAllowSplit = "ReportCompoundAllowSplit";
// The sort column is a number and its direction a separate flag. The column starts at -1, which
// stands for no sort column, and the direction is stored even then, so choosing a column later
// uses the direction kept beside it.
char const* const CReportFormat::m_szReportCompoundColumnSortColumn =
    "ReportCompoundColumnSortColumn";
char const* const CReportFormat::m_szReportCompoundColumnSortAscending =
    "ReportCompoundColumnSortAscending";
char const* const CReportFormat::m_szReportCompoundPlotEnable = "ReportCompoundPlotEnable";
// The fit flag and the fixed size are stored side by side, so a size set by the user survives
// while the fit flag is on. The fixed size starts at 360 by 240 screen pixels here and in the
// Calibration and PICS sections, and at 240 by 168 in the Samples and Compounds sections.
char const* const CReportFormat::m_szReportCompoundFitWidth = "ReportCompoundFitWidth";
char const* const CReportFormat::m_szReportCompoundWidth = "ReportCompoundWidth";
char const* const CReportFormat::m_szReportCompoundFitHeight = "ReportCompoundFitHeight";
char const* const CReportFormat::m_szReportCompoundHeight = "ReportCompoundHeight";
char const* const CReportFormat::m_szReportSummaryBySample = "ReportSummaryBySample";
char const* const CReportFormat::m_szReportSummaryBySampleOrient = "ReportSummaryBySampleOrient";
char const* const CReportFormat::m_szReportSampleHeadingNewLine = "ReportSampleHeadingNewLine";
char const* const CReportFormat::m_szReportSamplePerPage = "ReportSamplePerPage";
char const* const CReportFormat::m_szReportSampleAllowSplit = "ReportSampleAllowSplit";
char const* const CReportFormat::m_szReportSampleColumnSortColumn = "ReportSampleColumnSortColumn";
char const* const CReportFormat::m_szReportSampleColumnSortAscending =
    "ReportSampleColumnSortAscending";
char const* const CReportFormat::m_szReportTotals = "ReportTotals";
char const* const CReportFormat::m_szReportTotalsOrient = "ReportSummaryTotalsOrient";
char const* const CReportFormat::m_szReportTotalsHeadingNewLine = "ReportTotalsHeadingNewLine";
char const* const CReportFormat::m_szReportTotalsPerPage = "ReportTotalsPerPage";
char const* const CReportFormat::m_szReportTotalsAllowSplit = "ReportTotalsAllowSplit";
char const* const CReportFormat::m_szReportTotalsColumnSortColumn = "ReportTotalsColumnSortColumn";
char const* const CReportFormat::m_szReportTotalsColumnSortAscending =
    "ReportTotalsColumnSortAscending";
char const* const CReportFormat::m_szReportAudit = "ReportAudit";
char const* const CReportFormat::m_szReportAuditOrient = "ReportAuditOrient";
char const* const CReportFormat::m_szReportCalibration = "ReportCalibration";
char const* const CReportFormat::m_szReportCalibrationOrient = "ReportCalibrationOrient";
char const* const CReportFormat::m_szReportCalibrationHeader = "ReportCalibrationHeader";
char const* const CReportFormat::m_szReportCalibrationResiduals = "ReportCalibrationResiduals";
char const* const CReportFormat::m_szReportCalibrationResponseCurve =
    "ReportCalibrationResponseCurve";
char const* const CReportFormat::m_szReportCalibrationByPoints = "ReportCalibrationByPoints";
// One of three settings whose two defaults differ. A format created in memory starts with this
// off, but a file without the key loads as on. Saving writes the current value explicitly, so the
// difference matters only until a format has been saved once; making the two equal would change
// how files without the key load.
char const* const CReportFormat::m_szReportCalibrationShowQC = "ReportCalibrationShowQC";
char const* const CReportFormat::m_szReportCalibrationFitWidth = "ReportCalibrationFitWidth";
char const* const CReportFormat::m_szReportCalibrationWidth = "ReportCalibrationWidth";
char const* const CReportFormat::m_szReportCalibrationFitHeight = "ReportCalibrationFitHeight";
char const* const CReportFormat::m_szReportCalibrationHeight = "ReportCalibrationHeight";
char const* const CReportFormat::m_szReportSamples = "ReportSamples";
char const* const CReportFormat::m_szReportSamplesColumnSortColumn =
    "ReportSamplesColumnSortColumn";
char const* const CReportFormat::m_szReportSamplesColumnSortAscending =
    "ReportSamplesColumnSortAscending";
char const* const CReportFormat::m_szReportSamplesOrient = "ReportSamplesOrient";
char const* const CReportFormat::m_szReportSamplesHeadingNewLine = "ReportSamplesHeadingNewLine";
char const* const CReportFormat::m_szReportSamplesChroStyleGraphHeader =
    "ReportSamplesChroStyleGraphHeader";
char const* const CReportFormat::m_szReportSamplesChroStyleProcessDesc =
    "ReportSamplesChroStyleProcessDesc";
char const* const CReportFormat::m_szReportSamplesChroStyleSampleData =
    "ReportSamplesChroStyleSampleData";
char const* const CReportFormat::m_szReportSamplesChroStyleFillTrace =
    "ReportSamplesChroStyleFillTrace";
char const* const CReportFormat::m_szReportSamplesChroStyleFillPeaks =
    "ReportSamplesChroStyleFillPeaks";
// A new format has the markers on, but a file without this key loads with them off. The matching
// settings of the Compounds and SampleTemplate sections use on for both cases, so the three groups
// of chart settings are not copies of one another and should not be brought into line carelessly.
char const* const CReportFormat::m_szReportSamplesChroStylePeakEndMarkers =
    "ReportSamplesChroStylePeakEndMarkers";
char const* const CReportFormat::m_szReportSamplesChroStyleZeroLevel =
    "ReportSamplesChroStyleZeroLevel";
char const* const CReportFormat::m_szReportSamplesChroStyleOrigPeakBaselines =
    "ReportSamplesChroStyleOrigPeakBaselines";
// The two normalisation bases are whole numbers stored through int members and start at 0, unlike
// the axis link after them, which is a flag. Reading them as flags would lose any value other than
// 0 and 1.
char const* const CReportFormat::m_szReportSamplesChroNormalizeBaseZero =
    "ReportSamplesChroNormalizeBaseZero";
char const* const CReportFormat::m_szReportSamplesChroNormalizeBasePercent =
    "ReportSamplesChroNormalizeBasePercent";
char const* const CReportFormat::m_szReportSamplesChroNormalizeLinkVertAxes =
    "ReportSamplesChroNormalizeLinkVertAxes";
char const* const CReportFormat::m_szReportSamplesChroAnnotationCompound =
    "ReportSamplesChroAnnotationCompound";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakTopTime =
    "ReportSamplesChroAnnotationPeakTopTime";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakResponseArea =
    "ReportSamplesChroAnnotationPeakResponseArea";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakResponseAreaScientific =
    "ReportSamplesChroAnnotationPeakResponseAreaScientific";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakResponseHeight =
    "ReportSamplesChroAnnotationPeakResponseHeight";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakDetectionFlags =
    "ReportSamplesChroAnnotationPeakDetectionFlags";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakSN =
    "ReportSamplesChroAnnotationPeakSN";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakSymmetry =
    "ReportSamplesChroAnnotationPeakSymmetry";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakDP =
    "ReportSamplesChroAnnotationPeakDP";
// An integer choice and not a flag. It starts at 0, and 1 selects the integration range; loading
// keeps any other number as it stands, so the code that uses the setting has to cope with it.
char const* const CReportFormat::m_szReportSamplesChroDisplayRange =
    "ReportSamplesChroDisplayRange";
char const* const CReportFormat::m_szReportSamplesPerPage = "ReportSamplesPerPage";
char const* const CReportFormat::m_szReportSamplesAllowSplit = "ReportSamplesAllowSplit";
char const* const CReportFormat::m_szReportSamplesFitWidth = "ReportSamplesFitWidth";
char const* const CReportFormat::m_szReportSamplesWidth = "ReportSamplesWidth";
char const* const CReportFormat::m_szReportSamplesFitPage = "ReportSamplesFitPage";
char const* const CReportFormat::m_szReportSamplesFitHeight = "ReportSamplesFitHeight";
char const* const CReportFormat::m_szReportSamplesHeight = "ReportSamplesHeight";
// Only says whether the section's own compound list is used. The list is a separate item whose
// section name is built in two steps: "(Samples)(Compounds)" from the layout plus
// "(CompoundHeadingOrder)" from CCompoundOptions. It is loaded and saved whether this flag is on
// or off.
char const* const CReportFormat::m_szReportSamplesCompounds = "ReportSamplesCompounds";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakConcentration =
    "ReportSamplesChroAnnotationPeakConcentration";
char const* const CReportFormat::m_szReportSamplesChroAnnotationPeakRatio =
    "ReportSamplesChroAnnotationPeakRatio";
char const* const CReportFormat::m_szReportSamplesShowSummary = "ReportSamplesShowSummary";
char const* const CReportFormat::m_szReportSamplesStackConfirmatory =
    "ReportSamplesStackConfirmatory";
char const* const CReportFormat::m_szReportCompounds = "ReportCompounds";
char const* const CReportFormat::m_szReportCompoundsColumnSortColumn =
    "ReportCompoundsColumnSortColumn";
char const* const CReportFormat::m_szReportCompoundsColumnSortAscending =
    "ReportCompoundsColumnSortAscending";
char const* const CReportFormat::m_szReportCompoundsOrient = "ReportCompoundsOrient";
char const* const CReportFormat::m_szReportCompoundsHeadingNewLine =
    "ReportCompoundsHeadingNewLine";
char const* const CReportFormat::m_szReportCompoundsChroStyleGraphHeader =
    "ReportCompoundsChroStyleGraphHeader";
char const* const CReportFormat::m_szReportCompoundsChroStyleProcessDesc =
    "ReportCompoundsChroStyleProcessDesc";
char const* const CReportFormat::m_szReportCompoundsChroStyleSampleData =
    "ReportCompoundsChroStyleSampleData";
char const* const CReportFormat::m_szReportCompoundsChroStyleFillTrace =
    "ReportCompoundsChroStyleFillTrace";
char const* const CReportFormat::m_szReportCompoundsChroStyleFillPeaks =
    "ReportCompoundsChroStyleFillPeaks";
char const* const CReportFormat::m_szReportCompoundsChroStylePeakEndMarkers =
    "ReportCompoundsChroStylePeakEndMarkers";
char const* const CReportFormat::m_szReportCompoundsChroStyleZeroLevel =
    "ReportCompoundsChroStyleZeroLevel";
char const* const CReportFormat::m_szReportCompoundsChroStyleOrigPeakBaselines =
    "ReportCompoundsChroStyleOrigPeakBaselines";
char const* const CReportFormat::m_szReportCompoundsChroNormalizeBaseZero =
    "ReportCompoundsChroNormalizeBaseZero";
char const* const CReportFormat::m_szReportCompoundsChroNormalizeBasePercent =
    "ReportCompoundsChroNormalizeBasePercent";
char const* const CReportFormat::m_szReportCompoundsChroNormalizeLinkVertAxes =
    "ReportCompoundsChroNormalizeLinkVertAxes";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationCompound =
    "ReportCompoundsChroAnnotationCompound";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakTopTime =
    "ReportCompoundsChroAnnotationPeakTopTime";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakResponseArea =
    "ReportCompoundsChroAnnotationPeakResponseArea";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakResponseAreaScientific =
    "ReportCompoundsChroAnnotationPeakResponseAreaScientific";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakResponseHeight =
    "ReportCompoundsChroAnnotationPeakResponseHeight";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakDetectionFlags =
    "ReportCompoundsChroAnnotationPeakDetectionFlags";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakSN =
    "ReportCompoundsChroAnnotationPeakSN";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakSymmetry =
    "ReportCompoundsChroAnnotationPeakSymmetry";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakDP =
    "ReportCompoundsChroAnnotationPeakDP";
char const* const CReportFormat::m_szReportCompoundsChroDisplayRange =
    "ReportCompoundsChroDisplayRange";
char const* const CReportFormat::m_szReportCompoundsPerPage = "ReportCompoundsPerPage";
char const* const CReportFormat::m_szReportCompoundsAllowSplit = "ReportCompoundsAllowSplit";
char const* const CReportFormat::m_szReportCompoundsFitWidth = "ReportCompoundsFitWidth";
char const* const CReportFormat::m_szReportCompoundsWidth = "ReportCompoundsWidth";
char const* const CReportFormat::m_szReportCompoundsFitPage = "ReportCompoundsFitPage";
char const* const CReportFormat::m_szReportCompoundsFitHeight = "ReportCompoundsFitHeight";
char const* const CReportFormat::m_szReportCompoundsHeight = "ReportCompoundsHeight";
// Plays the part for the Compound section that ReportSamplesCompounds plays for the Sample
// section: it switches to the list in m_CompoundsCompoundOptions, which is stored separately from
// m_SamplesCompoundOptions, so the two sections can print different compounds.
char const* const CReportFormat::m_szReportCompoundsSamples = "ReportCompoundsSamples";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakConcentration =
    "ReportCompoundsChroAnnotationPeakConcentration";
char const* const CReportFormat::m_szReportCompoundsChroAnnotationPeakRatio =
    "ReportCompoundsChroAnnotationPeakRatio";
char const* const CReportFormat::m_szReportCompoundsShowSummary = "ReportCompoundsShowSummary";
char const* const CReportFormat::m_szReportCompoundsStackConfirmatory =
    "ReportCompoundsStackConfirmatory";
char const* const CReportFormat::m_szReportCompoundsUseQualRef = "ReportCompoundsUseQualRef";
// The sample template group is shorter than the Samples and Compounds groups: it has no
// signal-to-noise, symmetry, chart size, sort or column items. Code that handles the groups alike
// must not expect a matching key here for each key there.
char const* const CReportFormat::m_szReportSampleTemplate = "ReportSampleTemplate";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleGraphHeader =
    "ReportSampleTemplateChroStyleGraphHeader";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleProcessDesc =
    "ReportSampleTemplateChroStyleProcessDesc";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleSampleData =
    "ReportSampleTemplateChroStyleSampleData";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleFillTrace =
    "ReportSampleTemplateChroStyleFillTrace";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleFillPeaks =
    "ReportSampleTemplateChroStyleFillPeaks";
char const* const CReportFormat::m_szReportSampleTemplateChroStylePeakEndMarkers =
    "ReportSampleTemplateChroStylePeakEndMarkers";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleZeroLevel =
    "ReportSampleTemplateChroStyleZeroLevel";
char const* const CReportFormat::m_szReportSampleTemplateChroStyleOrigPeakBaselines =
    "ReportSampleTemplateChroStyleOrigPeakBaselines";
char const* const CReportFormat::m_szReportSampleTemplateChroNormalizeBaseZero =
    "ReportSampleTemplateChroNormalizeBaseZero";
char const* const CReportFormat::m_szReportSampleTemplateChroNormalizeBasePercent =
    "ReportSampleTemplateChroNormalizeBasePercent";
char const* const CReportFormat::m_szReportSampleTemplateChroNormalizeLinkVertAxes =
    "ReportSampleTemplateChroNormalizeLinkVertAxes";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationCompound =
    "ReportSampleTemplateChroAnnotationCompound";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakTopTime =
    "ReportSampleTemplateChroAnnotationPeakTopTime";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakResponseArea =
    "ReportSampleTemplateChroAnnotationPeakResponseArea";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakResponseAreaScientific =
    "ReportSampleTemplateChroAnnotationPeakResponseAreaScientific";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakResponseHeight =
    "ReportSampleTemplateChroAnnotationPeakResponseHeight";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakDetectionFlags =
    "ReportSampleTemplateChroAnnotationPeakDetectionFlags";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakDP =
    "ReportSampleTemplateChroAnnotationPeakDP";
char const* const CReportFormat::m_szReportSampleTemplateChroDisplayRange =
    "ReportSampleTemplateChroDisplayRange";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakConcentration =
    "ReportSampleTemplateChroAnnotationPeakConcentration";
char const* const CReportFormat::m_szReportSampleTemplateChroAnnotationPeakRatio =
    "ReportSampleTemplateChroAnnotationPeakRatio";
char const* const CReportFormat::m_szReportSampleTemplateGroups = "ReportSampleTemplateGroups";
char const* const CReportFormat::m_szReportSampleTemplateOrient = "ReportSampleTemplateOrient";
// This number has no member behind it. Saving derives it from the pages held, and loading uses it
// only to decide whether numbered pages are looked for, so a count in a file that differs from its
// pages does not limit how many are read.
char const* const CReportFormat::m_szReportSampleTemplatePages = "ReportSampleTemplatePages";
char const* const CReportFormat::m_szReportStats = "ReportStats";
char const* const CReportFormat::m_szReportStatsOrient = "ReportStatsOrient";
char const* const CReportFormat::m_szReportStatsCompoundColumnSortColumn =
    "ReportStatsCompoundColumnSortColumn";
char const* const CReportFormat::m_szReportStatsCompoundColumnSortAscending =
    "ReporStatsCompoundColumnSortAscending";
char const* const CReportFormat::m_szReportStatsSampleColumnSortColumn =
    "ReportStatsSampleColumnSortColumn";
char const* const CReportFormat::m_szReportStatsSampleColumnSortAscending =
    "ReportStatsSampleColumnSortAscending";
char const* const CReportFormat::m_szReportOverview = "ReportOverview";
char const* const CReportFormat::m_szReportOverviewOrient = "ReportOverviewOrient";
char const* const CReportFormat::m_szReportOverviewSamplesOnColumns =
    "ReportOverviewSamplesOnColumns";
char const* const CReportFormat::m_szReportOverviewAnalytesOnly = "ReportOverviewAnalytesOnly";
// The third setting with two defaults: a new format shows three decimal places, while a file
// without the key loads as two. The file's meaning therefore does not follow a change of the
// default for new formats.
char const* const CReportFormat::m_szReportOverviewDP = "ReportOverviewDP";
char const* const CReportFormat::m_szReportOverviewFlags = "ReportOverviewFlags";
char const* const CReportFormat::m_szPrintOnlyFailedAdvice = "ReportOverviewFailedAdvice";
char const* const CReportFormat::m_szReportMethod = "ReportMethod";
char const* const CReportFormat::m_szReportMethodOrient = "ReportMethodOrient";
char const* const CReportFormat::m_szReportMethodColumnSortColumn = "ReportMethodColumnSortColumn";
char const* const CReportFormat::m_szReportMethodColumnSortAscending =
    "ReportMethodColumnSortAscending";
char const* const CReportFormat::m_szReportExperiment = "ReportExperiment";
char const* const CReportFormat::m_szReportExperimentOrient = "ReportExperimentOrient";
char const* const CReportFormat::m_szReportExperimentColumnSortColumn =
    "ReportExperimentColumnSortColumn";
char const* const CReportFormat::m_szReportExperimentColumnSortAscending =
    "ReportExperimentColumnSortAscending";
// The five print modes are separate flags, and neither loading nor saving makes them exclude each
// other. A new format has only this one on, and it is also on when its key is missing. A file that
// holds just ReportExperimentPrintForFirstSample as true therefore loads with two modes on; a
// writer has to store this key as false as well. The complete set that saving writes avoids that
// case.
char const* const CReportFormat::m_szReportExperimentPrintForAllSamples =
    "ReportExperimentPrintForAllSamples";
char const* const CReportFormat::m_szReportExperimentPrintForFirstSample =
    "ReportExperimentPrintForFirstSample";
char const* const CReportFormat::m_szReportExperimentPrintSelectionForAllSamples =
    "ReportExperimentPrintSelectionForAllSamples";
char const* const CReportFormat::m_szReportExperimentPrintSelectionForFirstSample =
    "ReportExperimentPrintSelectionForFirstSample";
char const* const CReportFormat::m_szReportExperimentPrintForFirstSampleSelectionForRest =
    "ReportExperimentPrintForFirstSampleSelectionForRest";
// This flag and the seven after it pick the blocks that a selection mode prints. All eight start
// off, both for a new format and for missing keys, so choosing a selection mode alone does not
// choose any block.
char const* const CReportFormat::m_szReportExperimentPumpEnable = "ReportExperimentPumpEnable";
char const* const CReportFormat::m_szReportExperimentAutoSamplerEnable =
    "ReportExperimentAutoSamplerEnable";
char const* const CReportFormat::m_szReportExperimentDetectorsEnable =
    "ReportExperimentDetectorsEnable";
char const* const CReportFormat::m_szReportExperimentGCEnable = "ReportExperimentGCEnable";
char const* const CReportFormat::m_szReportExperimentHeaderEnable = "ReportExperimentHeaderEnable";
char const* const CReportFormat::m_szReportExperimentCalibrationEnable =
    "ReportExperimentCalibrationEnable";
char const* const CReportFormat::m_szReportExperimentMSEnable = "ReportExperimentMSEnable";
char const* const CReportFormat::m_szReportExperimentFunctionEnable =
    "ReportExperimentFunctionEnable";
char const* const CReportFormat::m_szReportPICS = "ReportPICS";
char const* const CReportFormat::m_szReportPICSOrient = "ReportPICSOrient";
char const* const CReportFormat::m_szReportPICSPerPage = "ReportPICSPerPage";
char const* const CReportFormat::m_szReportPICSByCompound = "ReportPICSByCompound";
char const* const CReportFormat::m_szReportPICSFitWidth = "ReportPICSFitWidth";
char const* const CReportFormat::m_szReportPICSWidth = "ReportPICSWidth";
char const* const CReportFormat::m_szReportPICSFitHeight = "ReportPICSFitHeight";
char const* const CReportFormat::m_szReportPICSHeight = "ReportPICSHeight";
char const* const CReportFormat::m_szReportPICSSpectrumStyleHeader =
    "ReportPICSSpectrumStyleHeader";
char const* const CReportFormat::m_szReportPICSSpectrumStyleShowReference =
    "ReportPICSSpectrumStyleShowReference";
char const* const CReportFormat::m_szReportPICSSpectrumStyleShowPICS =
    "ReportPICSSpectrumStyleShowPICS";
char const* const CReportFormat::m_szReportPICSSpectrumStyleGraphHeader =
    "ReportPICSSpectrumStyleGraphHeader";
char const* const CReportFormat::m_szReportPICSSpectrumStyleProcessDesc =
    "ReportPICSSpectrumStyleProcessDesc";
char const* const CReportFormat::m_szReportPICSSpectrumStyleSampleData =
    "ReportPICSSpectrumStyleSampleData";
char const* const CReportFormat::m_szReportPICSSpectrumDP = "ReportPICSSpectrumDP";
char const* const CReportFormat::m_szReportMatrix = "ReportMatrix";
char const* const CReportFormat::m_szReportMatrixOrient = "ReportMatrixOrient";
char const* const CReportFormat::m_szReportMatrixSolventColumnSortColumn =
    "ReportMatrixSolventColumnSortColumn";
char const* const CReportFormat::m_szReportMatrixSolventColumnSortAscending =
    "ReporMatrixSolventColumnSortAscending";
char const* const CReportFormat::m_szReportMatrixMatrixColumnSortColumn =
    "ReportMatrixMatrixColumnSortColumn";
char const* const CReportFormat::m_szReportMatrixMatrixColumnSortAscending =
    "ReporMatrixMatrixColumnSortAscending";
// These last five keys have no entry in the layout, so loading and saving pass them by and no
// default exists for them. They are handed out only by GetReservedKeys. The section check knows
// only layout keys, so a file that holds one of them in a checked section of the format gets a
// warning for it.
char const* const CReportFormat::m_szReportCompoundsMatchedPeaks = "ReportCompoundsMatchedPeaks";
char const* const CReportFormat::m_szReportCompoundsGroups = "ReportCompoundsGroups";
char const* const CReportFormat::m_szReportCompoundsTraces = "ReportCompoundsTraces";
char const* const CReportFormat::m_szReportStatsHeadingNewLine = "ReportStatsHeadingNewLine";
char const* const CReportFormat::m_szReportMatrixHeadingNewLine = "ReportMatrixHeadingNewLine";

namespace {

// Common base of the builders below. The braces value-initialise the record, so the member
// pointers that a builder does not set stay null. The constructor and the loader depend on that:
// they find out what a setting holds by testing which pointer is set, and a stray value there
// would send them to the wrong member.
FormatItem item(ItemKind kind, const char* section, const char* key, ValueType type,
                const char* meaning) {
    FormatItem it{};
    it.kind = kind;
    it.section = section;
    it.key = key;
    it.type = type;
    it.meaning = meaning;
    return it;
}

// Builds an on/off setting. The overloads of setting are told apart by the type of the member
// pointer, so the table entry needs no explicit type. The first value is for a format made in
// memory, the second for a file without the key; both are kept as numbers, which is why users of
// the table compare them with 0.
FormatItem setting(const char* section, const char* key, bool CReportFormat::*member, bool newValue,
                   bool missingValue, const char* meaning) {
    FormatItem it = item(ItemKind::Setting, section, key, ValueType::Bool, meaning);
    it.boolMember = member;
    it.newValue = newValue;
    it.missingValue = missingValue;
    return it;
}

// The same for a whole number. Because the member pointer decides the overload, an entry with the
// values 0, 0 and an int member lands here and not in the bool version, and a bool member paired
// with this version would not compile.
FormatItem setting(const char* section, const char* key, int CReportFormat::*member, int newValue,
                   int missingValue, const char* meaning) {
    FormatItem it = item(ItemKind::Setting, section, key, ValueType::Int, meaning);
    it.intMember = member;
    it.newValue = newValue;
    it.missingValue = missingValue;
    return it;
}

// Reuses the int overload, which works because LONG and int are the same type, as the assertion at
// the top ensures. Only the type tag differs afterwards: loading ignores it and reads an int,
// while saving looks at it and picks the writer for long values.
FormatItem longSetting(const char* section, const char* key, LONG CReportFormat::*member,
                       LONG newValue, LONG missingValue, const char* meaning) {
    FormatItem it = setting(section, key, member, newValue, missingValue, meaning);
    it.type = ValueType::Long;
    return it;
}

// Text settings take no defaults. A missing key loads as empty text, and the constructor leaves
// the member as its own initialisation made it, since neither the bool nor the int pointer is set.
FormatItem setting(const char* section, const char* key, CString CReportFormat::*member,
                   const char* meaning) {
    FormatItem it = item(ItemKind::Setting, section, key, ValueType::String, meaning);
    it.stringMember = member;
    return it;
}

// Builds the switch of a report section. It sets no member pointer but a bit number, which the
// constructor, the loader and the saver use to reach the bit in m_dwSectionMask. One value serves
// both as the default for new formats and for missing keys, so a section without its key in a file
// behaves as in a new format.
FormatItem flag(const char* section, const char* key, SectionType type, bool value,
                const char* meaning) {
    FormatItem it = item(ItemKind::SectionFlag, section, key, ValueType::Bool, meaning);
    it.bit = SectionMaskBitNumber(type);
    it.newValue = value;
    it.missingValue = value;
    return it;
}

// The page count has a key but no member and no default, because the pages themselves are handled
// by loadSampleTemplatePages and saveSampleTemplatePages. Having a key matters for the section
// check too: it makes the count a known key of its section.
FormatItem pages(const char* section, const char* key, const char* meaning) {
    return item(ItemKind::PageCount, section, key, ValueType::Int, meaning);
}

// No key and no member pointer: the loader and saver go straight to m_ReportHeaderOrder for this
// kind. The kind is separate from ColumnSet because the header order merges the saved columns with
// the items it already holds.
FormatItem headerOrder(const char* section, const char* meaning) {
    return item(ItemKind::HeaderOrder, section, nullptr, ValueType::None, meaning);
}

// A column set fills a whole section of its own, so the key stays null. That null also keeps the
// section out of the key check, since the names of the keys inside are the column set's own
// business.
FormatItem columns(const char* section, CColumns CReportFormat::*member, const char* meaning) {
    FormatItem it = item(ItemKind::ColumnSet, section, nullptr, ValueType::None, meaning);
    it.columnsMember = member;
    return it;
}

// Like a column set, a compound list has no single key. The section given here is not the final
// name: CCompoundOptions treats it as a prefix and appends its own section name, so
// "(Samples)(Compounds)" ends up as "(Samples)(Compounds)(CompoundHeadingOrder)".
FormatItem options(const char* section, CCompoundOptions CReportFormat::*member,
                   const char* meaning) {
    FormatItem it = item(ItemKind::CompoundOptions, section, nullptr, ValueType::None, meaning);
    it.optionsMember = member;
    return it;
}

} // namespace

// The single description of what a format file holds. An entry added here is at once given its
// default by the constructor, loaded, saved and accepted by the key check, with no change to those
// methods. An entry for a new kind does need a case in both switches. Entries of one section need
// not stand together, as each names its section in full: "(General)" goes on after the entry for
// "(General)(HeadingOrder)". Saving follows this order, so moving entries changes the order of the
// writes.
std::vector<FormatItem> CReportFormat::buildLayout() {
    // Where an entry has two values, the first is for new formats and the second for missing keys.
    // They differ in three entries only: QC points in Calibration (off, on), peak end markers in
    // Samples (on, off) and the decimal places in Overview (3, 2). Changing a second value changes
    // how existing files without that key load; changing a first value affects only formats
    // created afterwards. The last text of each entry explains it to a reader and is not used for
    // loading or saving.
    return {
        // (General)
        setting("(General)", m_szReportPageNumbers, &CReportFormat::m_bReportPageNumbers, true,
                true, "print \"Page %d of %d\" at the right end of the page header's first line"),
        setting("(General)", m_szReportHeaderEnable, &CReportFormat::m_bReportHeaderEnable, false,
                false, "print `ReportHeader`"),
        setting("(General)", m_szReportHeader, &CReportFormat::m_strReportHeader,
                "report header text"),
        setting("(General)", m_szReportFooterEnable, &CReportFormat::m_bReportFooterEnable, false,
                false, "print `ReportFooter` at the page bottom"),
        setting("(General)", m_szReportFooter, &CReportFormat::m_strReportFooter,
                "report footer text"),
        setting(
            "(General)", m_szReportUseHeadingOrder, &CReportFormat::m_bReportUseHeadingOrder, false,
            false,
            "print the report header items in the order and visibility of the report header order"),
        headerOrder("(General)(HeadingOrder)",
                    "report header items in print order, each with its shown flag"),
        setting("(General)", m_szReportGeneralHardCopyEnable,
                &CReportFormat::m_bReportGeneralHardCopyEnable, true, true,
                "hard-copy flag kept for the application; the report itself does not read it"),
        setting("(General)", m_szReportGeneralSoftCopyEnable,
                &CReportFormat::m_bReportGeneralSoftCopyEnable, false, false,
                "soft-copy flag kept for the application; the report itself does not read it"),
        setting("(General)", m_szReportGeneralIndividualNumbering,
                &CReportFormat::m_bReportGeneralIndividualNumbering, true, true,
                "individual page numbering, read by the page header"),
        setting("(General)", m_szReportGeneralDontPrint, &CReportFormat::m_bReportGeneralDontPrint,
                false, false,
                "leave samples and compounds that are not reportable out of the summary, "
                "chromatogram and PICS sections; suppress peaks below the compound's report limit"),
        setting("(General)", m_szReportPrintRowNumberColumn,
                &CReportFormat::m_nReportPrintRowNumberColumn, 65535, 65535,
                "bit mask of the summary tables that print a row-number column; the summary "
                "outputs test bits 1, 2, 4 and 8; 65535 sets them all"),
        setting("(General)", m_szReportSamplesMatchedPeaks,
                &CReportFormat::m_bReportSamplesMatchedPeaks, false, false,
                "matched-peaks flag of the sample chromatogram section (stored here, in "
                "\"(General)\")"),
        setting("(General)", m_szReportSamplesGroups, &CReportFormat::m_bReportSamplesGroups, false,
                false, "groups flag of the sample chromatogram section's chromatogram source"),
        setting("(General)", m_szReportSamplesTraces, &CReportFormat::m_bReportSamplesTraces, false,
                false, "traces flag of the sample chromatogram section's chromatogram request"),
        setting("(General)", m_szReportLeftMargin, &CReportFormat::m_nReportLeftMargin, 0, 0,
                "left page margin, hundredths of an inch"),
        setting("(General)", m_szReportRightMargin, &CReportFormat::m_nReportRightMargin, 0, 0,
                "right page margin, hundredths of an inch"),
        setting("(General)", m_szReportTopMargin, &CReportFormat::m_nReportTopMargin, 0, 0,
                "top page margin, hundredths of an inch"),
        setting("(General)", m_szReportBottomMargin, &CReportFormat::m_nReportBottomMargin, 0, 0,
                "bottom page margin, hundredths of an inch"),
        // (CompoundSummary)
        flag("(CompoundSummary)", m_szReportSummaryByCompound, SectionType::CompoundSummary, true,
             "print the Compound Summary section: bit 1 (value 2) of the section mask"),
        setting("(CompoundSummary)", m_szReportSummaryByCompoundOrient,
                &CReportFormat::m_bReportSummaryByCompoundOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        setting("(CompoundSummary)", m_szReportCompoundInfoEnable,
                &CReportFormat::m_bReportCompoundInfoEnable, true, true,
                "calibration description under the heading, or header of the calibration chart"),
        setting("(CompoundSummary)", m_szReportCompoundPerPage,
                &CReportFormat::m_bReportCompoundPerPage, false, false,
                "each item after the first on a new page"),
        setting("(CompoundSummary)", m_szReportCompoundAllowSplit,
                &CReportFormat::m_bReportCompoundAllowSplit, false, false,
                "space-reservation (split) setting of the section"),
        longSetting("(CompoundSummary)", m_szReportCompoundColumnSortColumn,
                    &CReportFormat::m_lReportCompoundColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(CompoundSummary)", m_szReportCompoundColumnSortAscending,
                &CReportFormat::m_bReportCompoundColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        setting("(CompoundSummary)", m_szReportCompoundPlotEnable,
                &CReportFormat::m_bReportCompoundPlotEnable, false, false,
                "draw the calibration curve after each compound table"),
        setting("(CompoundSummary)", m_szReportCompoundFitWidth,
                &CReportFormat::m_bReportCompoundFitWidth, false, false,
                "chart or cell as wide as the page"),
        setting("(CompoundSummary)", m_szReportCompoundWidth,
                &CReportFormat::m_nReportCompoundWidth, 360, 360,
                "chart or cell width in screen pixels"),
        setting("(CompoundSummary)", m_szReportCompoundFitHeight,
                &CReportFormat::m_bReportCompoundFitHeight, false, false,
                "chart or cell as tall as the rest of the page"),
        setting("(CompoundSummary)", m_szReportCompoundHeight,
                &CReportFormat::m_nReportCompoundHeight, 240, 240,
                "chart or cell height in screen pixels"),
        columns("(CompoundSummary)(Columns)", &CReportFormat::m_CompoundSummaryColumns,
                "columns of the Compound Summary table"),
        // (SampleSummary)
        flag("(SampleSummary)", m_szReportSummaryBySample, SectionType::SampleSummary, true,
             "print the Sample Summary section: bit 2 (value 4) of the section mask"),
        setting("(SampleSummary)", m_szReportSummaryBySampleOrient,
                &CReportFormat::m_bReportSummaryBySampleOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        columns("(SampleSummary)(HeadingOrder)", &CReportFormat::m_SampleSummaryHeadingColumns,
                "fields of the sample heading of the Sample Summary section"),
        setting("(SampleSummary)", m_szReportSampleHeadingNewLine,
                &CReportFormat::m_bReportSampleHeadingNewLine, false, false,
                "one heading field per line"),
        setting("(SampleSummary)", m_szReportSamplePerPage, &CReportFormat::m_bReportSamplePerPage,
                false, false, "each item after the first on a new page"),
        setting("(SampleSummary)", m_szReportSampleAllowSplit,
                &CReportFormat::m_bReportSampleAllowSplit, false, false,
                "space-reservation (split) setting of the section"),
        longSetting("(SampleSummary)", m_szReportSampleColumnSortColumn,
                    &CReportFormat::m_lReportSampleColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(SampleSummary)", m_szReportSampleColumnSortAscending,
                &CReportFormat::m_bReportSampleColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        columns("(SampleSummary)(Columns)", &CReportFormat::m_SampleSummaryColumns,
                "columns of the Sample Summary table"),
        // (Totals)
        flag("(Totals)", m_szReportTotals, SectionType::Totals, false,
             "print the Totals section: bit 5 (value 32) of the section mask"),
        setting("(Totals)", m_szReportTotalsOrient, &CReportFormat::m_bReportTotalsOrient, true,
                true, "page orientation of the section: true portrait, false landscape"),
        columns("(Totals)(HeadingOrder)", &CReportFormat::m_TotalsHeadingColumns,
                "fields of the sample heading of the Totals section"),
        setting("(Totals)", m_szReportTotalsHeadingNewLine,
                &CReportFormat::m_bReportTotalsHeadingNewLine, false, false,
                "one heading field per line"),
        setting("(Totals)", m_szReportTotalsPerPage, &CReportFormat::m_bReportTotalsPerPage, false,
                false, "each item after the first on a new page"),
        setting("(Totals)", m_szReportTotalsAllowSplit, &CReportFormat::m_bReportTotalsAllowSplit,
                false, false, "space-reservation (split) setting of the section"),
        longSetting("(Totals)", m_szReportTotalsColumnSortColumn,
                    &CReportFormat::m_lReportTotalsColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Totals)", m_szReportTotalsColumnSortAscending,
                &CReportFormat::m_bReportTotalsColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        columns("(Totals)(Columns)", &CReportFormat::m_TotalsColumns,
                "columns of the Totals table"),
        // (Audit)
        flag("(Audit)", m_szReportAudit, SectionType::Audit, false,
             "print the Audit section: bit 6 (value 64) of the section mask"),
        setting("(Audit)", m_szReportAuditOrient, &CReportFormat::m_bReportAuditOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        columns("(Audit)(Columns)", &CReportFormat::m_AuditColumns, "columns of the Audit table"),
        // (Calibration)
        flag("(Calibration)", m_szReportCalibration, SectionType::Calibration, true,
             "print the Calibration section: bit 3 (value 8) of the section mask"),
        setting("(Calibration)", m_szReportCalibrationOrient,
                &CReportFormat::m_bReportCalibrationOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        setting("(Calibration)", m_szReportCalibrationHeader,
                &CReportFormat::m_bReportCalibrationHeader, true, true,
                "header of the calibration chart"),
        setting("(Calibration)", m_szReportCalibrationResiduals,
                &CReportFormat::m_bReportCalibrationResiduals, true, true,
                "draw the residuals chart"),
        setting("(Calibration)", m_szReportCalibrationResponseCurve,
                &CReportFormat::m_bReportCalibrationResponseCurve, true, true,
                "draw the response curve"),
        setting("(Calibration)", m_szReportCalibrationByPoints,
                &CReportFormat::m_bReportCalibrationByPoints, false, false,
                "horizontal response-factor points"),
        setting("(Calibration)", m_szReportCalibrationShowQC,
                &CReportFormat::m_bReportCalibrationShowQC, false, true,
                "add the group's QC points to the calibration data"),
        setting("(Calibration)", m_szReportCalibrationFitWidth,
                &CReportFormat::m_bReportCalibrationFitWidth, false, false,
                "chart or cell as wide as the page"),
        setting("(Calibration)", m_szReportCalibrationWidth,
                &CReportFormat::m_nReportCalibrationWidth, 360, 360,
                "chart or cell width in screen pixels"),
        setting("(Calibration)", m_szReportCalibrationFitHeight,
                &CReportFormat::m_bReportCalibrationFitHeight, false, false,
                "chart or cell as tall as the rest of the page"),
        setting("(Calibration)", m_szReportCalibrationHeight,
                &CReportFormat::m_nReportCalibrationHeight, 240, 240,
                "chart or cell height in screen pixels"),
        // (Samples)
        flag("(Samples)", m_szReportSamples, SectionType::Sample, false,
             "print the Sample section: bit 0 (value 1) of the section mask"),
        longSetting("(Samples)", m_szReportSamplesColumnSortColumn,
                    &CReportFormat::m_lReportSamplesColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Samples)", m_szReportSamplesColumnSortAscending,
                &CReportFormat::m_bReportSamplesColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        setting("(Samples)", m_szReportSamplesOrient, &CReportFormat::m_bReportSamplesOrient, true,
                true, "page orientation of the section: true portrait, false landscape"),
        columns("(Samples)(HeadingOrder)", &CReportFormat::m_SamplesHeadingColumns,
                "fields of the sample heading of the Sample section"),
        setting("(Samples)", m_szReportSamplesHeadingNewLine,
                &CReportFormat::m_bReportSamplesHeadingNewLine, false, false,
                "one heading field per line"),
        setting("(Samples)", m_szReportSamplesChroStyleGraphHeader,
                &CReportFormat::m_bReportSamplesChroStyleGraphHeader, true, true,
                "chart style: graph header"),
        setting("(Samples)", m_szReportSamplesChroStyleProcessDesc,
                &CReportFormat::m_bReportSamplesChroStyleProcessDesc, true, true,
                "chart style: process description"),
        setting("(Samples)", m_szReportSamplesChroStyleSampleData,
                &CReportFormat::m_bReportSamplesChroStyleSampleData, true, true,
                "chart style: sample data"),
        setting("(Samples)", m_szReportSamplesChroStyleFillTrace,
                &CReportFormat::m_bReportSamplesChroStyleFillTrace, false, false,
                "chart style: filled trace"),
        setting("(Samples)", m_szReportSamplesChroStyleFillPeaks,
                &CReportFormat::m_bReportSamplesChroStyleFillPeaks, true, true,
                "chart style: filled peaks"),
        setting("(Samples)", m_szReportSamplesChroStylePeakEndMarkers,
                &CReportFormat::m_bReportSamplesChroStylePeakEndMarkers, true, false,
                "chart style: peak end markers"),
        setting("(Samples)", m_szReportSamplesChroStyleZeroLevel,
                &CReportFormat::m_bReportSamplesChroStyleZeroLevel, false, false,
                "chart style: zero level"),
        setting("(Samples)", m_szReportSamplesChroStyleOrigPeakBaselines,
                &CReportFormat::m_bReportSamplesChroStyleOrigPeakBaselines, true, true,
                "chart style: original peak baselines"),
        setting("(Samples)", m_szReportSamplesChroNormalizeBaseZero,
                &CReportFormat::m_nReportSamplesChroNormalizeBaseZero, 0, 0,
                "chart normalisation: base zero"),
        setting("(Samples)", m_szReportSamplesChroNormalizeBasePercent,
                &CReportFormat::m_nReportSamplesChroNormalizeBasePercent, 0, 0,
                "chart normalisation: base percent"),
        setting("(Samples)", m_szReportSamplesChroNormalizeLinkVertAxes,
                &CReportFormat::m_bReportSamplesChroNormalizeLinkVertAxes, false, false,
                "link the vertical axes of the charts"),
        setting("(Samples)", m_szReportSamplesChroAnnotationCompound,
                &CReportFormat::m_bReportSamplesChroAnnotationCompound, true, true,
                "chart annotation: compound name"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakTopTime,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakTopTime, true, true,
                "chart annotation: peak top time"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakResponseArea,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseArea, true, true,
                "chart annotation: peak response (area)"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakResponseAreaScientific,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseAreaScientific, true,
                true, "chart annotation: peak area in scientific notation"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakResponseHeight,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseHeight, false, false,
                "chart annotation: peak response (height)"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakDetectionFlags,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakDetectionFlags, false, false,
                "chart annotation: peak detection flags"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakSN,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakSN, false, false,
                "chart annotation: peak signal-to-noise"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakSymmetry,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakSymmetry, false, false,
                "chart annotation: peak symmetry"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakDP,
                &CReportFormat::m_nReportSamplesChroAnnotationPeakDP, 2, 2,
                "decimal places of the peak annotations"),
        setting("(Samples)", m_szReportSamplesChroDisplayRange,
                &CReportFormat::m_nReportSamplesChroDisplayRange, 0, 0,
                "display range of the charts (1: integration range)"),
        setting("(Samples)", m_szReportSamplesPerPage, &CReportFormat::m_bReportSamplesPerPage,
                false, false, "each item after the first on a new page"),
        setting("(Samples)", m_szReportSamplesAllowSplit,
                &CReportFormat::m_bReportSamplesAllowSplit, false, false,
                "space-reservation (split) setting of the section"),
        setting("(Samples)", m_szReportSamplesFitWidth, &CReportFormat::m_bReportSamplesFitWidth,
                false, false, "chart or cell as wide as the page"),
        setting("(Samples)", m_szReportSamplesWidth, &CReportFormat::m_nReportSamplesWidth, 240,
                240, "chart or cell width in screen pixels"),
        setting("(Samples)", m_szReportSamplesFitPage, &CReportFormat::m_bReportSamplesFitPage,
                false, false, "spread an item's cells over the page"),
        setting("(Samples)", m_szReportSamplesFitHeight, &CReportFormat::m_bReportSamplesFitHeight,
                false, false, "chart or cell as tall as the rest of the page"),
        setting("(Samples)", m_szReportSamplesHeight, &CReportFormat::m_nReportSamplesHeight, 168,
                168, "chart or cell height in screen pixels"),
        columns("(Samples)(Columns)", &CReportFormat::m_SamplesColumns,
                "columns of the summary table after each sample"),
        setting("(Samples)", m_szReportSamplesCompounds, &CReportFormat::m_bReportSamplesCompounds,
                false, false, "take the compounds from the sample section's compound options"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakConcentration,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakConcentration, false, false,
                "chart annotation: peak concentration"),
        setting("(Samples)", m_szReportSamplesChroAnnotationPeakRatio,
                &CReportFormat::m_bReportSamplesChroAnnotationPeakRatio, false, false,
                "chart annotation: peak ratio"),
        setting("(Samples)", m_szReportSamplesShowSummary,
                &CReportFormat::m_bReportSamplesShowSummary, true, true,
                "summary table after each sample"),
        setting("(Samples)", m_szReportSamplesStackConfirmatory,
                &CReportFormat::m_bReportSamplesStackConfirmatory, true, true,
                "stack confirmatory ions"),
        options("(Samples)(Compounds)", &CReportFormat::m_SamplesCompoundOptions,
                "compounds the Sample section prints, in order, with alias and time range"),
        // (Compounds)
        flag("(Compounds)", m_szReportCompounds, SectionType::Compound, false,
             "print the Compound section: bit 12 (value 4096) of the section mask"),
        longSetting("(Compounds)", m_szReportCompoundsColumnSortColumn,
                    &CReportFormat::m_lReportCompoundsColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Compounds)", m_szReportCompoundsColumnSortAscending,
                &CReportFormat::m_bReportCompoundsColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        setting("(Compounds)", m_szReportCompoundsOrient, &CReportFormat::m_bReportCompoundsOrient,
                true, true, "page orientation of the section: true portrait, false landscape"),
        columns("(Compounds)(HeadingOrder)", &CReportFormat::m_CompoundsHeadingColumns,
                "fields of the compound heading of the Compound section"),
        setting("(Compounds)", m_szReportCompoundsHeadingNewLine,
                &CReportFormat::m_bReportCompoundsHeadingNewLine, false, false,
                "one heading field per line"),
        setting("(Compounds)", m_szReportCompoundsChroStyleGraphHeader,
                &CReportFormat::m_bReportCompoundsChroStyleGraphHeader, true, true,
                "chart style: graph header"),
        setting("(Compounds)", m_szReportCompoundsChroStyleProcessDesc,
                &CReportFormat::m_bReportCompoundsChroStyleProcessDesc, true, true,
                "chart style: process description"),
        setting("(Compounds)", m_szReportCompoundsChroStyleSampleData,
                &CReportFormat::m_bReportCompoundsChroStyleSampleData, true, true,
                "chart style: sample data"),
        setting("(Compounds)", m_szReportCompoundsChroStyleFillTrace,
                &CReportFormat::m_bReportCompoundsChroStyleFillTrace, false, false,
                "chart style: filled trace"),
        setting("(Compounds)", m_szReportCompoundsChroStyleFillPeaks,
                &CReportFormat::m_bReportCompoundsChroStyleFillPeaks, true, true,
                "chart style: filled peaks"),
        setting("(Compounds)", m_szReportCompoundsChroStylePeakEndMarkers,
                &CReportFormat::m_bReportCompoundsChroStylePeakEndMarkers, true, true,
                "chart style: peak end markers"),
        setting("(Compounds)", m_szReportCompoundsChroStyleZeroLevel,
                &CReportFormat::m_bReportCompoundsChroStyleZeroLevel, false, false,
                "chart style: zero level"),
        setting("(Compounds)", m_szReportCompoundsChroStyleOrigPeakBaselines,
                &CReportFormat::m_bReportCompoundsChroStyleOrigPeakBaselines, true, true,
                "chart style: original peak baselines"),
        setting("(Compounds)", m_szReportCompoundsChroNormalizeBaseZero,
                &CReportFormat::m_nReportCompoundsChroNormalizeBaseZero, 0, 0,
                "chart normalisation: base zero"),
        setting("(Compounds)", m_szReportCompoundsChroNormalizeBasePercent,
                &CReportFormat::m_nReportCompoundsChroNormalizeBasePercent, 0, 0,
                "chart normalisation: base percent"),
        setting("(Compounds)", m_szReportCompoundsChroNormalizeLinkVertAxes,
                &CReportFormat::m_bReportCompoundsChroNormalizeLinkVertAxes, false, false,
                "link the vertical axes of the charts"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationCompound,
                &CReportFormat::m_bReportCompoundsChroAnnotationCompound, true, true,
                "chart annotation: compound name"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakTopTime,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakTopTime, true, true,
                "chart annotation: peak top time"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakResponseArea,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseArea, true, true,
                "chart annotation: peak response (area)"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakResponseAreaScientific,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseAreaScientific, true,
                true, "chart annotation: peak area in scientific notation"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakResponseHeight,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseHeight, false, false,
                "chart annotation: peak response (height)"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakDetectionFlags,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakDetectionFlags, false, false,
                "chart annotation: peak detection flags"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakSN,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakSN, false, false,
                "chart annotation: peak signal-to-noise"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakSymmetry,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakSymmetry, false, false,
                "chart annotation: peak symmetry"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakDP,
                &CReportFormat::m_nReportCompoundsChroAnnotationPeakDP, 2, 2,
                "decimal places of the peak annotations"),
        setting("(Compounds)", m_szReportCompoundsChroDisplayRange,
                &CReportFormat::m_nReportCompoundsChroDisplayRange, 0, 0,
                "display range of the charts (1: integration range)"),
        setting("(Compounds)", m_szReportCompoundsPerPage,
                &CReportFormat::m_bReportCompoundsPerPage, false, false,
                "each item after the first on a new page"),
        setting("(Compounds)", m_szReportCompoundsAllowSplit,
                &CReportFormat::m_bReportCompoundsAllowSplit, false, false,
                "space-reservation (split) setting of the section"),
        setting("(Compounds)", m_szReportCompoundsFitWidth,
                &CReportFormat::m_bReportCompoundsFitWidth, false, false,
                "chart or cell as wide as the page"),
        setting("(Compounds)", m_szReportCompoundsWidth, &CReportFormat::m_nReportCompoundsWidth,
                240, 240, "chart or cell width in screen pixels"),
        setting("(Compounds)", m_szReportCompoundsFitPage,
                &CReportFormat::m_bReportCompoundsFitPage, false, false,
                "spread an item's cells over the page"),
        setting("(Compounds)", m_szReportCompoundsFitHeight,
                &CReportFormat::m_bReportCompoundsFitHeight, false, false,
                "chart or cell as tall as the rest of the page"),
        setting("(Compounds)", m_szReportCompoundsHeight, &CReportFormat::m_nReportCompoundsHeight,
                168, 168, "chart or cell height in screen pixels"),
        columns("(Compounds)(Columns)", &CReportFormat::m_CompoundsColumns,
                "columns of the summary table after each compound"),
        setting("(Compounds)", m_szReportCompoundsSamples,
                &CReportFormat::m_bReportCompoundsSamples, false, false,
                "take the compounds from the compound section's compound options"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakConcentration,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakConcentration, false, false,
                "chart annotation: peak concentration"),
        setting("(Compounds)", m_szReportCompoundsChroAnnotationPeakRatio,
                &CReportFormat::m_bReportCompoundsChroAnnotationPeakRatio, false, false,
                "chart annotation: peak ratio"),
        setting("(Compounds)", m_szReportCompoundsShowSummary,
                &CReportFormat::m_bReportCompoundsShowSummary, true, true,
                "summary table after each compound"),
        setting("(Compounds)", m_szReportCompoundsStackConfirmatory,
                &CReportFormat::m_bReportCompoundsStackConfirmatory, true, true,
                "stack confirmatory ions"),
        setting("(Compounds)", m_szReportCompoundsUseQualRef,
                &CReportFormat::m_bReportCompoundsUseQualRef, false, false,
                "scale to the quality reference sample"),
        options("(Compounds)(Compounds)", &CReportFormat::m_CompoundsCompoundOptions,
                "compounds the Compound section prints, in order, with alias and time range"),
        // (SampleTemplate)
        flag("(SampleTemplate)", m_szReportSampleTemplate, SectionType::SampleTemplate, false,
             "print the Sample Template section: bit 11 (value 2048) of the section mask"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleGraphHeader,
                &CReportFormat::m_bReportSampleTemplateChroStyleGraphHeader, true, true,
                "chart style: graph header"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleProcessDesc,
                &CReportFormat::m_bReportSampleTemplateChroStyleProcessDesc, true, true,
                "chart style: process description"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleSampleData,
                &CReportFormat::m_bReportSampleTemplateChroStyleSampleData, true, true,
                "chart style: sample data"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleFillTrace,
                &CReportFormat::m_bReportSampleTemplateChroStyleFillTrace, false, false,
                "chart style: filled trace"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleFillPeaks,
                &CReportFormat::m_bReportSampleTemplateChroStyleFillPeaks, true, true,
                "chart style: filled peaks"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStylePeakEndMarkers,
                &CReportFormat::m_bReportSampleTemplateChroStylePeakEndMarkers, true, true,
                "chart style: peak end markers"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleZeroLevel,
                &CReportFormat::m_bReportSampleTemplateChroStyleZeroLevel, false, false,
                "chart style: zero level"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroStyleOrigPeakBaselines,
                &CReportFormat::m_bReportSampleTemplateChroStyleOrigPeakBaselines, true, true,
                "chart style: original peak baselines"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroNormalizeBaseZero,
                &CReportFormat::m_nReportSampleTemplateChroNormalizeBaseZero, 0, 0,
                "chart normalisation: base zero"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroNormalizeBasePercent,
                &CReportFormat::m_nReportSampleTemplateChroNormalizeBasePercent, 0, 0,
                "chart normalisation: base percent"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroNormalizeLinkVertAxes,
                &CReportFormat::m_bReportSampleTemplateChroNormalizeLinkVertAxes, false, false,
                "link the vertical axes of the charts"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationCompound,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationCompound, true, true,
                "chart annotation: compound name"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakTopTime,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakTopTime, true, true,
                "chart annotation: peak top time"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakResponseArea,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseArea, true, true,
                "chart annotation: peak response (area)"),
        setting("(SampleTemplate)",
                m_szReportSampleTemplateChroAnnotationPeakResponseAreaScientific,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseAreaScientific,
                true, true, "chart annotation: peak area in scientific notation"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakResponseHeight,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseHeight, false,
                false, "chart annotation: peak response (height)"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakDetectionFlags,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakDetectionFlags, false,
                false, "chart annotation: peak detection flags"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakDP,
                &CReportFormat::m_nReportSampleTemplateChroAnnotationPeakDP, 2, 2,
                "decimal places of the peak annotations"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroDisplayRange,
                &CReportFormat::m_nReportSampleTemplateChroDisplayRange, 0, 0,
                "display range of the charts (1: integration range)"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakConcentration,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakConcentration, false,
                false, "chart annotation: peak concentration"),
        setting("(SampleTemplate)", m_szReportSampleTemplateChroAnnotationPeakRatio,
                &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakRatio, false, false,
                "chart annotation: peak ratio"),
        setting("(SampleTemplate)", m_szReportSampleTemplateGroups,
                &CReportFormat::m_bReportSampleTemplateGroups, false, false,
                "groups flag of the sample template section's chromatogram source"),
        setting("(SampleTemplate)", m_szReportSampleTemplateOrient,
                &CReportFormat::m_bReportSampleTemplateOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        pages("(SampleTemplate)", m_szReportSampleTemplatePages, "number of sample template pages"),
        // (Statistics)
        flag("(Statistics)", m_szReportStats, SectionType::Statistics, false,
             "print the Statistics section: bit 7 (value 128) of the section mask"),
        columns("(Statistics)(HeadingOrder)", &CReportFormat::m_StatsHeadingColumns,
                "fields of the heading of the Statistics section"),
        setting("(Statistics)", m_szReportStatsOrient, &CReportFormat::m_bReportStatsOrient, true,
                true, "page orientation of the section: true portrait, false landscape"),
        longSetting("(Statistics)", m_szReportStatsCompoundColumnSortColumn,
                    &CReportFormat::m_lReportStatsCompoundColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Statistics)", m_szReportStatsCompoundColumnSortAscending,
                &CReportFormat::m_bReportStatsCompoundColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        columns("(Statistics)(CompoundColumns)", &CReportFormat::m_StatsCompoundColumns,
                "columns of the compound statistics table"),
        longSetting("(Statistics)", m_szReportStatsSampleColumnSortColumn,
                    &CReportFormat::m_lReportStatsSampleColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Statistics)", m_szReportStatsSampleColumnSortAscending,
                &CReportFormat::m_bReportStatsSampleColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        columns("(Statistics)(SampleColumns)", &CReportFormat::m_StatsSampleColumns,
                "columns of the sample statistics table"),
        // (Overview)
        flag("(Overview)", m_szReportOverview, SectionType::Overview, false,
             "print the Overview section: bit 8 (value 256) of the section mask"),
        setting("(Overview)", m_szReportOverviewOrient, &CReportFormat::m_bReportOverviewOrient,
                true, true, "page orientation of the section: true portrait, false landscape"),
        setting("(Overview)", m_szReportOverviewSamplesOnColumns,
                &CReportFormat::m_bReportOverviewSamplesOnColumns, true, true,
                "samples on the columns of the overview table"),
        setting("(Overview)", m_szReportOverviewAnalytesOnly,
                &CReportFormat::m_bReportOverviewAnalytesOnly, false, false, "analytes only"),
        setting("(Overview)", m_szReportOverviewDP, &CReportFormat::m_nReportOverviewDP, 3, 2,
                "decimal places of the overview values"),
        setting("(Overview)", m_szReportOverviewFlags, &CReportFormat::m_bReportOverviewFlags,
                false, false, "show flags"),
        setting("(Overview)", m_szPrintOnlyFailedAdvice, &CReportFormat::m_bPrintOnlyFailedAdvice,
                false, false, "print only the failed advice"),
        // (Method)
        flag("(Method)", m_szReportMethod, SectionType::Method, false,
             "print the Method section: bit 9 (value 512) of the section mask"),
        setting("(Method)", m_szReportMethodOrient, &CReportFormat::m_bReportMethodOrient, true,
                true, "page orientation of the section: true portrait, false landscape"),
        columns("(Method)(Columns)", &CReportFormat::m_MethodColumns,
                "columns of the Method table"),
        longSetting("(Method)", m_szReportMethodColumnSortColumn,
                    &CReportFormat::m_lReportMethodColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Method)", m_szReportMethodColumnSortAscending,
                &CReportFormat::m_bReportMethodColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        // (Experiment)
        flag("(Experiment)", m_szReportExperiment, SectionType::Experiment, false,
             "print the Experiment section: bit 10 (value 1024) of the section mask"),
        setting("(Experiment)", m_szReportExperimentOrient,
                &CReportFormat::m_bReportExperimentOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        columns("(Experiment)(Columns)", &CReportFormat::m_ExperimentColumns,
                "columns of the Experiment table"),
        longSetting("(Experiment)", m_szReportExperimentColumnSortColumn,
                    &CReportFormat::m_lReportExperimentColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Experiment)", m_szReportExperimentColumnSortAscending,
                &CReportFormat::m_bReportExperimentColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        setting("(Experiment)", m_szReportExperimentPrintForAllSamples,
                &CReportFormat::m_bReportExperimentPrintForAllSamples, true, true,
                "experiment print mode: the whole record for every sample"),
        setting("(Experiment)", m_szReportExperimentPrintForFirstSample,
                &CReportFormat::m_bReportExperimentPrintForFirstSample, false, false,
                "experiment print mode: the whole record for the first sample only"),
        setting("(Experiment)", m_szReportExperimentPrintSelectionForAllSamples,
                &CReportFormat::m_bReportExperimentPrintSelectionForAllSamples, false, false,
                "experiment print mode: the user's selection for every sample"),
        setting("(Experiment)", m_szReportExperimentPrintSelectionForFirstSample,
                &CReportFormat::m_bReportExperimentPrintSelectionForFirstSample, false, false,
                "experiment print mode: the user's selection for the first sample only"),
        setting("(Experiment)", m_szReportExperimentPrintForFirstSampleSelectionForRest,
                &CReportFormat::m_bReportExperimentPrintForFirstSampleSelectionForRest, false,
                false,
                "experiment print mode: the whole record for the first sample, the selection for "
                "the rest"),
        setting("(Experiment)", m_szReportExperimentPumpEnable,
                &CReportFormat::m_bReportExperimentPumpEnable, false, false,
                "selection includes the pump block"),
        setting("(Experiment)", m_szReportExperimentAutoSamplerEnable,
                &CReportFormat::m_bReportExperimentAutoSamplerEnable, false, false,
                "selection includes the autosampler block"),
        setting("(Experiment)", m_szReportExperimentDetectorsEnable,
                &CReportFormat::m_bReportExperimentDetectorsEnable, false, false,
                "selection includes the detectors block"),
        setting("(Experiment)", m_szReportExperimentGCEnable,
                &CReportFormat::m_bReportExperimentGCEnable, false, false,
                "selection includes the GC block"),
        setting("(Experiment)", m_szReportExperimentHeaderEnable,
                &CReportFormat::m_bReportExperimentHeaderEnable, false, false,
                "selection includes the header block"),
        setting("(Experiment)", m_szReportExperimentCalibrationEnable,
                &CReportFormat::m_bReportExperimentCalibrationEnable, false, false,
                "selection includes the calibration block"),
        setting("(Experiment)", m_szReportExperimentMSEnable,
                &CReportFormat::m_bReportExperimentMSEnable, false, false,
                "selection includes the MS block"),
        setting("(Experiment)", m_szReportExperimentFunctionEnable,
                &CReportFormat::m_bReportExperimentFunctionEnable, false, false,
                "selection includes the function blocks"),
        columns("(Experiment)(HeadingOrder)", &CReportFormat::m_ExperimentHeadingColumns,
                "header fields of the experiment record that the selection keeps"),
        // (PICS)
        flag("(PICS)", m_szReportPICS, SectionType::Pics, false,
             "print the PICS section: bit 13 (value 8192) of the section mask"),
        setting("(PICS)", m_szReportPICSOrient, &CReportFormat::m_bReportPICSOrient, true, true,
                "page orientation of the section: true portrait, false landscape"),
        setting("(PICS)", m_szReportPICSPerPage, &CReportFormat::m_bReportPICSPerPage, false, false,
                "each item after the first on a new page"),
        setting("(PICS)", m_szReportPICSByCompound, &CReportFormat::m_bReportPICSByCompound, true,
                true, "layout by compound (true) or by sample (false)"),
        setting("(PICS)", m_szReportPICSFitWidth, &CReportFormat::m_bReportPICSFitWidth, false,
                false, "chart or cell as wide as the page"),
        setting("(PICS)", m_szReportPICSWidth, &CReportFormat::m_nReportPICSWidth, 360, 360,
                "chart or cell width in screen pixels"),
        setting("(PICS)", m_szReportPICSFitHeight, &CReportFormat::m_bReportPICSFitHeight, false,
                false, "chart or cell as tall as the rest of the page"),
        setting("(PICS)", m_szReportPICSHeight, &CReportFormat::m_nReportPICSHeight, 240, 240,
                "chart or cell height in screen pixels"),
        setting("(PICS)", m_szReportPICSSpectrumStyleHeader,
                &CReportFormat::m_bReportPICSSpectrumStyleHeader, true, true,
                "print the fit lines above a PICS chart"),
        setting("(PICS)", m_szReportPICSSpectrumStyleShowReference,
                &CReportFormat::m_bReportPICSSpectrumStyleShowReference, true, true,
                "draw the reference spectrum"),
        setting("(PICS)", m_szReportPICSSpectrumStyleShowPICS,
                &CReportFormat::m_bReportPICSSpectrumStyleShowPICS, true, true,
                "draw the PICS spectrum"),
        setting("(PICS)", m_szReportPICSSpectrumStyleGraphHeader,
                &CReportFormat::m_bReportPICSSpectrumStyleGraphHeader, true, true,
                "spectrum graph style: graph header"),
        setting("(PICS)", m_szReportPICSSpectrumStyleProcessDesc,
                &CReportFormat::m_bReportPICSSpectrumStyleProcessDesc, false, false,
                "spectrum graph style: process description"),
        setting("(PICS)", m_szReportPICSSpectrumStyleSampleData,
                &CReportFormat::m_bReportPICSSpectrumStyleSampleData, false, false,
                "spectrum graph style: sample data"),
        setting("(PICS)", m_szReportPICSSpectrumDP, &CReportFormat::m_nReportPICSSpectrumDP, 4, 4,
                "annotation decimal places of the PICS graph"),
        // (Matrix)
        flag("(Matrix)", m_szReportMatrix, SectionType::MatrixFactor, false,
             "print the Matrix Factor section: bit 14 (value 16384) of the section mask"),
        columns("(Matrix)(HeadingOrder)", &CReportFormat::m_MatrixHeadingColumns,
                "fields of the heading of the Matrix Factor section"),
        setting("(Matrix)", m_szReportMatrixOrient, &CReportFormat::m_bReportMatrixOrient, true,
                true, "page orientation of the section: true portrait, false landscape"),
        longSetting("(Matrix)", m_szReportMatrixSolventColumnSortColumn,
                    &CReportFormat::m_lReportMatrixSolventColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Matrix)", m_szReportMatrixSolventColumnSortAscending,
                &CReportFormat::m_bReportMatrixSolventColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        columns("(Matrix)(SolventColumns)", &CReportFormat::m_MatrixSolventColumns,
                "columns of the solvent table"),
        longSetting("(Matrix)", m_szReportMatrixMatrixColumnSortColumn,
                    &CReportFormat::m_lReportMatrixMatrixColumnSortColumn, -1, -1,
                    "sort column handed to the table with its column set"),
        setting("(Matrix)", m_szReportMatrixMatrixColumnSortAscending,
                &CReportFormat::m_bReportMatrixMatrixColumnSortAscending, true, true,
                "sort direction handed to the table (true ascending)"),
        columns("(Matrix)(MatrixColumns)", &CReportFormat::m_MatrixMatrixColumns,
                "columns of the matrix table"),
    };
}

std::span<const FormatItem> CReportFormat::GetLayout() {
    // Built on the first call and kept until the program ends, so the returned span stays valid
    // for callers that hold on to it. Initialisation of a local static is thread-safe, and the
    // table is not changed afterwards, so several formats can walk it at the same time.
    static const std::vector<FormatItem> layout = buildLayout();
    return layout;
}

std::span<char const* const> CReportFormat::GetReservedKeys() {
    // The array is static because the span only points at it; a plain local array would be gone
    // when the function returns. Nothing in the loader or saver reads this list.
    static char const* const keys[] = {m_szReportCompoundsMatchedPeaks, m_szReportCompoundsGroups,
                                       m_szReportCompoundsTraces, m_szReportStatsHeadingNewLine,
                                       m_szReportMatrixHeadingNewLine};
    return keys;
}

// Fills the heading sets with the program's standard fields and then takes the simple defaults
// from the layout. The header order must have its items before any load, because loading keeps
// only saved items that the set already knows: with an empty set the whole saved order would be
// dropped. Table column sets are not given content here. The Statistics and Matrix headings start
// from the same fields but are separate copies, so changing one leaves the other alone.
CReportFormat::CReportFormat()
    : m_ReportHeaderOrder(qr::format::ReportHeaderColumns()),
      m_SampleSummaryHeadingColumns(qr::format::SampleInformationColumns()),
      m_TotalsHeadingColumns(qr::format::SampleInformationColumns()),
      m_SamplesHeadingColumns(qr::format::SampleInformationColumns()),
      m_CompoundsHeadingColumns(qr::format::CompoundInformationColumns()),
      m_StatsHeadingColumns(qr::format::StatisticsColumns()),
      m_ExperimentHeadingColumns(qr::format::ExperimentSampleColumns()),
      m_MatrixHeadingColumns(qr::format::StatisticsColumns()) {
    // Collected in a local variable and stored once after the loop. By the bit numbers given in
    // the layout, three sections are on in a new format: Compound Summary (2), Sample Summary (4)
    // and Calibration (8), so the mask comes to 14.
    DWORD mask = 0;
    for (const FormatItem& it : GetLayout()) {
        // A section flag that is off fails this test and then both tests below, as its kind is not
        // Setting, so its bit just stays clear. Text settings, column sets, lists and the page
        // count also fall through; they keep what their own constructors gave them.
        if (it.kind == ItemKind::SectionFlag && it.newValue) {
            mask |= DWORD(1) << it.bit;
        } else if (it.kind == ItemKind::Setting && it.boolMember) {
            // The table stores member pointers and not addresses, so one shared table serves every
            // format object; the pointer is applied to this object here.
            this->*it.boolMember = it.newValue != 0;
        } else if (it.kind == ItemKind::Setting && it.intMember) {
            this->*it.intMember = it.newValue;
        }
    }
    m_dwSectionMask = mask;
}

CReportFormat::~CReportFormat() = default;

namespace {

// Names compare as the INI file compares them, without regard to case.
std::string foldName(CString name) {
    // MakeLower changes the string in place, so the name is taken by value and the caller's text
    // keeps its spelling for messages.
    return name.MakeLower().str();
}

// Every section a report format file holds, by folded name without the
// prefix, with the folded keys of the sections that hold settings (the
// sub-sections' keys are their own and stay unchecked).
using KnownSections = std::unordered_map<std::string, std::unordered_set<std::string>>;

// Finds the section names by saving a new format with an empty prefix into an in-memory file and
// listing what came out. That way names which other classes complete, such as the compound lists
// with their added "(CompoundHeadingOrder)", are known without being repeated here. The result is
// built once. The constructor and the save methods must not call this function, because entering a
// local static's initialisation again while it is running is undefined.
const KnownSections& knownSections() {
    static const KnownSections known = [] {
        KnownSections sections;
        const CReportFormat fresh;
        CMemIniFile file;
        // The empty prefix gives bare names such as "(General)", which formatPrefixOf compares
        // with the end of a section name. A compound list writes its version even when it has no
        // entries, so its section turns up here although the new format's lists are empty.
        fresh.SaveReportFormatToIni(file, "");
        CStringArray names;
        file.GetSectionNames(names);
        for (const CString& name : names) {
            // Looking up a missing name with the index operator creates it with an empty key set.
            // An empty set later means "do not check the keys of this section", which is right for
            // the sections filled by column sets and compound lists.
            sections[foldName(name)];
        }
        for (const FormatItem& it : CReportFormat::GetLayout()) {
            // Only items with a key add to a set: section flags, settings and the page count.
            // "(General)" thus gets its setting names, while "(General)(HeadingOrder)" keeps its
            // empty set, since its item has a null key.
            if (it.key) {
                sections[foldName(it.section)].insert(foldName(it.key));
            }
        }
        return sections;
    }();
    return known;
}

// The prefix of a report format section ("Lab1" of "[Lab1(General)]");
// nothing for a section no report format holds.
std::optional<std::string> formatPrefixOf(const std::string& folded) {
    // Tries each opening parenthesis from the left as the start of the known part. For
    // "lab1(general)(headingorder)" the first try already matches and gives "lab1". A prefix may
    // hold parentheses itself: in "run(2)(general)" the rest "(2)(general)" is unknown, the next
    // try finds "(general)", and the prefix is "run(2)". Going from the left prefers the longest
    // known part, so a piece of a section name is not counted as prefix.
    for (size_t at = folded.find('('); at != std::string::npos; at = folded.find('(', at + 1)) {
        if (knownSections().count(folded.substr(at)) != 0) {
            // The result is in folded spelling like the argument, so it must be compared with a
            // folded prefix. For a section without a prefix it is an empty string, which differs
            // from the nothing returned below.
            return folded.substr(0, at);
        }
    }
    return std::nullopt;
}

// Whether text is digits and then, when it goes on, "(p" digits ")".
bool isNumberAndPage(std::string_view text, bool numberFirst) {
    // Cuts the leading digits off the captured text and tells whether there were any. When the
    // text is digits to the end, the search finds no other character and the whole length is
    // taken. Because the helper changes text, the order of the calls below matters.
    const auto digits = [&text] {
        const size_t count = text.find_first_not_of("0123456789");
        const size_t taken = count == std::string_view::npos ? text.size() : count;
        text.remove_prefix(taken);
        return taken > 0;
    };
    // With numberFirst set, a number has to come first, as in the window names; without it the
    // text must be empty or start directly with the page part. "7" is therefore accepted with the
    // flag and refused without it.
    if (numberFirst && !digits()) {
        return false;
    }
    if (text.empty()) {
        return true;
    }
    // After this test the text has at least three characters, because the "p" and the closing
    // parenthesis cannot be the same one. The subtraction of 3 in the next step therefore cannot
    // wrap round below zero.
    if (!text.starts_with("(p") || !text.ends_with(")")) {
        return false;
    }
    // Drops the two characters in front and the one at the end. From "(p12)", five characters
    // long, two are kept from position 2, which gives "12"; from "(p)" nothing is left and the
    // digit test below fails.
    text = text.substr(2, text.size() - 3);
    // The digits must be taken before the test for emptiness. For "12" the helper removes both and
    // the rest is empty, so the name is accepted; for "1x" the "x" remains and it is refused.
    return digits() && text.empty();
}

// The sample template pages keep a file name key per page in their section
// and a section per window ("(SampleTemplate)Window2(p0)").
bool isSampleTemplateKey(const std::string& section, const std::string& key) {
    // Expects both names folded and the section without its prefix, as checkSections passes them.
    // The key may be the bare template name, used for a single unnumbered page, or that name
    // followed by a page such as "(p3)". These keys depend on the number of pages, so they cannot
    // be listed in advance with the layout keys.
    const std::string pages = foldName("(SampleTemplate)");
    const std::string name = foldName(m_strReportCompoundTemplate);
    return section == pages && key.starts_with(name) &&
           isNumberAndPage(std::string_view(key).substr(name.size()), false);
}

bool isSampleTemplateWindow(const std::string& folded, const std::string& prefix) {
    // Expects a folded section name and a folded prefix. With the prefix "lab1" it accepts
    // "lab1(sampletemplate)window2(p0)" and the same name without the page part, but not a name
    // that ends right after "window", because the window number is required here.
    const std::string start = prefix + foldName("(SampleTemplate)Window");
    return folded.starts_with(start) &&
           isNumberAndPage(std::string_view(folded).substr(start.size()), true);
}

// Keeps the two outcomes of the check apart: warnings go with a format that is used all the same,
// while a refusal makes the load fail. Both can be filled at once, and the caller then drops the
// warnings.
struct SectionCheck {
    std::vector<std::string> warnings;
    std::string refusal; // empty when the file holds the format
};

// Unknown keys and sections of the format, and whether the file holds it.
SectionCheck checkSections(const CMemIniFile& file, const std::string& fileName,
                           const std::string& prefix) {
    SectionCheck check;
    // Folded once here, because the owners found below are folded too; an unfolded prefix such as
    // "Lab1" would not equal the owner "lab1" and its own sections would look like another
    // format's.
    const std::string foldedPrefix = foldName(prefix.c_str());
    bool anyFormat = false;
    bool found = false;
    std::vector<std::string> prefixes;
    CStringArray sections;
    file.GetSectionNames(sections);
    for (const CString& section : sections) {
        const std::string folded = foldName(section);
        // Messages start with the file name and the line, as in "format.ini:12: ", so that the
        // user can go straight to the place. The spelling in the message is the file's own and not
        // the folded one.
        const std::string where = fileName + ":" + std::to_string(file.GetLine(section, "")) + ": ";
        const std::optional<std::string> owner = formatPrefixOf(folded);
        // Window sections of the wanted prefix are left alone without a warning, as their names
        // carry window and page numbers and are missing from the known set. They are skipped
        // before anyFormat is touched, so a file with nothing but window sections does not count
        // as holding a format.
        if (!owner && isSampleTemplateWindow(folded, foldedPrefix)) {
            continue;
        }
        if (!owner) {
            // An unknown section is reported only when its name begins with the wanted prefix.
            // With "Lab1", a section [Lab1(Generel)] gets a warning while [Notes] is passed over,
            // since a file may hold things that do not concern this format. An empty prefix begins
            // every name, so then each section without an owner that reaches this point is
            // reported.
            if (folded.compare(0, foldedPrefix.size(), foldedPrefix) == 0) {
                check.warnings.push_back(where + "[" + section.str() +
                                         "] is not a section of a report format; skipped");
            }
            continue;
        }
        // Set for a format section under any prefix, whereas found below is set only for the
        // wanted one. The two together separate a file that is no report format at all from one
        // that holds formats under other prefixes.
        anyFormat = true;
        if (*owner != foldedPrefix) {
            // Taken from the original name and not from the folded owner, so the refusal shows the
            // prefix as the file spells it. Each spelling is listed once, in the order in which it
            // first appears.
            const std::string given = section.str().substr(0, owner->size());
            if (std::find(prefixes.begin(), prefixes.end(), given) == prefixes.end()) {
                prefixes.push_back(given);
            }
            continue;
        }
        found = true;
        // Removing the owner leaves just the part that formatPrefixOf found in the known set, so
        // the lookup with at in the next step cannot fail and throw.
        const std::string unprefixed = folded.substr(owner->size());
        const auto& keys = knownSections().at(unprefixed);
        // An empty set marks a section whose keys belong to a column set or a compound list.
        // Without this exit, each of its keys, such as "Version", would be reported as unknown.
        if (keys.empty()) {
            continue;
        }
        CStringArray names;
        file.GetKeyNames(section, names);
        for (const CString& key : names) {
            // A key is accepted when the layout names it or when it is a file name key of a
            // template page. Anything else is only reported, with its own line number: the loader
            // asks for keys by name, so an unknown key has no effect on the format.
            if (keys.count(foldName(key)) == 0 && !isSampleTemplateKey(unprefixed, foldName(key))) {
                check.warnings.push_back(fileName + ":" +
                                         std::to_string(file.GetLine(section, key)) + ": [" +
                                         section.str() + "] " + key.str() +
                                         " is not a setting of this section; skipped");
            }
        }
    }
    // Decided after the whole file has been seen, because a single matching section anywhere is
    // enough. The found flag is tested second, so the message about other prefixes appears only
    // when there is at least one to name.
    if (!anyFormat) {
        check.refusal = fileName + " is not a report format: none of its sections is a report "
                                   "format section such as [(General)]";
    } else if (!found) {
        std::string held;
        for (const std::string& other : prefixes) {
            // Other prefixes are put in quotes and an empty one becomes (none), so it does not
            // vanish from the list. For a file with [Lab1(General)] and [(General)], asked for
            // "X", the message ends in: it holds the prefixes "Lab1", (none).
            held += (held.empty() ? "" : ", ") + (other.empty() ? "(none)" : "\"" + other + "\"");
        }
        check.refusal = fileName + " holds no report format " +
                        (prefix.empty() ? std::string("without a prefix")
                                        : "with the prefix \"" + prefix + "\"") +
                        "; it holds the prefixes " + held;
    }
    return check;
}

} // namespace

// Reads the file into memory, loads the settings from it and then judges the file. False means
// that the file could not be read or holds no format under the prefix; true can still come with
// warnings, so a caller that cares has to look at the problem list as well. The settings are
// overwritten in all three cases: after a failure the format does not have its former values back,
// and a caller who needs them must load into another object.
bool CReportFormat::LoadReportFormatFromFile(const CString& fileName, const CString& prefix) {
    CMemIniFile file;
    // The result is kept and tested only after loading. A file that could not be read thus still
    // puts the switches and settings through the loader, where missing keys give their fixed
    // values, instead of leaving those of an earlier file in place.
    const bool read = file.ReadFile(fileName);
    // The layouts a format names travel with it: a relative name is the
    // format file's neighbour, wherever the format is used from.
    loadFromIni(file, prefix, CString(qr::os::ParentFolder(fileName.str())));
    if (!read) {
        // loadFromIni has already filled the problem list from the file object, so the reason for
        // the failure is put in front, where it is seen first.
        m_fileProblems.insert(m_fileProblems.begin(), file.GetErrorText().str());
        return false;
    }
    SectionCheck check = checkSections(file, fileName.str(), prefix.str());
    // Tested before the warnings are used. For a file with no format under this prefix, what was
    // loaded consists of the values for missing keys, so the load counts as failed although
    // reading went well.
    if (!check.refusal.empty()) {
        // The file's line warnings (thousands for a file of another kind) would bury it.
        m_fileProblems = {check.refusal};
        return false;
    }
    // The warnings can be moved out because check is not used again. The layout problems of the
    // pages are put after them, so section and key messages come first in the combined list.
    std::vector<std::string> problems = std::move(check.warnings);
    for (std::string& problem : layoutProblems(file, fileName.str(), prefix)) {
        problems.push_back(std::move(problem));
    }
    // Lists the problems a second time, now with the extra ones. This does not double the file's
    // own warnings, since listProblems starts by replacing the list that loadFromIni left behind.
    listProblems(file, std::move(problems));
    return true;
}

// Loads from a file object that the caller already holds, for instance one with several formats.
// There is no folder to give, so the pages get an empty layout folder. The section and key check
// is not made and there is no result: a prefix that the file lacks gives the values for missing
// keys, and only the file object's own warnings are listed.
void CReportFormat::LoadReportFormatFromIni(const CMemIniFile& file, const CString& prefix) {
    loadFromIni(file, prefix, CString());
}

// Walks the layout and overwrites each item from the file. Each switch and setting has a value for
// a missing key, so none of them keeps its former state and two loads do not mix. The header order
// is different: it merges the saved order with the items it holds. layoutFolder is used for the
// template pages only.
void CReportFormat::loadFromIni(const CMemIniFile& file, const CString& prefix,
                                const CString& layoutFolder) {
    // The loop below only ever sets bits, so the mask has to start at zero; otherwise a section
    // that was on before would stay on although the file switches it off.
    m_dwSectionMask = 0;
    for (const FormatItem& it : GetLayout()) {
        // The prefix is joined without a separator: "Lab1" and "(General)" make "Lab1(General)".
        // Saving joins them in the same way, so the same prefix finds the sections again.
        const CString section = prefix + it.section;
        switch (it.kind) {
        case ItemKind::SectionFlag: {
            // The file object writes its answer into a bool, which a single bit of the mask cannot
            // be, so the answer goes through this local variable.
            bool on = false;
            file.GetBoolString(section, it.key, it.missingValue != 0, on);
            if (on) {
                m_dwSectionMask |= DWORD(1) << it.bit;
            }
            break;
        }
        case ItemKind::Setting:
            // The kind of value follows from the pointer that is set, not from the type tag. Long
            // settings have their pointer in intMember and are read as int. What is neither bool
            // nor int must be text, so each setting entry needs one of the three pointers; with
            // all of them null the last branch would use a null member pointer.
            if (it.boolMember) {
                file.GetBoolString(section, it.key, it.missingValue != 0, this->*it.boolMember);
            } else if (it.intMember) {
                file.GetIntString(section, it.key, it.missingValue, this->*it.intMember);
            } else {
                file.GetString(section, it.key, "", this->*it.stringMember);
            }
            break;
        case ItemKind::PageCount:
            // The only item that needs the folder, as template pages refer to layout files outside
            // the format file. The count's key is passed on because the count and the page keys
            // share this section.
            loadSampleTemplatePages(file, section, it.key, layoutFolder);
            break;
        case ItemKind::HeaderOrder:
            // Merges instead of replacing: saved items come first in their saved order, the other
            // known items follow hidden, and items the set does not know are dropped. If the
            // section names no known column, the set keeps its order and shown flags, so after a
            // second load from such a file the first file's order is still there.
            m_ReportHeaderOrder.LoadColumnsFromFile(file, section);
            break;
        case ItemKind::ColumnSet:
            (this->*it.columnsMember).LoadPropertiesFromFile(file, section);
            break;
        case ItemKind::CompoundOptions:
            (this->*it.optionsMember).LoadCompoundOptionsFromFile(file, section);
            break;
        }
    }
    // Done after the walk and with nothing extra, so a load from a file object also leaves a
    // problem list. LoadReportFormatFromFile builds the list again once its own checks are
    // finished.
    listProblems(file, {});
}

// Replaces all pages by those in the file. With a count of at least 1, the pages 0, 1, 2 and so on
// are tried until one fails; with a count of 0, or if page 0 fails, the single unnumbered page is
// tried. A file with a count of 1 and the pages 0 to 2 therefore gives three pages. At least one
// page exists afterwards, whether it could be loaded or not.
void CReportFormat::loadSampleTemplatePages(const CMemIniFile& file, const CString& section,
                                            const char* countKey, const CString& layoutFolder) {
    int count = 0;
    file.GetIntString(section, countKey, 0, count);
    m_SampleTemplatePages.clear();
    // Adds a page at the end and loads it there, returning whether that worked. A failed page
    // stays in the list, so the caller decides about it: the loop removes it, the last resort
    // below keeps it.
    const auto load = [&](int p) {
        CCompoundTemplate& page = m_SampleTemplatePages.emplace_back();
        // Set before the load, because a relative layout name in the page is looked up from this
        // folder while the page is being read.
        page.SetLayoutFolder(layoutFolder);
        return page.LoadTemplateFromFile(p, section, file);
    };
    // The count only says whether numbered pages are tried: they are read
    // for as long as they are found.
    // Each page is loaded in place: a copy would read its layout again.
    for (int p = 0; count >= 1; ++p) {
        if (!load(p)) {
            // Takes off the page that was added for the failed try. Without this, each numbered
            // load would end with one page too many, and saving would write it out and count it.
            m_SampleTemplatePages.pop_back();
            break;
        }
    }
    if (m_SampleTemplatePages.empty()) {
        // Page number -1 stands for the key without a number. The result is not looked at, because
        // the list should hold one page even when the file names none; a problem with its layout
        // can be asked for later through layoutProblems.
        load(-1);
    }
}

// Turns the layout problem of each page into a message with file, line, section and key. It has to
// run after the pages were loaded from the same file and prefix, because it works out the key of a
// page from its position in the list. Pages without a problem add no message but still count, so
// the numbers of the later ones stay right.
std::vector<std::string> CReportFormat::layoutProblems(const CMemIniFile& file,
                                                       const std::string& fileName,
                                                       const CString& prefix) const {
    std::vector<std::string> problems;
    const CString section = prefix + "(SampleTemplate)";
    // A single page is stored without a page number.
    CString first;
    // Only whether the key of page 0 exists is of interest; the text read into first is not used.
    // If it exists, the list position is the page number, as numbered pages are loaded from 0
    // without gaps; if not, the one page came from the key without a number.
    const bool numbered = file.GetString(section, CCompoundTemplate::FileNameKey(0), "", first);
    int p = 0;
    for (const CCompoundTemplate& page : m_SampleTemplatePages) {
        const CString problem = page.GetLayoutProblem();
        const CString key = CCompoundTemplate::FileNameKey(numbered ? p : -1);
        // Counted before the test, so a page without a problem moves the number on as well. Moving
        // this into the branch would give later pages the key and line of an earlier one.
        ++p;
        if (!problem.IsEmpty()) {
            problems.push_back(fileName + ":" + std::to_string(file.GetLine(section, key)) + ": [" +
                               section.str() + "] " + key.str() + ": " + problem.str());
        }
    }
    return problems;
}

// Writes the number of pages and then each page under its position from 0. The numbers are given
// out afresh, so they are free of gaps and a later load, which stops at the first gap, can reach
// them all. A page that was loaded from the key without a number is passed on as page 0, with a
// count of 1.
void CReportFormat::saveSampleTemplatePages(CMemIniFile& file, const CString& section,
                                            const char* countKey) const {
    // Taken from the list itself, so it matches the pages written below. With no pages the count
    // is 0, and a later load goes straight to the unnumbered page.
    file.WriteIntString(section, countKey, static_cast<int>(m_SampleTemplatePages.size()));
    int p = 0;
    for (const CCompoundTemplate& page : m_SampleTemplatePages) {
        page.SaveTemplateToFile(p++, section, file);
    }
}

// Replaces the problem list by the file's warnings followed by the extra ones, up to the file
// object's limit, and closes with a line that counts the rest. If the limit were 3, with 2 file
// warnings and 4 extra problems, the total would be 6: one extra problem still fits, and the last
// line says "3 more problems not listed".
void CReportFormat::listProblems(const CMemIniFile& file, std::vector<std::string> more) {
    m_fileProblems = file.GetWarnings();
    // Uses the file's warning count and not the length of its list, so that warnings which the
    // file object counted but did not keep are part of the total too.
    const size_t total = file.GetWarningCount() + more.size();
    for (std::string& problem : more) {
        // Extra problems past the limit are dropped here but were already counted in the total, so
        // they show up in the closing line. File warnings come first and can use up the room.
        if (m_fileProblems.size() < CMemIniFile::kMaxWarnings) {
            m_fileProblems.push_back(std::move(problem));
        }
    }
    if (total > m_fileProblems.size()) {
        // The closing line is added outside the limit, so the list can be one entry longer than
        // kMaxWarnings. The number is worked out before the line is appended and does not include
        // it.
        m_fileProblems.push_back(std::to_string(total - m_fileProblems.size()) +
                                 " more problems not listed");
    }
}

// Builds the content in a new, empty file object and writes that out. Sections which the file on
// disk holds under other prefixes are not read first, so they are not part of what is written. To
// keep several formats together, save each one with SaveReportFormatToIni into the same file
// object and write that.
bool CReportFormat::SaveReportFormatToFile(const CString& fileName, const CString& prefix) const {
    CMemIniFile file;
    SaveReportFormatToIni(file, prefix);
    // Cleared even though the method is const: the list tells about the latest file operation and
    // is not part of the format. After a successful save it is empty, so warnings from an earlier
    // load are gone as well.
    m_fileProblems.clear();
    if (!file.WriteFile(fileName)) {
        m_fileProblems.push_back(file.GetErrorText().str());
        return false;
    }
    return true;
}

// The counterpart of loadFromIni: the same walk, the same section names and a case for each kind
// that is loaded. Switches and settings are written even when they equal their default, so a saved
// format does not depend on the values for missing keys, and later changes to those do not affect
// it. knownSections also learns the valid section names from this method, so a section written
// here counts as known when a file is checked.
void CReportFormat::SaveReportFormatToIni(CMemIniFile& file, const CString& prefix) const {
    for (const FormatItem& it : GetLayout()) {
        const CString section = prefix + it.section;
        switch (it.kind) {
        case ItemKind::SectionFlag:
            // Shifts the section's bit to the lowest place and masks the rest. With the mask 14,
            // bit 1 gives 7 & 1 = 1, which is on, and bit 0 gives 14 & 1 = 0, which is off. The
            // off state is written too, because a missing key may stand for on.
            file.WriteBoolString(section, it.key, (m_dwSectionMask >> it.bit) & 1);
            break;
        case ItemKind::Setting:
            // Here the type tag decides and not the member pointer as in loading, since int and
            // long settings share intMember and could not be told apart by it. The builders set
            // tag and pointer together; an entry whose tag and pointer disagree would reach for a
            // null pointer here.
            if (it.type == ValueType::Bool) {
                file.WriteBoolString(section, it.key, this->*it.boolMember);
            } else if (it.type == ValueType::Int) {
                file.WriteIntString(section, it.key, this->*it.intMember);
            } else if (it.type == ValueType::Long) {
                file.WriteLongString(section, it.key, this->*it.intMember);
            } else {
                // Reached for the String type, the only one the setting builders produce besides
                // the three above. Empty text is written like any other and loads as empty again.
                file.WriteString(section, it.key, this->*it.stringMember);
            }
            break;
        case ItemKind::PageCount:
            // Also writes the page keys, which the layout does not list; checkSections accepts
            // them through isSampleTemplateKey and isSampleTemplateWindow.
            saveSampleTemplatePages(file, section, it.key);
            break;
        case ItemKind::HeaderOrder:
            // Writes the items with their order and shown flags, hidden ones included, so that the
            // next load finds each of them in its place.
            m_ReportHeaderOrder.SaveColumnsToFile(file, section);
            break;
        case ItemKind::ColumnSet:
            (this->*it.columnsMember).SavePropertiesToFile(file, section);
            break;
        case ItemKind::CompoundOptions:
            (this->*it.optionsMember).SaveCompoundOptionsToFile(file, section);
            break;
        }
    }
}
