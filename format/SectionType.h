// The fourteen section types of a report, their print order, and what the
// report format holds for each: its bit of the section mask and its
// orientation setting.
#pragma once

#include "platform/core/BaseTypes.h"

#include <array>

class CReportFormat;

// The values are the section types the report format and its callers use.
enum class SectionType : int {
    CompoundSummary = 0,
    SampleSummary = 1,
    Calibration = 2,
    Compound = 3,
    Sample = 4,
    Totals = 5,
    Audit = 6,
    Statistics = 7,
    Overview = 8,
    Method = 9,
    Experiment = 10,
    SampleTemplate = 11,
    Pics = 12,
    MatrixFactor = 13,
};

namespace qr::format {

constexpr int kSectionTypeCount = 14;

// Compound Summary, Sample Summary, Totals, Calibration, Compound, Sample,
// then the rest in type order.
constexpr std::array<SectionType, kSectionTypeCount> kSectionPrintOrder = {
    SectionType::CompoundSummary,
    SectionType::SampleSummary,
    SectionType::Totals,
    SectionType::Calibration,
    SectionType::Compound,
    SectionType::Sample,
    SectionType::Audit,
    SectionType::Statistics,
    SectionType::Overview,
    SectionType::Method,
    SectionType::Experiment,
    SectionType::SampleTemplate,
    SectionType::Pics,
    SectionType::MatrixFactor,
};

constexpr int SectionIndex(SectionType type) {
    return static_cast<int>(type);
}

// The type's bit number in CReportFormat::m_dwSectionMask. The numbers are
// those of the format file's history, not the type values: Sample is bit 0.
constexpr int SectionMaskBitNumber(SectionType type) {
    constexpr int kBits[kSectionTypeCount] = {1, 2, 3, 12, 0, 5, 6, 7, 8, 9, 10, 11, 13, 14};
    return kBits[SectionIndex(type)];
}

constexpr DWORD SectionMaskBit(SectionType type) {
    return DWORD(1) << SectionMaskBitNumber(type);
}

bool IsSectionEnabled(const CReportFormat& format, SectionType type);
// DMORIENT_PORTRAIT when the type's orientation setting is true, else
// landscape.
short SectionOrientation(const CReportFormat& format, SectionType type);

} // namespace qr::format
