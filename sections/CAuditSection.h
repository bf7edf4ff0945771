// The Audit section: the dataset's audit trail as one table, over as many
// pages and column bands as it needs, without a group title block.
#pragma once

#include "sections/CReportSection.h"

class CAuditOutput;

class CAuditSection : public CReportSection {
public:
    // The audit trail belongs to the dataset, not to the request: the
    // section has no request lists.
    CAuditSection(CQuanDataManager* manager, CFormatInfo* formatInfo);
    ~CAuditSection() override = default;

    // Prints the audit table through an audit output of its own; returns
    // y, or 0 when the dataset has no audit trail. The footer prints on
    // every page either way.
    int Print(const qr::sections::SectionContext& context) override;

private:
    void printTable(CAuditOutput& output);
};
