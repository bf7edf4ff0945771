// The Totals section: per group, the group title block, then per reportable
// sample its heading and, for every totals compound of the method, the
// compound's totals group name and totals table; "No totals to report"
// under the title block of a group without any.
#pragma once

#include "platform/core/CString.h"
#include "sections/CReportSection.h"

#include <vector>

class CTotalsOutput;

class CTotalsSection : public CReportSection {
public:
    CTotalsSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                   const qr::sections::RequestLists* request);
    ~CTotalsSection() override = default;

    // Prints every requested group through an output of its own; returns
    // y, or 0 when the format information holds no report format. The
    // footer is printed either way.
    int Print(const qr::sections::SectionContext& context) override;
    // The current sample's heading, in bold; returns its height on the
    // page it ends on.
    int Header(int y) override;
    // A page break re-arms the sample heading (not for the empty message);
    // the totals group line follows the titles.
    void PrintPendingTitles(bool& newPage) override;
    // With the heading measured for the current sample and the totals
    // group line, without printing.
    int GetPendingTitlesHeight() override;
    // The totals group name in bold at the print position; returns 2 bold
    // heights, 0 without a name. The print position stays.
    int PrintTotalsGroupLine();

private:
    struct Heading {
        std::vector<CString> lines;
        bool anyShown = false;
    };
    struct Settings {
        bool perPage = false;
        bool allowSplit = false;
        long rowHeight = 0;
    };

    // Whether the group printed a table; firstSample is for the section.
    bool printGroup(CTotalsOutput& output, const Settings& settings, bool& firstSample);
    void printTable(CTotalsOutput& output, const Settings& settings, bool firstOfGroup,
                    bool forcePage);
    void printRows(CTotalsOutput& output, long rows, int need);
    // In place of a table not one row of which fits an empty page.
    void printUnfitNotice(long rowsLeft);
    void printNoTotals();
    // The heading's lines in the font selected: the shown fields one a line,
    // or run on parted by ", " and wrapped to the page width.
    Heading layoutHeading() const;
    int headingHeight();

    CString m_strTotalsGroup;
    // The empty message prints no sample heading, not even after a break.
    bool m_bEmptyMessage = false;
};
