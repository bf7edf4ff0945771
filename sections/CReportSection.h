// The base of every report section: the dataset, format and request lists a
// section works with, its rectangle on the page and the footer band below it, the
// group title block, titles that wait for the top of the next page, the
// footer with the accepted and reviewed stamp, the report request's
// selections filtered for a group, and the page item headings print on.
#pragma once

#include "host/report/CKROReportBase.h"
#include "platform/core/CArray.h"
#include "sections/ItemHeading.h"
#include "sections/SectionContext.h"

#include <functional>

class CFormatInfo;
class CQuanDataManager;
class CReportFormat;

namespace qr::sections {
class RequestLists;
}

class CReportSection : public CKROReportBase, protected qr::sections::HeadingPage {
public:
    CReportSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                   const qr::sections::RequestLists* request);
    ~CReportSection() override = default;

    // Prints the section from context.y; returns the y it started at.
    virtual int Print(const qr::sections::SectionContext& context) = 0;

    // No header of its own: 0.
    int Header(int y) override;
    // The format's footer text at y and the approval stamp; returns y.
    int Footer(int y) override;

    // A page break first when newPage (every page of a section starts at
    // the section's start y), then the pending group title and header.
    virtual void PrintPendingTitles(bool& newPage);
    // Heights of the titles still pending, as last printed.
    virtual int GetPendingTitlesHeight();
    // "Group %d - %s" at (0, y); returns the bold height, y unchanged.
    virtual int PrintGroupLine(const int& group, int& y);
    // The group, method and calibration lines at y; returns their height.
    virtual int PrintGroupTitle(const int& group, int& y);
    virtual void GetReportGroups(CUIntArray& out);
    virtual void GetReportSamplePositions(CUIntArray& out);
    virtual void GetReportCompoundPositions(CUIntArray& out);
    // The group's sample and method compound IDs at the selected positions.
    virtual void GetReportSampleIDs(const int& group, CUIntArray& out);
    virtual void GetReportCompoundIDs(const int& group, CUIntArray& out);

    // The page less the footer band (one normal line for a footer text or an
    // accepted stamp, two with a reviewed stamp).
    void GetPrintableSize(CSize& out);
    // The section rectangle from y, copied into the drawing rectangle.
    void BeginSection(int y);
    bool GetAcceptedText(CString* out);
    bool GetReviewedText(CString* out);
    // The accepted and reviewed stamp, right-aligned at the foot of the page.
    void PrintApprovals();

protected:
    CReportFormat* reportFormat() const;
    // The drawing rectangle of the print information: the print position
    // is its top.
    CRect& printRect();
    // In place of a section's content when it has none: the pending titles
    // (on a new page when they and the message do not fit), then message
    // in bold.
    void printEmptyMessage(const char* message);
    // A line in the normal font at the print position, then a bold line's
    // gap (the notice that a table does not fit the page).
    void printNotice(const CString& text);
    // The pending titles of a section whose header repeats only on the
    // pages it breaks to: the header is printed with them after a break
    // and never at the section's start.
    void printTitlesHeaderAfterBreak(bool& newPage);
    // Prints a table piece after piece (piece prints one, says whether it
    // was the last and returns its height), a bold line after each, and
    // breaks the page whenever need no longer fits below. False when not
    // one row fits an empty page: more pages would not help.
    bool printTablePieces(const std::function<long(bool& done)>& piece, int need);
    // The item heading builder on this section's pages, measuring with the
    // font selected; a heading that runs off a page goes on at the
    // section's start on the next.
    qr::sections::ItemHeading itemHeading(int wrapWidth, bool fieldPerLine);
    void PrintHeadingLine(int y, const CString& text) override;
    int ContinueHeadingOnNextPage(bool bold) override;

    CQuanDataManager* m_pDataManager;
    CFormatInfo* m_pFormatInfo;
    const qr::sections::RequestLists* m_pRequest;
    CRect m_rectSection;
    bool m_bTitlePending = false;
    bool m_bHeaderPending = false;
    int m_nTitleHeight = 0;
    int m_nHeaderHeight = 0;
    int m_nCurrentGroupID = 0;
    int m_nCurrentSampleID = 0;
    int m_nCurrentCompoundID = 0;

private:
    void filterPositions(const CUIntArray& ids, const CUIntArray& positions, CUIntArray& out);
};
