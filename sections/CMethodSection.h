// The Method section: per group, the method's table of the group's
// reportable compounds under the group title block.
#pragma once

#include "sections/CReportSection.h"

class CMethodOutput;

class CMethodSection : public CReportSection {
public:
    CMethodSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                   const qr::sections::RequestLists* request);
    ~CMethodSection() override = default;

    // Prints every requested group's table through an output of its own;
    // returns y, or 0 when the format information holds no report format
    // or the output has no table.
    int Print(const qr::sections::SectionContext& context) override;
    // The title block only: the section has no header of its own.
    void PrintPendingTitles(bool& newPage) override;

private:
    void printGroup(CMethodOutput& output, bool first, long rowHeight);
    // In place of a table not one row of which fits an empty page.
    void printUnfitNotice(long rowsLeft);
};
