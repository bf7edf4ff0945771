// The settings record of a report: which sections print, their page
// orientation, chart and cell sizes, chart styles, table sort settings, the
// heading and column sets, the compound options of the two chromatogram
// sections, the report header and footer texts and the page margins.
//
// Every keyed setting is a public member named after its key with a type
// prefix (m_b bool, m_n int, m_l long, m_str text): key ReportCompoundWidth
// is m_nReportCompoundWidth. The section-flag keys live only as bits of
// m_dwSectionMask. GetLayout() lists every key and sub-section of the file
// in the order they are written; load, save and docs/report-format.md are
// all driven by it.
#pragma once

#include "format/CCompoundOptions.h"
#include "format/CHeadingOrderColumns.h"
#include "host/controls/CColumns.h"
#include "host/template/CCompoundTemplate.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <list>
#include <span>
#include <string>
#include <vector>

class CMemIniFile;
namespace qr::format {
struct FormatItem;
}

class CReportFormat : public CObject {
public:
    // Every setting takes its new-record value; see GetLayout().
    CReportFormat();
    ~CReportFormat() override;
    CReportFormat(const CReportFormat&) = delete;
    CReportFormat& operator=(const CReportFormat&) = delete;

    // Replaces the stored settings with those of the file, from the sections
    // whose names begin with the prefix. A missing or unreadable file, a
    // missing key or a value of the wrong type gives the key's missing-key
    // default. Returns whether the file could be read and holds the format:
    // false, with the one reason first in GetFileProblems, for a file none of
    // whose sections is a report format's or that holds no format with this
    // prefix. Otherwise GetFileProblems lists what was skipped (lines, values,
    // unknown keys and sections of the format), naming the file and line.
    bool LoadReportFormatFromFile(const CString& fileName, const CString& prefix);
    // Writes every stored setting to the file (replaced in one step, so a
    // failed write keeps the old file). False when it could not be written,
    // with GetFileProblems naming the file and the reason.
    bool SaveReportFormatToFile(const CString& fileName, const CString& prefix) const;

    // The same load and save on a file already in memory.
    void LoadReportFormatFromIni(const CMemIniFile& file, const CString& prefix);
    void SaveReportFormatToIni(CMemIniFile& file, const CString& prefix) const;

    const std::vector<std::string>& GetFileProblems() const { return m_fileProblems; }

    // Every key and sub-section of the file, in the order the save writes them.
    static std::span<const qr::format::FormatItem> GetLayout();
    // The key names the file never holds, reserved for the settings below.
    static std::span<char const* const> GetReservedKeys();

    // One bit per section type (qr::format::SectionMaskBit): bit 0 Sample,
    // 1 Compound Summary, 2 Sample Summary, 3 Calibration, 5 Totals, 6 Audit,
    // 7 Statistics, 8 Overview, 9 Method, 10 Experiment, 11 Sample Template,
    // 12 Compound, 13 PICS, 14 Matrix Factor. A load sets no other bit.
    DWORD m_dwSectionMask = 14;

    // General settings, section "(General)".
    bool m_bReportPageNumbers{};
    bool m_bReportHeaderEnable{};
    CString m_strReportHeader{};
    bool m_bReportFooterEnable{};
    CString m_strReportFooter{};
    bool m_bReportUseHeadingOrder{};
    bool m_bReportGeneralHardCopyEnable{};
    bool m_bReportGeneralSoftCopyEnable{};
    bool m_bReportGeneralIndividualNumbering{};
    bool m_bReportGeneralDontPrint{};
    int m_nReportPrintRowNumberColumn{};
    bool m_bReportSamplesMatchedPeaks{};
    bool m_bReportSamplesGroups{};
    bool m_bReportSamplesTraces{};
    int m_nReportLeftMargin{};
    int m_nReportRightMargin{};
    int m_nReportTopMargin{};
    int m_nReportBottomMargin{};

