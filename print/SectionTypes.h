// The fourteen section types of a report: display names, enable bits of the
// report format's section mask, orientation settings and print order.
#pragma once

#include "platform/core/BaseTypes.h"

class CReportFormat;

namespace qr::print {

constexpr int kSectionTypes = 14;

// Compound Summary, Sample Summary, Totals, Calibration, Compound, Sample,
// then the rest in type order.
constexpr int kPrintOrder[kSectionTypes] = {0, 1, 5, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};

// "Compound Summary", ...; "" outside 0 to 13.
const char* SectionDisplayName(int type);
// The type's bit of the section mask.
DWORD SectionMaskBit(int type);
bool IsSectionEnabled(const CReportFormat& format, int type);
// DMORIENT_PORTRAIT when the type's orientation setting is true, else landscape.
short SectionOrientation(const CReportFormat& format, int type);

} // namespace qr::print
