/*
 * Holds what the report sections share: the print position, the pending titles, the footer with
 * its approvals, and the choice of requested groups, samples and compounds. A section calls
 * SetContext, then BeginSection, and from there printRect().top is the running print position that
 * the printing methods read and advance. Titles are not printed at once but flagged as pending,
 * and PrintPendingTitles prints them at the next suitable place, breaking the page first if asked.
 * Requested positions are turned into ids group by group, because each group has its own lists.
 */
#include "sections/CReportSection.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "platform/app/CPrintInfo.h"
#include "platform/core/CTime.h"
#include "sections/RequestLists.h"

#include <algorithm>

namespace {

// "Accepted: <date and time>  <signer>" for a signed event.
bool signedEventText(const CAuditItem* event, const char* label, CString* out) {
    // With a null out this only answers whether the event is signed, which is how GetPrintableSize
    // uses it before anything is printed.
    if (!event || !event->GetSigned()) {
        return false;
    }
    if (out) {
        out->Format("%s: %s  %s", label, event->GetDateTimeStr().GetString(),
                    event->GetName().GetString());
    }
    return true;
}

} // namespace

CReportSection::CReportSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                               const qr::sections::RequestLists* request)
    : CKROReportBase(nullptr), m_pDataManager(manager), m_pFormatInfo(formatInfo),
      m_pRequest(request) {
}

CReportFormat* CReportSection::reportFormat() const {
    return m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
}

void CReportSection::printEmptyMessage(const char* message) {
    // The message replaces the body, so a pending header is dropped while a pending group title is
    // still printed above it.
    m_bHeaderPending = false;
    const int need = GetPendingTitlesHeight() + BoldHeight();
    bool newPage = !(printRect().top + need < printRect().bottom);
    PrintPendingTitles(newPage);
    BoldFont();
    TextOut(0, printRect().top, message);
    NormalFont();
    printRect().top += BoldHeight();
}

void CReportSection::printTitlesHeaderAfterBreak(bool& newPage) {
    if (newPage) {
        m_bHeaderPending = true;
    }
    // The class name is needed: overrides of PrintPendingTitles call this method, and a virtual
    // call would come back here without end.
    CReportSection::PrintPendingTitles(newPage);
    m_bHeaderPending = false;
}

bool CReportSection::printTablePieces(const std::function<long(bool& done)>& piece, int need) {
    bool done = false;
    bool freshPage = false;
    while (!done) {
        const long height = piece(done);
        // Nothing printed on a fresh page means the next row cannot fit any page, so the caller is
        // told instead of breaking pages for ever. On a page already in use, a height of 0 is no
        // failure yet.
        if (height == 0 && freshPage && !done) {
            return false;
        }
        freshPage = false;
        printRect().top += static_cast<int>(height) + BoldHeight();
        if (!done && !(printRect().top + need < printRect().bottom)) {
            bool breakPage = true;
            // A virtual call, so the new page gets the titles of the derived section. The flag is
            // a variable because the parameter is a non-const reference.
            PrintPendingTitles(breakPage);
            freshPage = true;
        }
    }
    return true;
}

void CReportSection::printNotice(const CString& text) {
    NormalFont();
    TextOut(0, printRect().top, text);
    printRect().top += NormalHeight() + BoldHeight();
}

CRect& CReportSection::printRect() {
    // A reference into the print info, so assigning to printRect().top moves the position for all
    // users of that info. It needs a non-null m_pInfo.
    return m_pInfo->m_rectDraw;
}

qr::sections::ItemHeading CReportSection::itemHeading(int wrapWidth, bool fieldPerLine) {
    qr::sections::HeadingLayout layout;
    layout.wrapWidth = wrapWidth;
    layout.fieldPerLine = fieldPerLine;
    // The section's top and not the current position, because this is where a continued heading
    // starts on the next page.
    layout.top = m_rectSection.top;
    layout.bottom = printRect().bottom;
    layout.boldHeight = BoldHeight();
    layout.normalHeight = NormalHeight();
    return qr::sections::ItemHeading(*m_pDC, *this, layout);
}

void CReportSection::PrintHeadingLine(int y, const CString& text) {
    TextOut(0, y, text);
}

int CReportSection::ContinueHeadingOnNextPage(bool bold) {
    NewPage(printRect().bottom);
    printRect() = m_rectSection;
    // The page header leaves its own font selected.
    if (bold) {
        BoldFont();
    } else {
        NormalFont();
    }
    return printRect().top;
}