    // Compound Summary, section "(CompoundSummary)".
    bool m_bReportSummaryByCompoundOrient{};
    bool m_bReportCompoundInfoEnable{};
    bool m_bReportCompoundPerPage{};
    bool m_bReportCompoundAllowSplit{};
    LONG m_lReportCompoundColumnSortColumn{};
    bool m_bReportCompoundColumnSortAscending{};
    bool m_bReportCompoundPlotEnable{};
    bool m_bReportCompoundFitWidth{};
    int m_nReportCompoundWidth{};
    bool m_bReportCompoundFitHeight{};
    int m_nReportCompoundHeight{};

    // Sample Summary, section "(SampleSummary)".
    bool m_bReportSummaryBySampleOrient{};
    bool m_bReportSampleHeadingNewLine{};
    bool m_bReportSamplePerPage{};
    bool m_bReportSampleAllowSplit{};
    LONG m_lReportSampleColumnSortColumn{};
    bool m_bReportSampleColumnSortAscending{};

    // Totals, section "(Totals)".
    bool m_bReportTotalsOrient{};
    bool m_bReportTotalsHeadingNewLine{};
    bool m_bReportTotalsPerPage{};
    bool m_bReportTotalsAllowSplit{};
    LONG m_lReportTotalsColumnSortColumn{};
    bool m_bReportTotalsColumnSortAscending{};

    // Audit, section "(Audit)".
    bool m_bReportAuditOrient{};

    // Calibration, section "(Calibration)".
    bool m_bReportCalibrationOrient{};
    bool m_bReportCalibrationHeader{};
    bool m_bReportCalibrationResiduals{};
    bool m_bReportCalibrationResponseCurve{};
    bool m_bReportCalibrationByPoints{};
    bool m_bReportCalibrationShowQC{};
    bool m_bReportCalibrationFitWidth{};
    int m_nReportCalibrationWidth{};
    bool m_bReportCalibrationFitHeight{};
    int m_nReportCalibrationHeight{};

    // Sample (chromatograms by sample), section "(Samples)".
    LONG m_lReportSamplesColumnSortColumn{};
    bool m_bReportSamplesColumnSortAscending{};
    bool m_bReportSamplesOrient{};
    bool m_bReportSamplesHeadingNewLine{};
    bool m_bReportSamplesChroStyleGraphHeader{};
    bool m_bReportSamplesChroStyleProcessDesc{};
    bool m_bReportSamplesChroStyleSampleData{};
    bool m_bReportSamplesChroStyleFillTrace{};
    bool m_bReportSamplesChroStyleFillPeaks{};
    bool m_bReportSamplesChroStylePeakEndMarkers{};
    bool m_bReportSamplesChroStyleZeroLevel{};
    bool m_bReportSamplesChroStyleOrigPeakBaselines{};
    int m_nReportSamplesChroNormalizeBaseZero{};
    int m_nReportSamplesChroNormalizeBasePercent{};
    bool m_bReportSamplesChroNormalizeLinkVertAxes{};
    bool m_bReportSamplesChroAnnotationCompound{};
    bool m_bReportSamplesChroAnnotationPeakTopTime{};
    bool m_bReportSamplesChroAnnotationPeakResponseArea{};
    bool m_bReportSamplesChroAnnotationPeakResponseAreaScientific{};
    bool m_bReportSamplesChroAnnotationPeakResponseHeight{};
    bool m_bReportSamplesChroAnnotationPeakDetectionFlags{};
    bool m_bReportSamplesChroAnnotationPeakSN{};
    bool m_bReportSamplesChroAnnotationPeakSymmetry{};
    int m_nReportSamplesChroAnnotationPeakDP{};
    int m_nReportSamplesChroDisplayRange{};
    bool m_bReportSamplesPerPage{};
    bool m_bReportSamplesAllowSplit{};
    bool m_bReportSamplesFitWidth{};
    int m_nReportSamplesWidth{};
    bool m_bReportSamplesFitPage{};
    bool m_bReportSamplesFitHeight{};
    int m_nReportSamplesHeight{};
    bool m_bReportSamplesCompounds{};
    bool m_bReportSamplesChroAnnotationPeakConcentration{};
    bool m_bReportSamplesChroAnnotationPeakRatio{};
    bool m_bReportSamplesShowSummary{};
    bool m_bReportSamplesStackConfirmatory{};

