/*
 * Draws the block at the top of a report page and, as a separate call, the page number on that
 * block's first line. PrintHeader measures fonts and tab stops, then sends either a built-in item
 * sequence or the configured column order through PrintItem. Each step returns the y for the next
 * one, so the vertical position travels in return values, while the dataset path, section name,
 * header text and tab stops travel in members filled beforehand. PrintPageNumber reuses the
 * first-line y left by the last PrintHeader, so the header has to be printed first.
 */
#include "print/CReportPageHeader.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/report/CKROPrintBase.h"
#include "host/security/CFileAccess.h"
#include "platform/app/CPrintInfo.h"
#include "platform/core/CTime.h"
#include "platform/gdi/DeviceGuards.h"
#include "print/CReportDriver.h"

#include <cstring>

namespace {

// In strftime terms on Windows, the # flag selects the long form of the locale's date and time,
// and %z adds the offset from UTC.
constexpr const char* kTimeFormat = "%#c %z";

CString formatTime(std::time_t t) {
    return CTime(t).Format(kTimeFormat);
}

} // namespace

CReportPageHeader::CReportPageHeader(CDocument* document, CQuanDataManager* manager,
                                     CFormatInfo* formatInfo, CReportDriver* driver)
    : CKROReportBase(document), m_pDataManager(manager), m_pFormatInfo(formatInfo),
      m_pDriver(driver) {
}

CReportPageHeader::~CReportPageHeader() {
    delete[] m_pTabStops;
}

CReportFormat* CReportPageHeader::reportFormat() const {
    return m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
}

// Both members come from one clock reading, so the text on the page and the value of GetPrintedAt
// agree.
void CReportPageHeader::SetPrintedTime() {
    m_printedAt = qr::core::Now();
    m_strPrintedTime = formatTime(m_printedAt);
}

// The role counts only under light security; with secure files in use the result is true for every
// role.
bool CReportPageHeader::securedHeader() const {
    return CFileAccess::UsesSecureFiles() ||
           (CFileAccess::UsesSecurityLight() && CFileAccess::CurrentRole() == 1);
}

// Without a report format nothing is drawn and y comes back unchanged, before the DC or the
// members are touched. The section name and header text are kept in members only for the duration
// of the call.
int CReportPageHeader::PrintHeader(CDC* dc, CPrintInfo* info, int y, CKROOutputBase* output,
                                   CString sectionName, CString headerText) {
    const CReportFormat* format = reportFormat();
    if (!format) {
        return y;
    }
    const CQuanDataset* dataset = m_pDataManager ? m_pDataManager->GetDataset() : nullptr;
    m_strDatasetFile = dataset ? dataset->GetFilePath() : CString();
    m_strSectionName = sectionName;
    m_strHeaderText = headerText;
    SetContext(dc, info, output);
    // The clock is read on page 1 only, so later pages repeat the same time. With a null output
    // the time set earlier stays.
    if (output && output->GetCurrentPage() == 1) {
        SetPrintedTime();
    }

    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    const qr::gdi::SelectedObject selectedPen(*dc, &pen);
    const UINT savedAlign = dc->SetTextAlign(TA_BASELINE);
    NormalFont();

    // The header spans the area reports lay out in (inside the margins).
    const auto* engine = dynamic_cast<const CKROPrintBase*>(output);
    // The cast gives null for a null output or one that is not a print engine; the DC's window
    // extent then sets the length of the rules.
    const CSize page = engine ? engine->GetPageSize() : dc->GetWindowExt();
    m_nPageWidth = page.cx;
    m_nPageHeight = page.cy;

    // An eighth of an inch in device dots: at 600 dots per inch the gap is 75.
    const int gap = dc->GetDeviceCaps(LOGPIXELSY) / 8;
    m_nTabCount = 2;
    delete[] m_pTabStops;
    m_pTabStops = new int[2];
    SIZE lastAltered{};
    ::GetTextExtentPoint32(dc->m_hAttribDC, "Last Altered", 12, &lastAltered);
    // The first stop clears the label "Last Altered"; with a width of 500 and a gap of 75 it lies
    // at 575.
    m_pTabStops[0] = lastAltered.cx + gap;
    // Only the first stop is known yet, hence the count of 1. The extent includes the leading tab,
    // so it is measured from the start of the line: a "Reason" 300 wide ends at 575 + 300 = 875,
    // and the second stop becomes 950.
    const DWORD reason = ::GetTabbedTextExtent(dc->m_hAttribDC, "\tReason", 7, 1, m_pTabStops);
    m_pTabStops[1] = static_cast<short>(LOWORD(reason)) + gap;

    m_nBoldHeight = BoldHeight();
    m_nTitleHeight = TitleHeight();
    m_nNormalHeight = NormalHeight();

    const int r = format->m_bReportUseHeadingOrder ? printOrderedHeader(y) : printDefaultHeader(y);
    // r equals y when the ordered header shows no item and page numbers are off. The header then
    // takes no room at all, not even the title height of spacing.
    m_nHeaderBottom = r != y ? r + m_nTitleHeight : y;

    delete[] m_pTabStops;
    m_pTabStops = nullptr;
    m_nTabCount = 0;
    m_strHeaderText.Empty();
    m_strSectionName.Empty();
    dc->SetTextAlign(savedAlign);
    return m_nHeaderBottom;
}

