// The Statistics section: per group, on a page of its own, the statistics
// of each replicate set: its description, the compound table and the
// sample table, the sets parted by a line across the page.
#pragma once

#include "sections/CReportSection.h"

class CStatisticsOutput;

class CStatisticsSection : public CReportSection {
public:
    CStatisticsSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                       const qr::sections::RequestLists* request);
    ~CStatisticsSection() override = default;

    // Prints every requested group's replicate sets through an output of
    // its own; returns y, or 0 when the output has no table.
    int Print(const qr::sections::SectionContext& context) override;
    // The title block only: the section has no header of its own.
    void PrintPendingTitles(bool& newPage) override;
    // With the two lines that part a set's compound and sample tables.
    int GetPendingTitlesHeight() override;
    // The current set's description in bold at the print position; returns
    // its height, two bold lines.
    int PrintItemTitle(CStatisticsOutput& output);

private:
    void printStatistic(CStatisticsOutput& output, int need);
    void printTable(CStatisticsOutput& output, bool compound, long rows, int need);
    // Whether less than room is left below the print position on a page
    // that holds something already (a break on an empty one gains nothing).
    bool isShort(int room);
    // A page break inside a set: its title again, so that a table going on
    // on the next page says which set it belongs to.
    void breakPageInSet(CStatisticsOutput& output);
    int printTitle(CStatisticsOutput& output, const char* suffix);
};