int CReportSection::Header(int) {
    return 0;
}

void CReportSection::GetPrintableSize(CSize& out) {
    const CSize page = GetPageSize();
    int lines = 0;
    // The reviewed line stands at the very bottom with the accepted line above it, so it reserves
    // two lines. With a page height of 1000 and lines of 15, the body ends at 970 when reviewed,
    // at 985 with just a footer or an acceptance, and at 1000 otherwise.
    if (GetReviewedText(nullptr)) {
        lines = 2;
    } else if ((reportFormat() && reportFormat()->m_bReportFooterEnable) ||
               GetAcceptedText(nullptr)) {
        lines = 1;
    }
    out.cx = page.cx;
    out.cy = page.cy - NormalHeight() * lines;
}

void CReportSection::BeginSection(int y) {
    CSize printable;
    GetPrintableSize(printable);
    // NewPage is followed by a return to this rectangle, so later pages of the section also start
    // at y.
    m_rectSection.SetRect(0, y, printable.cx, printable.cy);
    if (m_pInfo) {
        printRect() = m_rectSection;
    }
}

bool CReportSection::GetAcceptedText(CString* out) {
    const CQuanDataset* dataset = m_pDataManager ? m_pDataManager->GetDataset() : nullptr;
    return dataset && signedEventText(dataset->GetAcceptedItem(), "Accepted", out);
}

bool CReportSection::GetReviewedText(CString* out) {
    const CQuanDataset* dataset = m_pDataManager ? m_pDataManager->GetDataset() : nullptr;
    return dataset && signedEventText(dataset->GetReviewedItem(), "Reviewed", out);
}

int CReportSection::Footer(int y) {
    // Selected even when no footer text is printed, since PrintApprovals measures and draws its
    // lines in the current font.
    NormalFont();
    const CReportFormat* format = reportFormat();
    if (format && format->m_bReportFooterEnable) {
        TextOut(0, y, format->m_strReportFooter);
    }
    PrintApprovals();
    return y;
}

void CReportSection::PrintApprovals() {
    if (!m_pDC) {
        return;
    }
    CString accepted;
    CString reviewed;
    const bool hasAccepted = GetAcceptedText(&accepted);
    const bool hasReviewed = GetReviewedText(&reviewed);
    if (!hasAccepted && !hasReviewed) {
        return;
    }
    const CSize acceptedSize = hasAccepted ? m_pDC->GetTextExtent(accepted) : CSize();
    const CSize reviewedSize = hasReviewed ? m_pDC->GetTextExtent(reviewed) : CSize();
    const CSize page = GetPageSize();
    // Both lines share the left edge of the wider one: widths of 180 and 200 on a page 800 wide
    // both start at 600.
    const int x = page.cx - std::max(acceptedSize.cx, reviewedSize.cx);

    const COLORREF savedColor = m_pDC->SetTextColor(RGB(127, 127, 127));
    const int savedMode = m_pDC->SetBkMode(TRANSPARENT);
    const UINT savedAlign = m_pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // The accepted line is placed upwards from here, so it takes the bottom line when there is no
    // review. With lines of 15 on a page of 1000, it stands at 985 alone and at 970 above a
    // review.
    int top = page.cy;
    if (hasReviewed) {
        top = page.cy - reviewedSize.cy;
        m_pDC->TextOut(x, top, reviewed);
    }
    if (hasAccepted) {
        m_pDC->TextOut(x, top - acceptedSize.cy, accepted);
    }
    m_pDC->SetTextAlign(savedAlign);
    m_pDC->SetBkMode(savedMode);
    m_pDC->SetTextColor(savedColor);
}

void CReportSection::PrintPendingTitles(bool& newPage) {
    if (newPage) {
        NewPage(printRect().bottom);
        // The old position belongs to the page just ended, so it is reset before the titles are
        // placed.
        printRect() = m_rectSection;
    }
    if (m_bTitlePending) {
        MarkStart(CKROOutputBase::Start::Group, m_nCurrentGroupID);
        int y = printRect().top;
        const int height = PrintGroupTitle(m_nCurrentGroupID, y);
        m_nTitleHeight = height;
        printRect().top += height;
        m_bTitlePending = false;
    }
    if (m_bHeaderPending) {
        // Header runs before the position is advanced, because a long heading may itself start a
        // new page and reset the print rectangle.
        const int height = Header(printRect().top);
        m_nHeaderHeight = height;
        printRect().top += height;
        m_bHeaderPending = false;
    }
}

