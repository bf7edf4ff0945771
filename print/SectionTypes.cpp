/*
 * Answers questions about a section type by looking up its number in one constant table. The
 * number is the row's position there, and a number outside the table gets a harmless answer: an
 * empty name, no mask bit, not enabled, landscape.
 */
#include "print/SectionTypes.h"

#include "format/CReportFormat.h"
#include "platform/gdi/PrinterTypes.h"

namespace qr::print {
namespace {

struct SectionType {
    const char* name;
    DWORD maskBit;
    bool CReportFormat::*portrait;
};

// Rows must stay in type order, because callers and kPrintOrder use the position. The mask bits
// follow no such order: type 3 has 0x1000 and type 4 has 0x0001, so a bit cannot be worked out
// from the type.
constexpr SectionType kTypes[kSectionTypes] = {
    {"Compound Summary", 0x0002, &CReportFormat::m_bReportSummaryByCompoundOrient},
    {"Sample Summary", 0x0004, &CReportFormat::m_bReportSummaryBySampleOrient},
    {"Calibration", 0x0008, &CReportFormat::m_bReportCalibrationOrient},
    {"Compound", 0x1000, &CReportFormat::m_bReportCompoundsOrient},
    {"Sample", 0x0001, &CReportFormat::m_bReportSamplesOrient},
    {"Totals", 0x0020, &CReportFormat::m_bReportTotalsOrient},
    {"Audit", 0x0040, &CReportFormat::m_bReportAuditOrient},
    {"Statistics", 0x0080, &CReportFormat::m_bReportStatsOrient},
    {"Overview", 0x0100, &CReportFormat::m_bReportOverviewOrient},
    {"Method", 0x0200, &CReportFormat::m_bReportMethodOrient},
    {"Experiment", 0x0400, &CReportFormat::m_bReportExperimentOrient},
    {"Sample Template", 0x0800, &CReportFormat::m_bReportSampleTemplateOrient},
    {"PICS", 0x2000, &CReportFormat::m_bReportPICSOrient},
    {"Matrix Factor", 0x4000, &CReportFormat::m_bReportMatrixOrient},
};

bool valid(int type) {
    return type >= 0 && type < kSectionTypes;
}

} // namespace

const char* SectionDisplayName(int type) {
    return valid(type) ? kTypes[type].name : "";
}

DWORD SectionMaskBit(int type) {
    return valid(type) ? kTypes[type].maskBit : 0;
}

bool IsSectionEnabled(const CReportFormat& format, int type) {
    return valid(type) && (format.m_dwSectionMask & kTypes[type].maskBit) != 0;
}

// The condition groups as (valid and setting) ? portrait : landscape, so the table is not read for
// an invalid type.
short SectionOrientation(const CReportFormat& format, int type) {
    return valid(type) && format.*kTypes[type].portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

} // namespace qr::print
