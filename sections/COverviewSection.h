// The Overview section: per group, the group title block and the group's
// samples-by-compounds table of concentrations; "No Overview To Report"
// when no group has one.
#pragma once

#include "sections/CReportSection.h"

class CReportFormat;
class COverviewOutput;

class COverviewSection : public CReportSection {
public:
    COverviewSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                     const qr::sections::RequestLists* request);
    ~COverviewSection() override = default;

    // Prints every requested group's overview through an output of its
    // own; returns y, or 0 when the format information holds no report
    // format or a table cannot be built. The footer is printed either way.
    int Print(const qr::sections::SectionContext& context) override;

private:
    void configure(COverviewOutput& output, const CReportFormat& format) const;
    void printGroup(COverviewOutput& output, bool first, long rowHeight);
};
