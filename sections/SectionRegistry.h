// The one place that knows every section type: its display name, whether it
// prints from the pass's shared summary output, and the class that prints
// it. A type whose class does not exist yet has no constructor; its section
// prints only its first page under the page header.
#pragma once

#include "format/SectionType.h"

#include <memory>

class CFormatInfo;
class CQuanDataManager;
class CReportSection;

namespace qr::sections {

class RequestLists;

// What a section is constructed with.
struct SectionArgs {
    CQuanDataManager* manager = nullptr;
    CFormatInfo* formatInfo = nullptr;
    const RequestLists* request = nullptr;
    // The job prints the experiment of the application's current sample
    // only.
    bool viewPrint = false;
};

// "Compound Summary", ..., "Matrix Factor".
const char* SectionDisplayName(SectionType type);
// The section reads the pass's shared summary output.
bool SectionUsesSummary(SectionType type);
// The type's section object; null while the type has no class.
std::unique_ptr<CReportSection> CreateSection(SectionType type, const SectionArgs& args);

} // namespace qr::sections
