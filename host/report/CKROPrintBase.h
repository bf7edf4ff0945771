// The report engine's page printer. Generate starts a layout pass: from then
// on the job's device context draws into a recording of the current page
// while it still measures on the printer, so reports lay out at printer
// resolution. NewPage closes a page (with the current report's footer) and
// opens the next under the header DoHeader prints. After the pass every page
// is kept, immutable, and PrintPage replays any of them onto a preview page,
// or once onto the printer.
#pragma once

#include "host/report/CKROOutputBase.h"
#include "platform/gdi/RecordingDevice.h"

#include <vector>

class CKROReportBase;

class CKROPrintBase : public CKROOutputBase {
public:
    CKROPrintBase() = default;
    ~CKROPrintBase() override;

    virtual void SetContext(CDC* dc, CPrintInfo* info);
    // Starts the layout pass on page 1 (see above); returns 1, the page.
    virtual int Generate(CDC* dc, CPrintInfo* info);
    // Whether height units fit below y on the current page.
    virtual bool IsSpaceAvailable(int y, int height) const;
    // Ends a layout pass still open on dc (the device context draws on the
    // printer again) and returns the number of pages laid out.
    virtual int GetPageCount(CDC* dc);
    // Footer at y, then the next page with its header from headerY; returns
    // the y below that header.
    virtual int NewPage(int y, int headerY);
    int NewPage(int y) override;
    // Makes page the current page for printing; during a layout pass only the
    // page being laid out can be current (closed pages never change).
    virtual void SwitchToPage(int page);
    // The area reports lay out in: the attribute device's page less the
    // margins, in device units.
    virtual CSize GetPageSize() const;
    int HeaderHeight() override;
    // True on a printer, false in a preview.
    virtual bool IsPrinting() const;
    // Draws the current report's footer at y.
    virtual void DoFooter(int y);
    // Prints the header of a new page at y; returns the y below it.
    virtual int DoHeader(int y);

    // Number of pages the job may have (the print dialog's maximum page).
    void PreparePrinting(CPrintInfo* info, int pages);
    // Left, top, right, bottom in hundredths of an inch.
    void SetMargin(const CRect& margins);
    void SetFontOptions(const CKROFontOptions& options) { m_fontOptions = options; }
    const CKROFontOptions& GetFontOptions() const { return m_fontOptions; }
    void SetCurrentReport(CKROReportBase* report) { m_pCurrentReport = report; }
    CKROReportBase* GetCurrentReport() const { return m_pCurrentReport; }
    // Replays page m_nCurPage of info onto dc. On a printer job the page's
    // commands are let go once drawn (a job takes each page once); its size
    // stays for GetPages.
    void PrintPage(CDC* dc, CPrintInfo* info);

    // The pages of the last layout pass, for tests and page-size queries.
    const std::vector<qr::gdi::RecordedPage>& GetPages() const { return m_pages; }
    // Margins in device units of dc's attribute device.
    CRect MarginsInDeviceUnits(CDC* dc) const;

private:
    void beginPage();
    void endLayout();

    CKROFontOptions m_fontOptions;
    CRect m_margins{20, 20, 20, 20};
    CKROReportBase* m_pCurrentReport = nullptr;
    std::vector<qr::gdi::RecordedPage> m_pages;
    HDC m_hRecording = nullptr;
    HDC m_hSavedOutput = nullptr;
    CDC* m_pLayoutDC = nullptr;
};
