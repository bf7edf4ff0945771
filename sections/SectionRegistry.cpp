/*
 * Maps a section type to its name, its use of the shared summary and the function that constructs
 * it, all in one constant table. The public functions are lookups by the type's index, and a
 * compile-time check keeps the rows in index order so that no search is needed. Constructing hands
 * the caller sole ownership of the new section.
 */
#include "sections/SectionRegistry.h"

#include "sections/CAuditSection.h"
#include "sections/CCalibrationSection.h"
#include "sections/CCompoundChromatogramSection.h"
#include "sections/CExperimentSection.h"
#include "sections/CMatrixFactorSection.h"
#include "sections/CMethodSection.h"
#include "sections/COverviewSection.h"
#include "sections/CPicsSection.h"
#include "sections/CSampleChromatogramSection.h"
#include "sections/CSampleTemplateSection.h"
#include "sections/CStatisticsSection.h"
#include "sections/CSummarySection.h"
#include "sections/CTotalsSection.h"

namespace qr::sections {
namespace {

using Constructor = std::unique_ptr<CReportSection> (*)(const SectionArgs&);

// Serves the classes whose constructor takes exactly these three arguments; a class with another
// signature needs its own lambda in the table.
template <class Section>
std::unique_ptr<CReportSection> construct(const SectionArgs& args) {
    return std::make_unique<Section>(args.manager, args.formatInfo, args.request);
}

struct Entry {
    SectionType type;
    const char* name;
    bool usesSummary;
    Constructor constructor;
};

// Both summary types construct the same class from the same arguments, and SectionArgs carries no
// type, so the new object cannot tell them apart by its construction.
constexpr Entry kEntries[format::kSectionTypeCount] = {
    {SectionType::CompoundSummary, "Compound Summary", true, construct<CSummarySection>},
    {SectionType::SampleSummary, "Sample Summary", true, construct<CSummarySection>},
    {SectionType::Calibration, "Calibration", false, construct<CCalibrationSection>},
    {SectionType::Compound, "Compound", true, construct<CCompoundChromatogramSection>},
    {SectionType::Sample, "Sample", true, construct<CSampleChromatogramSection>},
    {SectionType::Totals, "Totals", false, construct<CTotalsSection>},
    {SectionType::Audit, "Audit", false,
     [](const SectionArgs& args) -> std::unique_ptr<CReportSection> {
         // Takes no request lists, so the shared template does not fit. The lambda captures
         // nothing, which lets it convert to the plain function pointer.
         return std::make_unique<CAuditSection>(args.manager, args.formatInfo);
     }},
    {SectionType::Statistics, "Statistics", false, construct<CStatisticsSection>},
    {SectionType::Overview, "Overview", false, construct<COverviewSection>},
    {SectionType::Method, "Method", false, construct<CMethodSection>},
    {SectionType::Experiment, "Experiment", false,
     [](const SectionArgs& args) -> std::unique_ptr<CReportSection> {
         // The one constructor that is given viewPrint.
         return std::make_unique<CExperimentSection>(args.manager, args.formatInfo, args.request,
                                                     args.viewPrint);
     }},
    {SectionType::SampleTemplate, "Sample Template", false, construct<CSampleTemplateSection>},
    {SectionType::Pics, "PICS", true, construct<CPicsSection>},
    {SectionType::MatrixFactor, "Matrix Factor", false, construct<CMatrixFactorSection>},
};

// Swapping two rows makes an index differ from its position, and the build stops instead of a type
// getting another's section.
constexpr bool inTypeOrder() {
    for (int i = 0; i < format::kSectionTypeCount; ++i) {
        if (format::SectionIndex(kEntries[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inTypeOrder(), "one entry per section type, in type order");

// The index is not checked, so type must be one of the table's types.
const Entry& entry(SectionType type) {
    return kEntries[format::SectionIndex(type)];
}

} // namespace

const char* SectionDisplayName(SectionType type) {
    return entry(type).name;
}

bool SectionUsesSummary(SectionType type) {
    return entry(type).usesSummary;
}

std::unique_ptr<CReportSection> CreateSection(SectionType type, const SectionArgs& args) {
    const Constructor constructor = entry(type).constructor;
    // Every row has a constructor at present; null results only for a row added without one.
    return constructor ? constructor(args) : nullptr;
}

} // namespace qr::sections
