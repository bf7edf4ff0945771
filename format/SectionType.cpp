/*
 * Answers, for one section type, whether a format prints it and on which paper orientation, by
 * reading the format's section mask and one of its bool members.
 */
#include "format/SectionType.h"

#include "format/CReportFormat.h"
#include "platform/gdi/PrinterTypes.h"

namespace qr::format {
namespace {

// Ordered by type value, not print order: index 2 is Calibration, though Totals prints third.
constexpr bool CReportFormat::*kPortrait[kSectionTypeCount] = {
    &CReportFormat::m_bReportSummaryByCompoundOrient,
    &CReportFormat::m_bReportSummaryBySampleOrient,
    &CReportFormat::m_bReportCalibrationOrient,
    &CReportFormat::m_bReportCompoundsOrient,
    &CReportFormat::m_bReportSamplesOrient,
    &CReportFormat::m_bReportTotalsOrient,
    &CReportFormat::m_bReportAuditOrient,
    &CReportFormat::m_bReportStatsOrient,
    &CReportFormat::m_bReportOverviewOrient,
    &CReportFormat::m_bReportMethodOrient,
    &CReportFormat::m_bReportExperimentOrient,
    &CReportFormat::m_bReportSampleTemplateOrient,
    &CReportFormat::m_bReportPICSOrient,
    &CReportFormat::m_bReportMatrixOrient,
};

} // namespace

bool IsSectionEnabled(const CReportFormat& format, SectionType type) {
    return (format.m_dwSectionMask & SectionMaskBit(type)) != 0;
}

// The type's value indexes the table unchecked, so it must be one of the fourteen enumerators.
short SectionOrientation(const CReportFormat& format, SectionType type) {
    return format.*kPortrait[SectionIndex(type)] ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

} // namespace qr::format
