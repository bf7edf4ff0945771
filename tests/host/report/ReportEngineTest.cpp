/*
 * Drives the print engine through whole layouts on in-memory devices and checks the pages it
 * records. Generate switches the caller's CDC to a recording, so whatever the header, the report
 * body and the footer draw is stored per page. NewPage closes one page and starts the next, and
 * GetPageCount ends the layout and hands the CDC its device back. Only then does PrintPage replay
 * the page chosen by m_nCurPage onto a device. The helpers count headers and note footer
 * positions, which shows when the engine calls back.
 */
#include "host/report/CKROPrintBase.h"
#include "host/report/CKROReportBase.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/Devices.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An engine whose header is one line naming the page.
class CountingEngine : public CKROPrintBase {
public:
    // The returned y is the first free row under the header; the tests place body text there.
    int DoHeader(int y) override {
        ++headers;
        CString text;
        text.Format("header %d", GetCurrentPage());
        GetDC()->TextOut(0, y, text);
        return y + NormalHeight();
    }
    int headers = 0;
};

class FooterReport : public CKROReportBase {
public:
    FooterReport() : CKROReportBase(nullptr) {}
    // Keeps the y the engine passes in, so a test can compare it with the value it gave to
    // NewPage.
    int Footer(int y) override {
        footers.push_back(y);
        TextOut(0, y, "footer");
        return y;
    }
    using CKROReportBase::NormalFont;
    using CKROReportBase::TextOut;
    std::vector<int> footers;
};

// A printer-like page: A4 at 600 dpi, drawn in memory.
struct Page {
    // A4 is 210 × 297 mm: 210 / 25.4 × 600 gives 4961 units across and 297 / 25.4 × 600 gives 7016
    // down.
    Page() : hdc(qr::gdi::CreateImageDC(4961, 7016, 600, 10.0)) { dc.Attach(hdc); }
    ~Page() {
        dc.Detach();
        DeleteDC(hdc);
    }
    // Held apart from dc because dc.m_hDC is a different handle while a layout is being recorded.
    HDC hdc;
    CDC dc;
};

} // namespace

TEST(ReportEngine, LaysOutPagesWithHeadersAndFootersAndGivesTheOutputBack) {
    Page page;
    CPrintInfo info;
    CountingEngine engine;
    FooterReport report;
    engine.SetMargin(CRect(0, 0, 0, 0));
    EXPECT_EQ(engine.Generate(&page.dc, &info), 1);
    EXPECT_NE(page.dc.m_hDC, page.hdc) << "the layout draws into a recording";
    engine.SetCurrentReport(&report);
    report.SetContext(&page.dc, &info, &engine);

    // The first page's header is drawn by hand; NewPage draws those of pages 2 and 3, which makes
    // the three headers counted below.
    int y = engine.DoHeader(0);
    report.TextOut(0, y, "body of page 1");
    // 7000 is where the footer of the page being closed goes. The result is the row below the new
    // page's header.
    y = engine.NewPage(7000);
    EXPECT_EQ(engine.GetCurrentPage(), 2);
    report.TextOut(0, y, "body of page 2");
    engine.NewPage(6900);

    // The third page counts although it holds nothing but its header. It gets no footer, since no
    // NewPage closes it, hence two footer positions for three pages.
    EXPECT_EQ(engine.GetPageCount(&page.dc), 3);
    EXPECT_EQ(page.dc.m_hDC, page.hdc) << "the printer output is restored after the layout";
    EXPECT_EQ(engine.headers, 3);
    EXPECT_EQ(report.footers, (std::vector<int>{7000, 6900}));

    const auto& pages = engine.GetPages();
    ASSERT_EQ(pages.size(), 3u);
    const std::string first = qr::gdi::Dump(pages[0]);
    EXPECT_NE(first.find("header 1"), std::string::npos);
    EXPECT_NE(first.find("body of page 1"), std::string::npos);
    EXPECT_NE(first.find("footer"), std::string::npos);
    // Would match "body of page 2" if the second page's drawing had ended up in the first
    // recording.
    EXPECT_EQ(first.find("page 2"), std::string::npos);
    EXPECT_NE(qr::gdi::Dump(pages[2]).find("header 3"), std::string::npos);
}