int CReportPageHeader::printDefaultHeader(int y) {
    y = DrawRule(y);
    m_nFirstLineY = y;
    y = PrintItem("Report Title", 0, y);
    if (!m_strHeaderText.IsEmpty()) {
        y = PrintItem("Report Header", 0, y);
    }
    y = PrintItem("<Blank Line>", 0, y);
    y = PrintItem("Dataset", 0, y);
    if (!securedHeader()) {
        y = PrintItem("<Blank Line>", 0, y);
        y = PrintItem("Last Altered", 0, y);
    } else {
        // A signed file shows its signature instead of its last change.
        SIGNATUREClass signature;
        // The order of the tests matters: the signature is read only for a dataset with a path,
        // and IsSigned is asked only after a successful read. A failed read therefore falls back
        // to "Last Altered".
        const bool signedFile = !m_strDatasetFile.IsEmpty() &&
                                CFileAccess::GetFileSignature(m_strDatasetFile, signature) &&
                                signature.IsSigned();
        y = PrintItem(signedFile ? "Signature" : "Last Altered", 0, y);
    }
    y = PrintItem("Printed", 0, y);
    return closingRule(y);
}

// y is already one line past the last item, so this steps back to that item's baseline and then
// down half a line, rounded up for odd heights. With a normal height of 20 and y = 200 the last
// baseline is 179 and the rule lies at 189.
int CReportPageHeader::closingRule(int y) {
    return DrawRule(y + (m_nNormalHeight + 1) / 2 - m_nNormalHeight - 1);
}

int CReportPageHeader::printOrderedHeader(int y) {
    const CReportFormat* format = reportFormat();
    m_nFirstLineY = y;
    bool any = false;
    const CColumns& order = format->m_ReportHeaderOrder;
    for (int i = 0; i < order.GetTotal(); ++i) {
        CColumn column;
        if (!order.Get(i, column) || !column.GetShown()) {
            continue;
        }
        // The opening rule waits for the first shown column, so an order with nothing to show
        // draws no rules. The first-line y is taken below the rule, which puts the page number on
        // the first item's baseline.
        if (!any) {
            y = DrawRule(y);
            m_nFirstLineY = y;
            any = true;
        }
        y = PrintItem(column.GetName(), 0, y);
    }
    if (any) {
        return closingRule(y);
    }
    // With no item shown, one line is still reserved for the page number. From y = 0 and a normal
    // height of 20 the result is 21, which differs from y and so makes PrintHeader add its
    // spacing.
    if (format->m_bReportPageNumbers) {
        y += m_nNormalHeight + 1;
        m_nFirstLineY = y;
    }
    return y;
}

int CReportPageHeader::printLine(const CString& text, int x, int y) {
    // The last argument is the tab origin, so the stops count from x.
    m_pDC->TabbedTextOut(x, y, text, m_nTabCount, m_pTabStops, x);
    return y + m_nNormalHeight + 1;
}

// Items are chosen by exact name, and the current font must be the normal one on entry; the title
// switches to bold and back.
int CReportPageHeader::PrintItem(const char* item, int x, int y) {
    const CString name(item);
    if (name == "Report Title") {
        BoldFont();
        CString title;
        title.Format("Tallisor %s Report\tVelmora", m_strSectionName.GetString());
        char version[260] = {};
        if (GetVersionTextA(version, sizeof version)) {
            title += version;
        }
        m_pDC->TabbedTextOut(x, y, title, m_nTabCount, m_pTabStops, x);
        NormalFont();
        return y + m_nBoldHeight;
    }
    if (name == "Report Header") {
        // An empty header text takes no line, so a configured order leaves no gap for it.
        if (m_strHeaderText.IsEmpty()) {
            return y;
        }
        TextOut(x, y, m_strHeaderText);
        return y + m_nBoldHeight;
    }
    if (name == "Dataset") {
        CString line;
        line.Format("Dataset:\t%s",
                    m_strDatasetFile.IsEmpty() ? "Untitled" : m_strDatasetFile.GetString());
        return printLine(line, x, y);
    }
    if (name == "Signature") {
        return securedHeader() ? printSignature(x, y) : y;
    }
    if (name == "Last Altered") {
        long long modified = 0;
        if (m_pDataManager) {
            m_pDataManager->GetDatasetTimes(nullptr, &modified);
        }
        CString line;
        line.Format("Last Altered:\t%s",
                    formatTime(static_cast<std::time_t>(modified)).GetString());
        return printLine(line, x, y);
    }
    if (name == "Printed") {
        CString line;
        // With security on the item takes two lines, and its "At" and "By" line up with those of
        // the signature.
        if (CFileAccess::IsSecurityEnabled()) {
            line.Format("Printed:\tAt\t%s", m_strPrintedTime.GetString());
            y = printLine(line, x, y);
            line.Format("\tBy\t%s", CFileAccess::GetCurrentSessionOwner().GetString());
            return printLine(line, x, y);
        }
        line.Format("Printed:\t%s", m_strPrintedTime.GetString());
        return printLine(line, x, y);
    }
    // "<Blank Line>" ends here, as does a name that matches no item: both advance one normal line
    // and draw nothing.
    return y + m_nNormalHeight + 1;
}

