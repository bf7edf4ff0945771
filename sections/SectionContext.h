// What a section is given to print itself: the device, the print
// information and the print position, the output base it draws through,
// and the parts of the pass that sections share.
#pragma once

#include "format/SectionType.h"

class CDC;
class CKROOutputBase;
class CPrintInfo;
class CSamplesAndCompounds;
class CSummaryOutput;

namespace qr::sections {

struct SectionContext {
    SectionType type;
    CDC* dc = nullptr;
    CPrintInfo* info = nullptr;
    int y = 0;
    // The report driver, as the section's output base.
    CKROOutputBase* output = nullptr;
    // The pass's shared summary output; null unless a section that uses it
    // (SectionUsesSummary) is enabled.
    CSummaryOutput* summary = nullptr;
    // The reportable selection; null when the format prints every sample
    // and compound.
    CSamplesAndCompounds* selection = nullptr;
};

} // namespace qr::sections