    // Compound (chromatograms by compound), section "(Compounds)".
    LONG m_lReportCompoundsColumnSortColumn{};
    bool m_bReportCompoundsColumnSortAscending{};
    bool m_bReportCompoundsOrient{};
    bool m_bReportCompoundsHeadingNewLine{};
    bool m_bReportCompoundsChroStyleGraphHeader{};
    bool m_bReportCompoundsChroStyleProcessDesc{};
    bool m_bReportCompoundsChroStyleSampleData{};
    bool m_bReportCompoundsChroStyleFillTrace{};
    bool m_bReportCompoundsChroStyleFillPeaks{};
    bool m_bReportCompoundsChroStylePeakEndMarkers{};
    bool m_bReportCompoundsChroStyleZeroLevel{};
    bool m_bReportCompoundsChroStyleOrigPeakBaselines{};
    int m_nReportCompoundsChroNormalizeBaseZero{};
    int m_nReportCompoundsChroNormalizeBasePercent{};
    bool m_bReportCompoundsChroNormalizeLinkVertAxes{};
    bool m_bReportCompoundsChroAnnotationCompound{};
    bool m_bReportCompoundsChroAnnotationPeakTopTime{};
    bool m_bReportCompoundsChroAnnotationPeakResponseArea{};
    bool m_bReportCompoundsChroAnnotationPeakResponseAreaScientific{};
    bool m_bReportCompoundsChroAnnotationPeakResponseHeight{};
    bool m_bReportCompoundsChroAnnotationPeakDetectionFlags{};
    bool m_bReportCompoundsChroAnnotationPeakSN{};
    bool m_bReportCompoundsChroAnnotationPeakSymmetry{};
    int m_nReportCompoundsChroAnnotationPeakDP{};
    int m_nReportCompoundsChroDisplayRange{};
    bool m_bReportCompoundsPerPage{};
    bool m_bReportCompoundsAllowSplit{};
    bool m_bReportCompoundsFitWidth{};
    int m_nReportCompoundsWidth{};
    bool m_bReportCompoundsFitPage{};
    bool m_bReportCompoundsFitHeight{};
    int m_nReportCompoundsHeight{};
    bool m_bReportCompoundsSamples{};
    bool m_bReportCompoundsChroAnnotationPeakConcentration{};
    bool m_bReportCompoundsChroAnnotationPeakRatio{};
    bool m_bReportCompoundsShowSummary{};
    bool m_bReportCompoundsStackConfirmatory{};
    bool m_bReportCompoundsUseQualRef{};

    // Sample Template, section "(SampleTemplate)".
    bool m_bReportSampleTemplateChroStyleGraphHeader{};
    bool m_bReportSampleTemplateChroStyleProcessDesc{};
    bool m_bReportSampleTemplateChroStyleSampleData{};
    bool m_bReportSampleTemplateChroStyleFillTrace{};
    bool m_bReportSampleTemplateChroStyleFillPeaks{};
    bool m_bReportSampleTemplateChroStylePeakEndMarkers{};
    bool m_bReportSampleTemplateChroStyleZeroLevel{};
    bool m_bReportSampleTemplateChroStyleOrigPeakBaselines{};
    int m_nReportSampleTemplateChroNormalizeBaseZero{};
    int m_nReportSampleTemplateChroNormalizeBasePercent{};
    bool m_bReportSampleTemplateChroNormalizeLinkVertAxes{};
    bool m_bReportSampleTemplateChroAnnotationCompound{};
    bool m_bReportSampleTemplateChroAnnotationPeakTopTime{};
    bool m_bReportSampleTemplateChroAnnotationPeakResponseArea{};
    bool m_bReportSampleTemplateChroAnnotationPeakResponseAreaScientific{};
    bool m_bReportSampleTemplateChroAnnotationPeakResponseHeight{};
    bool m_bReportSampleTemplateChroAnnotationPeakDetectionFlags{};
    int m_nReportSampleTemplateChroAnnotationPeakDP{};
    int m_nReportSampleTemplateChroDisplayRange{};
    bool m_bReportSampleTemplateChroAnnotationPeakConcentration{};
    bool m_bReportSampleTemplateChroAnnotationPeakRatio{};
    bool m_bReportSampleTemplateGroups{};
    bool m_bReportSampleTemplateOrient{};