// A signed file takes three lines; a missing path or a failed read takes one. An unsigned file
// takes one line, or two when its reason text is not empty.
int CReportPageHeader::printSignature(int x, int y) {
    if (m_strDatasetFile.IsEmpty()) {
        return printLine("Signature:\tNot signed", x, y);
    }
    SIGNATUREClass signature;
    if (!CFileAccess::GetFileSignature(m_strDatasetFile, signature)) {
        return printLine("Signature:\tFailed to read signature", x, y);
    }
    CString line;
    if (!signature.IsSigned()) {
        y = printLine("Signature:\tNot signed", x, y);
        if (signature.szReason[0] != '\0') {
            line.Format("\tReason\t%s", signature.szReason);
            y = printLine(line, x, y);
        }
        return y;
    }
    line.Format("Signature:\tAt\t%s",
                formatTime(FileTimeToTime(signature.ftSigningTime)).GetString());
    y = printLine(line, x, y);
    line.Format("\tBy\t%s\\%s (%s)", signature.szDomain, signature.szUserName,
                signature.szFullName);
    y = printLine(line, x, y);
    line.Format("\tReason\t%s", signature.szReason);
    return printLine(line, x, y);
}

// Depends on the page width and bold height that PrintHeader measures.
int CReportPageHeader::DrawRule(int y) {
    m_pDC->MoveTo(0, y);
    m_pDC->LineTo(m_nPageWidth, y);
    return y + m_nBoldHeight;
}

void CReportPageHeader::PrintPageNumber(CDC* dc, CPrintInfo* info, CReportDriver* driver,
                                        int firstPage, int pageCount, bool show) {
    if (!dc || !info || !show) {
        return;
    }
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading. A size of 10
    // points at 600 dots per inch gives MulDiv(10, 600, 72) = 83, so -83.
    lf.lfHeight =
        -MulDiv(CKROFontOptions().GetSizeText(), ::GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSY), 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FF_SWISS;
    CFont font;
    if (!font.CreateFontIndirect(&lf)) {
        return;
    }
    // Declared after the font, so the guard is destroyed first and the font is not deleted while
    // selected.
    const qr::gdi::SelectedObject selectedFont(*dc, &font);
    SetContext(dc, info, driver);
    const UINT savedAlign = dc->SetTextAlign(TA_BASELINE);

    int page = 0;
    int total = 0;
    if (const CReportFormat* format = reportFormat()) {
        // Individual numbering counts from the section's first page: page 7 of a section that
        // starts at 5 and has 4 pages prints "Page 3 of 4".
        if (format->m_bReportGeneralIndividualNumbering) {
            page = static_cast<int>(info->m_nCurPage) - firstPage + 1;
            total = pageCount;
        } else {
            page = static_cast<int>(info->m_nCurPage);
            total = static_cast<int>(info->GetMaxPage());
        }
    }
    CString text;
    text.Format("Page %d of %d", page, total);
    SIZE size{};
    ::GetTextExtentPoint32(dc->m_hAttribDC, text, text.GetLength(), &size);
    // Laid-out pages stand inside the margins; the number joins them there.
    const CRect margins = driver ? driver->MarginsInDeviceUnits(dc) : CRect();
    const CSize area = driver ? driver->GetPageSize() : CSize(info->m_rectDraw.right, 0);
    // Right-aligned by subtracting the text width: a left margin of 100, an area of 4000 and a
    // text of 500 start the number at 3600.
    TextOut(margins.left + area.cx - size.cx, margins.top + m_nFirstLineY, text);

    dc->SetTextAlign(savedAlign);
}