int CReportSection::GetPendingTitlesHeight() {
    // These are the heights measured when a title and a header were last printed, so for the next
    // ones they are an estimate.
    return (m_bTitlePending ? m_nTitleHeight : 0) + (m_bHeaderPending ? m_nHeaderHeight : 0);
}

int CReportSection::PrintGroupLine(const int& group, int& y) {
    CQuanGroup record;
    CString name;
    if (m_pDataManager && m_pDataManager->GetGroup(group, record)) {
        name = record.GetName();
    }
    CString line;
    if (name.IsEmpty()) {
        line.Format("Group %d", group);
    } else {
        line.Format("Group %d - %s", group, name.GetString());
    }
    TextOut(0, y, line);
    return BoldHeight();
}

int CReportSection::PrintGroupTitle(const int& group, int& y) {
    const int top = y;
    int at = y;
    BoldFont();
    CUIntArray groups;
    GetReportGroups(groups);
    // The group line appears only when several groups are requested. With a bold height of 20 the
    // block is then 20 + 20 + 40 = 80 high, and 60 for a single group; the last 20 are a blank
    // line. y itself is not changed.
    if (groups.GetSize() > 1) {
        at += PrintGroupLine(group, at);
    }
    if (m_pDataManager) {
        const int method = m_pDataManager->GetGroupMethodID(group);
        CString name = m_pDataManager->GetMethodName(method);
        if (name.IsEmpty()) {
            name = "Untitled";
        }
        long long created = 0;
        long long modified = 0;
        CString line;
        // A method without times shows its name alone.
        if (m_pDataManager->GetMethodTimes(method, &created, &modified)) {
            const CString time =
                CTime(static_cast<std::time_t>(modified)).Format("%d %b %Y %H:%M:%S");
            line.Format("Method: %s %s", name.GetString(), time.GetString());
        } else {
            line.Format("Method: %s", name.GetString());
        }
        TextOut(0, at, line);
        at += BoldHeight();
        const CString calibration =
            m_pDataManager->GetCalibrationTitle(m_pDataManager->GetGroupCalibrationID(group), 1);
        TextOut(0, at, CString("Calibration: ") + calibration);
        at += 2 * BoldHeight();
    }
    NormalFont();
    return at - top;
}

void CReportSection::GetReportGroups(CUIntArray& out) {
    out.RemoveAll();
    if (m_pRequest) {
        m_pRequest->GetGroups(out);
    }
}

void CReportSection::GetReportSamplePositions(CUIntArray& out) {
    out.RemoveAll();
    if (m_pRequest) {
        m_pRequest->GetSamples(out);
    }
}

void CReportSection::GetReportCompoundPositions(CUIntArray& out) {
    out.RemoveAll();
    if (m_pRequest) {
        m_pRequest->GetCompounds(out);
    }
}

void CReportSection::filterPositions(const CUIntArray& ids, const CUIntArray& positions,
                                     CUIntArray& out) {
    for (UINT position : positions) {
        // Positions count from 1, and those outside the list are skipped. The result follows the
        // order of the positions: ids 11, 12, 15 with positions 3, 1, 7 give 15, 11. The lower
        // bound also keeps the unsigned subtraction from wrapping at 0.
        if (position >= 1 && position <= static_cast<UINT>(ids.GetSize())) {
            out.Add(ids[position - 1]);
        }
    }
}

void CReportSection::GetReportSampleIDs(const int& group, CUIntArray& out) {
    // Cleared before anything can fail, so callers that loop over the list simply print nothing
    // when there is no manager or no sample list.
    out.RemoveAll();
    CUIntArray ids;
    if (!m_pDataManager || !m_pDataManager->GetSampleIDList(group, ids)) {
        return;
    }
    CUIntArray positions;
    GetReportSamplePositions(positions);
    filterPositions(ids, positions, out);
}

void CReportSection::GetReportCompoundIDs(const int& group, CUIntArray& out) {
    out.RemoveAll();
    CUIntArray ids;
    // The compounds are the group's method's: the list is asked of the
    // method the group uses, not of a method numbered like the group.
    if (!m_pDataManager ||
        !m_pDataManager->GetMethodCompoundIDList(m_pDataManager->GetGroupMethodID(group), ids)) {
        return;
    }
    CUIntArray positions;
    GetReportCompoundPositions(positions);
    filterPositions(ids, positions, out);
}