    // Statistics, section "(Statistics)".
    bool m_bReportStatsOrient{};
    LONG m_lReportStatsCompoundColumnSortColumn{};
    bool m_bReportStatsCompoundColumnSortAscending{};
    LONG m_lReportStatsSampleColumnSortColumn{};
    bool m_bReportStatsSampleColumnSortAscending{};

    // Overview, section "(Overview)".
    bool m_bReportOverviewOrient{};
    bool m_bReportOverviewSamplesOnColumns{};
    bool m_bReportOverviewAnalytesOnly{};
    int m_nReportOverviewDP{};
    bool m_bReportOverviewFlags{};
    bool m_bPrintOnlyFailedAdvice{};

    // Method, section "(Method)".
    bool m_bReportMethodOrient{};
    LONG m_lReportMethodColumnSortColumn{};
    bool m_bReportMethodColumnSortAscending{};

    // Experiment, section "(Experiment)".
    bool m_bReportExperimentOrient{};
    LONG m_lReportExperimentColumnSortColumn{};
    bool m_bReportExperimentColumnSortAscending{};
    bool m_bReportExperimentPrintForAllSamples{};
    bool m_bReportExperimentPrintForFirstSample{};
    bool m_bReportExperimentPrintSelectionForAllSamples{};
    bool m_bReportExperimentPrintSelectionForFirstSample{};
    bool m_bReportExperimentPrintForFirstSampleSelectionForRest{};
    bool m_bReportExperimentPumpEnable{};
    bool m_bReportExperimentAutoSamplerEnable{};
    bool m_bReportExperimentDetectorsEnable{};
    bool m_bReportExperimentGCEnable{};
    bool m_bReportExperimentHeaderEnable{};
    bool m_bReportExperimentCalibrationEnable{};
    bool m_bReportExperimentMSEnable{};
    bool m_bReportExperimentFunctionEnable{};

    // PICS, section "(PICS)".
    bool m_bReportPICSOrient{};
    bool m_bReportPICSPerPage{};
    bool m_bReportPICSByCompound{};
    bool m_bReportPICSFitWidth{};
    int m_nReportPICSWidth{};
    bool m_bReportPICSFitHeight{};
    int m_nReportPICSHeight{};
    bool m_bReportPICSSpectrumStyleHeader{};
    bool m_bReportPICSSpectrumStyleShowReference{};
    bool m_bReportPICSSpectrumStyleShowPICS{};
    bool m_bReportPICSSpectrumStyleGraphHeader{};
    bool m_bReportPICSSpectrumStyleProcessDesc{};
    bool m_bReportPICSSpectrumStyleSampleData{};
    int m_nReportPICSSpectrumDP{};

    // Matrix Factor, section "(Matrix)".
    bool m_bReportMatrixOrient{};
    LONG m_lReportMatrixSolventColumnSortColumn{};
    bool m_bReportMatrixSolventColumnSortAscending{};
    LONG m_lReportMatrixMatrixColumnSortColumn{};
    bool m_bReportMatrixMatrixColumnSortAscending{};

    // Report header items in print order; followed when m_bReportUseHeadingOrder.
    CHeadingOrderColumns m_ReportHeaderOrder;
    // Heading column sets list the fields of an item heading; column sets the
    // columns of a table (empty: the table's own default columns).
    CColumns m_CompoundSummaryColumns;
    CColumns m_SampleSummaryHeadingColumns;
    CColumns m_SampleSummaryColumns;
    CColumns m_TotalsHeadingColumns;
    CColumns m_TotalsColumns;
    CColumns m_AuditColumns;
    CColumns m_SamplesHeadingColumns;
    CColumns m_SamplesColumns;
    CColumns m_CompoundsHeadingColumns;
    CColumns m_CompoundsColumns;
    CColumns m_StatsHeadingColumns;
    CColumns m_StatsCompoundColumns;
    CColumns m_StatsSampleColumns;
    CColumns m_MethodColumns;
    CColumns m_ExperimentColumns;
    CColumns m_ExperimentHeadingColumns;
    CColumns m_MatrixHeadingColumns;
    CColumns m_MatrixSolventColumns;
    CColumns m_MatrixMatrixColumns;
    // Compound print lists of the Sample and the Compound section.
    CCompoundOptions m_SamplesCompoundOptions;
    CCompoundOptions m_CompoundsCompoundOptions;
    // The pages of the Sample Template section, in order. A list, so that no
    // page is ever copied: a copy reads its layout file again.
    std::list<CCompoundTemplate> m_SampleTemplatePages;