TEST(ReportEngine, LineHeightsFollowTheDeviceResolution) {
    CKROFontOptions options;
    Page page;
    CKROPrintBase engine;
    ASSERT_TRUE(engine.CreateFonts(&page.dc, options));
    // A 9-point line at 600 dpi is 75 units of character height plus leading.
    EXPECT_GE(engine.NormalHeight(), 75);
    EXPECT_LT(engine.NormalHeight(), 110);
    EXPECT_GT(engine.TitleHeight(), engine.NormalHeight());
    EXPECT_GT(engine.BoldHeight(), engine.NormalHeight());

    HDC screen = GetDC(nullptr);
    CDC screenDc;
    screenDc.Attach(screen);
    CKROPrintBase screenEngine;
    ASSERT_TRUE(screenEngine.CreateFonts(&screenDc, options));
    // At 96 dpi the same 9-point line is 12 pixels high, and 12 × 600 / 96 is 75 again. One screen
    // pixel equals 6.25 printer units, so the tolerance of 8 allows for rounding to whole pixels.
    EXPECT_NEAR(screenEngine.NormalHeight() * 600.0 / 96.0, engine.NormalHeight(), 8.0);
    // A handle from GetDC(nullptr) has to go back through ReleaseDC, so the CDC must give it up
    // first.
    screenDc.Detach();
    ReleaseDC(nullptr, screen);
}

TEST(ReportEngine, MarginsShrinkThePageAndShiftTheDrawing) {
    Page page;
    CPrintInfo info;
    CKROPrintBase engine;
    engine.SetMargin(CRect(50, 100, 50, 100)); // hundredths of an inch
    engine.Generate(&page.dc, &info);
    const CSize size = engine.GetPageSize();
    // Left and right margins add up to 100 hundredths, one inch or 600 units; top and bottom add
    // up to two inches, 1200 units.
    EXPECT_EQ(size.cx, 4961 - 600);
    EXPECT_EQ(size.cy, 7016 - 1200);
    // The page is 5816 units high: 5806 + 10 ends exactly on the edge and still fits, 5806 + 11 is
    // one unit too many.
    EXPECT_TRUE(engine.IsSpaceAvailable(size.cy - 10, 10));
    EXPECT_FALSE(engine.IsSpaceAvailable(size.cy - 10, 11));
    EXPECT_EQ(engine.GetPageCount(&page.dc), 1);
}

TEST(ReportEngine, PrintPageReplaysOnlyPagesThatExist) {
    Page page;
    CPrintInfo info;
    CountingEngine engine;
    engine.Generate(&page.dc, &info);
    engine.DoHeader(0);
    EXPECT_EQ(engine.GetPageCount(&page.dc), 1);
    // Page numbers count from 1, so 2 is the first number past the end of this one-page layout.
    info.m_nCurPage = 2;
    engine.PrintPage(&page.dc, &info); // no page 2: nothing happens
    info.m_nCurPage = 1;
    engine.PrintPage(&page.dc, &info);
    EXPECT_EQ(engine.headers, 1) << "printing replays; it does not lay out again";
}

TEST(ReportEngine, APrinterJobLetsGoOfEachPageItPrintedAndKeepsItsSize) {
    Page page;
    CPrintInfo info;
    CountingEngine engine;
    engine.Generate(&page.dc, &info);
    engine.DoHeader(0);
    engine.NewPage(100);
    ASSERT_EQ(engine.GetPageCount(&page.dc), 2);
    // Copied before printing, to compare with what the page reports once its drawing is gone.
    const SIZE size = engine.GetPages()[0].PageSize();

    // A preview (any device that is no printer job) may draw a page again.
    info.m_nCurPage = 1;
    engine.PrintPage(&page.dc, &info);
    EXPECT_FALSE(engine.GetPages()[0].IsEmpty());

    HDC printer = qr::test::MakePdfJob("/dev/null");
    CDC job;
    job.Attach(printer);
    job.m_bPrinting = TRUE;
    ASSERT_GT(job.StartDoc("Pages"), 0);
    ASSERT_GT(job.StartPage(), 0);
    // m_nCurPage is still 1, so just the first recording is emptied; its size and resolution stay
    // readable.
    engine.PrintPage(&job, &info);
    job.EndPage();
    job.AbortDoc();
    EXPECT_TRUE(engine.GetPages()[0].IsEmpty());
    EXPECT_EQ(CSize(engine.GetPages()[0].PageSize()), CSize(size));
    EXPECT_EQ(engine.GetPages()[0].DpiX(), 600);
    EXPECT_FALSE(engine.GetPages()[1].IsEmpty()) << "pages not printed yet are kept";
    ::DeleteDC(job.Detach());
}