    // Not held by the file: the audit table's sort, and the Compound
    // section's counterparts of m_bReportSamplesGroups / m_bReportSamplesTraces.
    LONG m_lAuditSortColumn = -1;
    bool m_bAuditSortAscending = true;
    bool m_bReportCompoundsGroups = false;
    bool m_bReportCompoundsTraces = false;

private:
    static std::vector<qr::format::FormatItem> buildLayout();
    // The file's problems and more, at most CMemIniFile::kMaxWarnings of them
    // listed and the rest counted.
    void listProblems(const CMemIniFile& file, std::vector<std::string> more);
    // Relative layout names of the pages are opened from layoutFolder.
    void loadFromIni(const CMemIniFile& file, const CString& prefix, const CString& layoutFolder);
    void loadSampleTemplatePages(const CMemIniFile& file, const CString& section,
                                 const char* countKey, const CString& layoutFolder);
    // One problem for each page whose named layout could not be read.
    std::vector<std::string> layoutProblems(const CMemIniFile& file, const std::string& fileName,
                                            const CString& prefix) const;
    void saveSampleTemplatePages(CMemIniFile& file, const CString& section,
                                 const char* countKey) const;

    mutable std::vector<std::string> m_fileProblems;

    static char const* const m_szReportPageNumbers;
    static char const* const m_szReportHeaderEnable;
    static char const* const m_szReportHeader;
    static char const* const m_szReportFooterEnable;
    static char const* const m_szReportFooter;
    static char const* const m_szReportUseHeadingOrder;
    static char const* const m_szReportGeneralHardCopyEnable;
    static char const* const m_szReportGeneralSoftCopyEnable;
    static char const* const m_szReportGeneralIndividualNumbering;
    static char const* const m_szReportGeneralDontPrint;
    static char const* const m_szReportPrintRowNumberColumn;
    static char const* const m_szReportSamplesMatchedPeaks;
    static char const* const m_szReportSamplesGroups;
    static char const* const m_szReportSamplesTraces;
    static char const* const m_szReportLeftMargin;
    static char const* const m_szReportRightMargin;
    static char const* const m_szReportTopMargin;
    static char const* const m_szReportBottomMargin;
    static char const* const m_szReportSummaryByCompound;
    static char const* const m_szReportSummaryByCompoundOrient;
    static char const* const m_szReportCompoundInfoEnable;
    static char const* const m_szReportCompoundPerPage;
    static char const* const m_szReportCompoundAllowSplit;
    static char const* const m_szReportCompoundColumnSortColumn;
    static char const* const m_szReportCompoundColumnSortAscending;
    static char const* const m_szReportCompoundPlotEnable;
    static char const* const m_szReportCompoundFitWidth;
    static char const* const m_szReportCompoundWidth;
    static char const* const m_szReportCompoundFitHeight;
    static char const* const m_szReportCompoundHeight;
    static char const* const m_szReportSummaryBySample;
    static char const* const m_szReportSummaryBySampleOrient;
    static char const* const m_szReportSampleHeadingNewLine;
    static char const* const m_szReportSamplePerPage;
    static char const* const m_szReportSampleAllowSplit;
    static char const* const m_szReportSampleColumnSortColumn;
    static char const* const m_szReportSampleColumnSortAscending;
    static char const* const m_szReportTotals;
    static char const* const m_szReportTotalsOrient;
    static char const* const m_szReportTotalsHeadingNewLine;
    static char const* const m_szReportTotalsPerPage;
    static char const* const m_szReportTotalsAllowSplit;
    static char const* const m_szReportTotalsColumnSortColumn;
    static char const* const m_szReportTotalsColumnSortAscending;
    static char const* const m_szReportAudit;
    static char const* const m_szReportAuditOrient;
    static char const* const m_szReportCalibration;
    static char const* const m_szReportCalibrationOrient;
    static char const* const m_szReportCalibrationHeader;
    static char const* const m_szReportCalibrationResiduals;
    static char const* const m_szReportCalibrationResponseCurve;
    static char const* const m_szReportCalibrationByPoints;
    static char const* const m_szReportCalibrationShowQC;
    static char const* const m_szReportCalibrationFitWidth;
    static char const* const m_szReportCalibrationWidth;
    static char const* const m_szReportCalibrationFitHeight;
    static char const* const m_szReportCalibrationHeight;
    static char const* const m_szReportSamples;
    static char const* const m_szReportSamplesColumnSortColumn;
    static char const* const m_szReportSamplesColumnSortAscending;
    static char const* const m_szReportSamplesOrient;
    static char const* const m_szReportSamplesHeadingNewLine;
    static char const* const m_szReportSamplesChroStyleGraphHeader;
    static char const* const m_szReportSamplesChroStyleProcessDesc;
    static char const* const m_szReportSamplesChroStyleSampleData;
    static char const* const m_szReportSamplesChroStyleFillTrace;
    static char const* const m_szReportSamplesChroStyleFillPeaks;
    static char const* const m_szReportSamplesChroStylePeakEndMarkers;
    static char const* const m_szReportSamplesChroStyleZeroLevel;
    static char const* const m_szReportSamplesChroStyleOrigPeakBaselines;
    static char const* const m_szReportSamplesChroNormalizeBaseZero;
    static char const* const m_szReportSamplesChroNormalizeBasePercent;
    static char const* const m_szReportSamplesChroNormalizeLinkVertAxes;
    static char const* const m_szReportSamplesChroAnnotationCompound;
    static char const* const m_szReportSamplesChroAnnotationPeakTopTime;
    static char const* const m_szReportSamplesChroAnnotationPeakResponseArea;
    static char const* const m_szReportSamplesChroAnnotationPeakResponseAreaScientific;
    static char const* const m_szReportSamplesChroAnnotationPeakResponseHeight;
    static char const* const m_szReportSamplesChroAnnotationPeakDetectionFlags;
    static char const* const m_szReportSamplesChroAnnotationPeakSN;
    static char const* const m_szReportSamplesChroAnnotationPeakSymmetry;
    static char const* const m_szReportSamplesChroAnnotationPeakDP;
    static char const* const m_szReportSamplesChroDisplayRange;
    static char const* const m_szReportSamplesPerPage;
    static char const* const m_szReportSamplesAllowSplit;
    static char const* const m_szReportSamplesFitWidth;
    static char const* const m_szReportSamplesWidth;
    static char const* const m_szReportSamplesFitPage;
    static char const* const m_szReportSamplesFitHeight;
    static char const* const m_szReportSamplesHeight;
    static char const* const m_szReportSamplesCompounds;
    static char const* const m_szReportSamplesChroAnnotationPeakConcentration;
    static char const* const m_szReportSamplesChroAnnotationPeakRatio;
    static char const* const m_szReportSamplesShowSummary;
    static char const* const m_szReportSamplesStackConfirmatory;
    static char const* const m_szReportCompounds;
    static char const* const m_szReportCompoundsColumnSortColumn;
    static char const* const m_szReportCompoundsColumnSortAscending;
    static char const* const m_szReportCompoundsOrient;
    static char const* const m_szReportCompoundsHeadingNewLine;
    static char const* const m_szReportCompoundsChroStyleGraphHeader;
    static char const* const m_szReportCompoundsChroStyleProcessDesc;
    static char const* const m_szReportCompoundsChroStyleSampleData;
    static char const* const m_szReportCompoundsChroStyleFillTrace;
    static char const* const m_szReportCompoundsChroStyleFillPeaks;
    static char const* const m_szReportCompoundsChroStylePeakEndMarkers;
    static char const* const m_szReportCompoundsChroStyleZeroLevel;
    static char const* const m_szReportCompoundsChroStyleOrigPeakBaselines;
    static char const* const m_szReportCompoundsChroNormalizeBaseZero;
    static char const* const m_szReportCompoundsChroNormalizeBasePercent;
    static char const* const m_szReportCompoundsChroNormalizeLinkVertAxes;
    static char const* const m_szReportCompoundsChroAnnotationCompound;
    static char const* const m_szReportCompoundsChroAnnotationPeakTopTime;
    static char const* const m_szReportCompoundsChroAnnotationPeakResponseArea;
    static char const* const m_szReportCompoundsChroAnnotationPeakResponseAreaScientific;
    static char const* const m_szReportCompoundsChroAnnotationPeakResponseHeight;
    static char const* const m_szReportCompoundsChroAnnotationPeakDetectionFlags;
    static char const* const m_szReportCompoundsChroAnnotationPeakSN;
    static char const* const m_szReportCompoundsChroAnnotationPeakSymmetry;
    static char const* const m_szReportCompoundsChroAnnotationPeakDP;
    static char const* const m_szReportCompoundsChroDisplayRange;
    static char const* const m_szReportCompoundsPerPage;
    static char const* const m_szReportCompoundsAllowSplit;
    static char const* const m_szReportCompoundsFitWidth;
    static char const* const m_szReportCompoundsWidth;
    static char const* const m_szReportCompoundsFitPage;
    static char const* const m_szReportCompoundsFitHeight;
    static char const* const m_szReportCompoundsHeight;
    static char const* const m_szReportCompoundsSamples;
    static char const* const m_szReportCompoundsChroAnnotationPeakConcentration;
    static char const* const m_szReportCompoundsChroAnnotationPeakRatio;
    static char const* const m_szReportCompoundsShowSummary;
    static char const* const m_szReportCompoundsStackConfirmatory;
    static char const* const m_szReportCompoundsUseQualRef;
    static char const* const m_szReportSampleTemplate;
    static char const* const m_szReportSampleTemplateChroStyleGraphHeader;
    static char const* const m_szReportSampleTemplateChroStyleProcessDesc;
    static char const* const m_szReportSampleTemplateChroStyleSampleData;
    static char const* const m_szReportSampleTemplateChroStyleFillTrace;
    static char const* const m_szReportSampleTemplateChroStyleFillPeaks;
    static char const* const m_szReportSampleTemplateChroStylePeakEndMarkers;
    static char const* const m_szReportSampleTemplateChroStyleZeroLevel;
    static char const* const m_szReportSampleTemplateChroStyleOrigPeakBaselines;
    static char const* const m_szReportSampleTemplateChroNormalizeBaseZero;
    static char const* const m_szReportSampleTemplateChroNormalizeBasePercent;
    static char const* const m_szReportSampleTemplateChroNormalizeLinkVertAxes;
    static char const* const m_szReportSampleTemplateChroAnnotationCompound;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakTopTime;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakResponseArea;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakResponseAreaScientific;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakResponseHeight;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakDetectionFlags;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakDP;
    static char const* const m_szReportSampleTemplateChroDisplayRange;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakConcentration;
    static char const* const m_szReportSampleTemplateChroAnnotationPeakRatio;
    static char const* const m_szReportSampleTemplateGroups;
    static char const* const m_szReportSampleTemplateOrient;
    static char const* const m_szReportSampleTemplatePages;
    static char const* const m_szReportStats;
    static char const* const m_szReportStatsOrient;
    static char const* const m_szReportStatsCompoundColumnSortColumn;
    static char const* const m_szReportStatsCompoundColumnSortAscending;
    static char const* const m_szReportStatsSampleColumnSortColumn;
    static char const* const m_szReportStatsSampleColumnSortAscending;
    static char const* const m_szReportOverview;
    static char const* const m_szReportOverviewOrient;
    static char const* const m_szReportOverviewSamplesOnColumns;
    static char const* const m_szReportOverviewAnalytesOnly;
    static char const* const m_szReportOverviewDP;
    static char const* const m_szReportOverviewFlags;
    static char const* const m_szPrintOnlyFailedAdvice;
    static char const* const m_szReportMethod;
    static char const* const m_szReportMethodOrient;
    static char const* const m_szReportMethodColumnSortColumn;
    static char const* const m_szReportMethodColumnSortAscending;
    static char const* const m_szReportExperiment;
    static char const* const m_szReportExperimentOrient;
    static char const* const m_szReportExperimentColumnSortColumn;
    static char const* const m_szReportExperimentColumnSortAscending;
    static char const* const m_szReportExperimentPrintForAllSamples;
    static char const* const m_szReportExperimentPrintForFirstSample;
    static char const* const m_szReportExperimentPrintSelectionForAllSamples;
    static char const* const m_szReportExperimentPrintSelectionForFirstSample;
    static char const* const m_szReportExperimentPrintForFirstSampleSelectionForRest;
    static char const* const m_szReportExperimentPumpEnable;
    static char const* const m_szReportExperimentAutoSamplerEnable;
    static char const* const m_szReportExperimentDetectorsEnable;
    static char const* const m_szReportExperimentGCEnable;
    static char const* const m_szReportExperimentHeaderEnable;
    static char const* const m_szReportExperimentCalibrationEnable;
    static char const* const m_szReportExperimentMSEnable;
    static char const* const m_szReportExperimentFunctionEnable;
    static char const* const m_szReportPICS;
    static char const* const m_szReportPICSOrient;
    static char const* const m_szReportPICSPerPage;
    static char const* const m_szReportPICSByCompound;
    static char const* const m_szReportPICSFitWidth;
    static char const* const m_szReportPICSWidth;
    static char const* const m_szReportPICSFitHeight;
    static char const* const m_szReportPICSHeight;
    static char const* const m_szReportPICSSpectrumStyleHeader;
    static char const* const m_szReportPICSSpectrumStyleShowReference;
    static char const* const m_szReportPICSSpectrumStyleShowPICS;
    static char const* const m_szReportPICSSpectrumStyleGraphHeader;
    static char const* const m_szReportPICSSpectrumStyleProcessDesc;
    static char const* const m_szReportPICSSpectrumStyleSampleData;
    static char const* const m_szReportPICSSpectrumDP;
    static char const* const m_szReportMatrix;
    static char const* const m_szReportMatrixOrient;
    static char const* const m_szReportMatrixSolventColumnSortColumn;
    static char const* const m_szReportMatrixSolventColumnSortAscending;
    static char const* const m_szReportMatrixMatrixColumnSortColumn;
    static char const* const m_szReportMatrixMatrixColumnSortAscending;
    static char const* const m_szReportCompoundsMatchedPeaks;
    static char const* const m_szReportCompoundsGroups;
    static char const* const m_szReportCompoundsTraces;
    static char const* const m_szReportStatsHeadingNewLine;
    static char const* const m_szReportMatrixHeadingNewLine;
};

namespace qr::format {

enum class ItemKind {
    Setting,         // a key with a member of its own
    SectionFlag,     // a key held as one bit of m_dwSectionMask
    PageCount,       // the number of sample template pages
    HeaderOrder,     // the report header order, a sub-section
    ColumnSet,       // a column set, a sub-section
    CompoundOptions, // a compound print list, sub-section "...(CompoundHeadingOrder)"
};

enum class ValueType { None, Bool, Int, Long, String };

struct FormatItem {
    ItemKind kind;
    // Section name after the prefix; for compound options the prefix that
    // CCompoundOptions extends.
    const char* section;
    const char* key; // null for sub-sections
    ValueType type;
    int newValue;     // bool (0/1), int and long settings; text starts empty
    int missingValue; // what a load takes when the key is missing or unreadable
    int bit;          // section flags
    bool CReportFormat::*boolMember;
    int CReportFormat::*intMember; // int and long settings
    CString CReportFormat::*stringMember;
    CColumns CReportFormat::*columnsMember;
    CCompoundOptions CReportFormat::*optionsMember;
    const char* meaning;
};

} // namespace qr::format
