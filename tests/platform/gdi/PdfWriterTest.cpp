// The native PDF writer: pages that read and render as cairo's do, files
// that the PDF tools accept with every font embedded, the same bytes
// whatever the number of workers, and its pieces (numbers, font maps).
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PdfDocumentWriter.h"
#include "platform/gdi/PdfEncodePool.h"
#include "platform/gdi/PdfFontSubset.h"
#include "platform/gdi/PdfNumbers.h"
#include "platform/gdi/PdfPageWriter.h"
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/PageComparison.h"
#include "tests/support/TestSupport.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace {

using qr::gdi::PdfEncoding;
using qr::gdi::PdfEngine;
using qr::test::MakeLogFont;

PdfEncoding native(int jobs = 0) {
    return PdfEncoding{PdfEngine::Native, jobs};
}

// A page of everything the devices draw: text in four faces (Windows-1252
// and UTF-8 bytes, a run cut by a clip), solid, wide and dashed lines, a
// filled and framed polygon, ellipses, rectangles and solid fills.
void drawSampler(CDC& dc, int page) {
    const int pt = dc.GetDeviceCaps(LOGPIXELSY) / 72;
    CFont sans, bold, mono, serif;
    LOGFONT lf = MakeLogFont(-10 * pt, "Arial");
    sans.CreateFontIndirect(&lf);
    lf = MakeLogFont(-14 * pt, "Arial", FW_BOLD);
    bold.CreateFontIndirect(&lf);
    lf = MakeLogFont(-9 * pt, "Courier New");
    mono.CreateFontIndirect(&lf);
    lf = MakeLogFont(-11 * pt, "Times New Roman", FW_NORMAL, 1);
    serif.CreateFontIndirect(&lf);
    const int x = 60 * pt;
    CFont* old = dc.SelectObject(&bold);
    CString title;
    title.Format("Sample Summary, page %d", page);
    dc.TextOut(x, 50 * pt, title);
    dc.SelectObject(&sans);
    dc.SetTextColor(RGB(0, 0, 160));
    dc.TextOut(x, 80 * pt,
               CString("Amount \xB5g/mL: 12.5 \xB1 0.3 at 25 \xB0"
                       "C (Windows-1252)"));
    dc.TextOut(x, 95 * pt,
               CString("Konzentration \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x80\x93 "
                       "\xCE\xBC (UTF-8)"));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SelectObject(&mono);
    dc.TextOut(x, 115 * pt, CString("Mono 0123456789 ()[]\\"));
    dc.SelectObject(&serif);
    dc.TextOut(x, 135 * pt, CString("Serif italic, spaced  out"));
    {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(x, 150 * pt, x + 80 * pt, 170 * pt);
        dc.SelectObject(&sans);
        dc.TextOut(x, 152 * pt, CString("A long clipped cell text that runs on and on"));
        dc.RestoreDC(saved);
    }
    dc.SelectObject(old);

    const struct {
        int style, width;
        COLORREF color;
    } pens[] = {{PS_SOLID, 0, RGB(0, 0, 0)},
                {PS_SOLID, 6, RGB(200, 0, 0)},
                {PS_DASH, 0, RGB(0, 120, 0)},
                {PS_DOT, 0, RGB(0, 0, 0)},
                {PS_DASHDOT, 3, RGB(90, 90, 90)}};
    int y = 190 * pt;
    for (const auto& p : pens) {
        CPen pen;
        pen.CreatePen(p.style, p.width, p.color);
        CPen* before = dc.SelectObject(&pen);
        dc.MoveTo(x, y);
        dc.LineTo(x + 300 * pt, y + 10 * pt);
        dc.SelectObject(before);
        y += 15 * pt;
    }
    CBrush grey, teal;
    grey.CreateSolidBrush(RGB(200, 200, 200));
    teal.CreateSolidBrush(RGB(0, 128, 128));
    CBrush* oldBrush = dc.SelectObject(&grey);
    const POINT peak[] = {{x, 400 * pt}, {x + 40 * pt, 300 * pt}, {x + 80 * pt, 400 * pt}};
    dc.Polygon(peak, 3);
    dc.Rectangle(x + 100 * pt, 300 * pt, x + 200 * pt, 400 * pt);
    dc.SelectObject(&teal);
    dc.Ellipse(x + 220 * pt, 300 * pt, x + 300 * pt, 360 * pt);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(x + 310 * pt, 300 * pt, x + 330 * pt, 320 * pt);
    dc.SelectObject(oldBrush);
    dc.FillSolidRect(x, 420 * pt, 200 * pt, 3 * pt, RGB(255, 200, 0));
    std::vector<POINT> trace;
    for (int i = 0; i <= 200; ++i) {
        trace.push_back(POINT{x + i * pt, 520 * pt - (i * i % 97) * pt / 2});
    }
    dc.Polyline(trace.data(), static_cast<int>(trace.size()));
}

// Prints two sampler pages with bookmarks on the device; false on failure.
bool printSampler(HDC printer) {
    CDC dc;
    dc.Attach(printer);
    dc.m_bPrinting = TRUE;
    qr::gdi::DeviceContext* device = qr::gdi::Device(printer);
    bool ok = dc.StartDoc("Sampler") > 0;
    for (int page = 1; ok && page <= 2; ++page) {
        ok = dc.StartPage() > 0;
        device->MarkOutline(0, page == 1 ? "Section A" : "Section B \xC2\xB5g");
        device->MarkOutline(1, "Group 1 - Standards (1)");
        drawSampler(dc, page);
        ok = ok && dc.EndPage() > 0;
    }
    ok = ok && dc.EndDoc() > 0;
    dc.Detach();
    ::DeleteDC(printer);
    return ok;
}

TEST(NativePdf, PagesReadAndRenderAsCairosDo) {
    qr::test::TempDir dir;
    const std::string cairo = dir.file("cairo.pdf");
    const std::string mine = dir.file("native.pdf");
    ASSERT_TRUE(printSampler(qr::test::MakePdfJob(cairo))) << qr::gdi::LastDeviceErrorMessage();
    ASSERT_TRUE(printSampler(qr::test::MakePdfJob(mine, 600, native())))
        << qr::gdi::LastDeviceErrorMessage();

    EXPECT_EQ(qr::test::PdfText(mine), qr::test::PdfText(cairo));
    EXPECT_EQ(qr::test::PdfText(mine, true), qr::test::PdfText(cairo, true));
    const qr::test::PageDifference diff = qr::test::ComparePages(cairo, mine, 150);
    EXPECT_EQ(diff.problem, "");
    EXPECT_EQ(diff.pages, 2);
    EXPECT_LE(diff.worstShare, 0.005) << "page " << diff.worstPage;

    int status = -1;
    const std::string check = qr::test::RunCommand("qpdf --check '" + mine + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    // Every face drawn is embedded as a subset (a tag before its name): its
    // WinAnsi characters in a TrueType font, the others (the micro sign) in
    // a CID font, each with its ToUnicode map.
    const std::string fonts = qr::test::RunCommand("pdffonts '" + mine + "'");
    const std::vector<std::string> lines = qr::test::SplitText(fonts, "\n");
    int listed = 0;
    int cid = 0;
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        ++listed;
        EXPECT_EQ(lines[i][6], '+') << lines[i];
        const bool isCid =
            lines[i].find("CID TrueType      Identity-H       yes yes yes") != std::string::npos;
        cid += isCid;
        EXPECT_TRUE(isCid || lines[i].find("TrueType          WinAnsi          yes yes yes") !=
                                 std::string::npos)
            << lines[i];
    }
    EXPECT_EQ(listed, 5) << fonts;
    EXPECT_EQ(cid, 1) << fonts;
    const std::string outline =
        qr::test::RunCommand("qpdf --json --json-key=outlines '" + mine + "'");
    EXPECT_NE(outline.find("\"title\": \"Section B \xC2\xB5g\""), std::string::npos) << outline;
}

TEST(NativePdf, WorkersDoNotChangeTheBytes) {
    qr::test::TempDir dir;
    std::string first;
    for (const int jobs : {1, 8, 3}) {
        SCOPED_TRACE(jobs);
        const std::string pdf = dir.file("jobs" + std::to_string(jobs) + ".pdf");
        ASSERT_TRUE(printSampler(qr::test::MakePdfJob(pdf, 600, native(jobs))));
        const std::string bytes = qr::test::ReadFile(pdf);
        if (first.empty()) {
            first = bytes;
        }
        EXPECT_EQ(bytes, first);
    }
    EXPECT_FALSE(first.empty());
}

TEST(NativePdf, NumbersAreWrittenInTheirShortestFormAndTextPositionsAsCairoRoundsThem) {
    const struct {
        double value;
        const char* text;
        bool sixDecimals; // a text position, rounded as cairo writes it
    } cases[] = {{1, "1", false},
                 {-2.25, "-2.25", false},
                 {0.1, "0.1", false},
                 {72.0 / 600 * 5, "0.6", false},
                 {1e-9, "0", false},
                 {-0.0, "0", false},
                 {1234567.125, "1234567.125", false},
                 {1e21, "1000000000000000000000", false},
                 {55.47761194029851, "55.477612", true},
                 {-1.5820895522388059, "-1.58209", true},
                 {841.92, "841.92", true},
                 {0.0123456789, "0.0123457", true},
                 {-1e-7, "-0.0000001", true},
                 {-0.0, "0", true},
                 {-4e-19, "0", true}};
    for (const auto& c : cases) {
        std::string out;
        c.sixDecimals ? qr::gdi::AppendSixDecimals(out, c.value)
                      : qr::gdi::AppendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(NativePdf, FontMapsNameEveryGlyphOnce) {
    std::string error;
    const qr::gdi::FontFace* face = qr::gdi::ResolveFontFace(MakeLogFont(-12, "Arial"), error);
    ASSERT_NE(face, nullptr) << error;
    qr::gdi::PdfFontSubset subset(*face);
    subset.Use(36, 'A', 1366);
    subset.Use(37, 'B', 1366);
    subset.Use(36, 0xC0, 1366); // a second code point for a glyph is not the one read back
    subset.Use(3, ' ', 569);
    subset.Use(900, 0x1D400, 1000); // beyond the BMP: a surrogate pair
    // Runs of consecutive glyphs share one list; 2048 units an em, cut to
    // whole thousandths (569 units: 277.8).
    EXPECT_EQ(subset.Widths(), "[3 [277] 36 [666 666] 900 [488]]");
    const std::string map = subset.ToUnicode();
    EXPECT_NE(map.find("4 beginbfchar\n<0003> <0020>\n<0024> <0041>\n<0025> <0042>\n"
                       "<0384> <D835DC00>\nendbfchar"),
              std::string::npos)
        << map;
    std::string program;
    qr::gdi::PdfFontSubset::Box box;
    ASSERT_TRUE(subset.Subset(program, box, error)) << error;
    EXPECT_GT(program.size(), 1000u);
    EXPECT_LT(box.x0, 0);
    EXPECT_GT(box.y1, 800);
    // The tag follows the glyphs: another set gives another name.
    EXPECT_EQ(subset.Tag().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    EXPECT_EQ(subset.Tag().size(), 6u);
    EXPECT_NE(subset.Tag(), qr::gdi::PdfFontSubset(*face).Tag());

    // The WinAnsi font: a code a character, given to the first glyph drawn
    // for it; no code for characters beyond WinAnsiEncoding, nor for the
    // no-break space and soft hyphen, which would read back as others.
    qr::gdi::PdfFontSubset latin(*face);
    const struct {
        std::uint32_t glyph, codePoint;
        int code;
    } uses[] = {{36, 'A', 'A'},      {37, 'A', -1}, {36, 'A', 'A'}, {200, 0xB5, 0xB5},
                {201, 0x2013, 0x96}, {3, 0xA0, -1}, {16, 0xAD, -1}, {900, 0x4E00, -1}};
    for (const auto& u : uses) {
        EXPECT_EQ(latin.UseLatin(u.glyph, u.codePoint, 1366), u.code) << u.codePoint;
    }
    EXPECT_FALSE(latin.HasCid());
    EXPECT_EQ(latin.LatinWidths().substr(0, 44), "/FirstChar 65 /LastChar 181 /Widths [666 0 0");
    const std::string latinMap = latin.LatinToUnicode();
    EXPECT_NE(latinMap.find("<00> <FF>"), std::string::npos) << latinMap;
    EXPECT_NE(latinMap.find("3 beginbfchar\n<41> <0041>\n<96> <2013>\n<B5> <00B5>\nendbfchar"),
              std::string::npos)
        << latinMap;
}

TEST(NativePdf, FontMapsListManyGlyphsInOrderInBlocksOfAHundred) {
    std::string error;
    const qr::gdi::FontFace* face = qr::gdi::ResolveFontFace(MakeLogFont(-12, "Arial"), error);
    ASSERT_NE(face, nullptr) << error;
    qr::gdi::PdfFontSubset subset(*face);
    // 250 glyphs, used from the highest id down.
    for (std::uint32_t glyph = 300; glyph > 50; --glyph) {
        subset.Use(glyph, 0x100 + glyph, 2048);
    }
    EXPECT_EQ(subset.GlyphCount(), 250u);
    const std::string map = subset.ToUnicode();
    std::vector<int> blocks;
    for (size_t at = map.find(" beginbfchar"); at != std::string::npos;
         at = map.find(" beginbfchar", at + 1)) {
        blocks.push_back(std::stoi(map.substr(map.rfind('\n', at) + 1)));
    }
    EXPECT_EQ(blocks, (std::vector<int>{100, 100, 50})) << map;
    EXPECT_LT(map.find("<0033> <0133>"), map.find("<0034> <0134>"));
    EXPECT_LT(map.find("<0096> <0196>"), map.find("<0097> <0197>")) << "across a block's end";
    EXPECT_NE(map.find("<012C> <022C>\nendbfchar"), std::string::npos);
    // One run of consecutive glyphs: one list of 250 widths of a whole em.
    const std::string widths = subset.Widths();
    EXPECT_EQ(widths.rfind("[51 [1000 ", 0), 0u) << widths;
    EXPECT_EQ(widths.find('[', 5), std::string::npos) << widths;
}

TEST(NativePdf, PoolResultsComeInOrderAndTheirWorkIsGoneOnceTheyAreReady) {
    for (const int workers : {1, 3}) {
        qr::gdi::PdfEncodePool pool(workers);
        std::vector<std::future<std::string>> results;
        std::vector<std::weak_ptr<std::string>> pages;
        for (int i = 0; i < 200; ++i) {
            auto page = std::make_shared<std::string>(1000 + i, 'x');
            pages.push_back(page);
            results.push_back(pool.Submit([page] { return std::to_string(page->size()); }));
        }
        for (int i = 0; i < 200; ++i) {
            results[size_t(i)].wait();
            EXPECT_TRUE(pages[size_t(i)].expired()) << "task " << i << " still holds its page";
            EXPECT_EQ(results[size_t(i)].get(), std::to_string(1000 + i));
        }
    }
}

TEST(NativePdf, StateLeftInsideAClipIsWrittenAgainAfterIt) {
    // Device units upwards on a page 100 points high: cairo's page space
    // (points, downwards) is the device's.
    const double upwards[6] = {1, 0, 0, -1, 0, 100};
    qr::gdi::PdfPageWriter page(upwards, 100, 1);
    const RECT clip{10, 20, 30, 40};
    page.FillRect(RECT{0, 0, 5, 5}, RGB(255, 0, 0));
    page.Clip(&clip);
    page.FillRect(RECT{0, 0, 5, 5}, RGB(255, 0, 0)); // the colour went with the level
    page.Clip(&clip);                                // the same clip: nothing to write
    page.Clip(nullptr);
    page.FillRect(RECT{0, 0, 5, 5}, RGB(255, 0, 0));
    EXPECT_EQ(page.Finish(), "1 0 0 -1 0 100 cm\nq 1 0 0 1 0 0 cm\n1 0 0 rg\n0 0 5 5 re f\n"
                             "Q\nq\n10 20 20 20 re W n\n"
                             "q 1 0 0 1 0 0 cm\n1 0 0 rg\n0 0 5 5 re f\nQ\nQ\n"
                             "q 1 0 0 1 0 0 cm\n1 0 0 rg\n0 0 5 5 re f\nQ\n");
}

// Text is placed as cairo places it: the runs of one text object continue
// one another, a glyph off its advance by three thousandths of an em or more
// gets a TJ step (less is left out and made up later), a jump of more than
// ten ems or another baseline starts a line (Td).
TEST(NativePdf, GlyphsStandWhereCairosFilesPutThem) {
    const double upwards[6] = {1, 0, 0, -1, 0, 100};
    qr::gdi::PdfPageWriter page(upwards, 100, 1);
    using G = qr::gdi::PdfPageWriter::Glyph;
    page.Glyphs(0, 10, 50, {G{1, 0, 0.5}, G{2, 5, 0.5}}, 0);
    page.Glyphs(0, 10, 50, {G{3, 10.04, 0.5}}, 0); // 0.004 em past the advance
    page.Glyphs(0, 10, 50, {G{4, 15.06, 0.5}}, 0); // 0.002 em more: no step
    page.Glyphs(0, 10, 50, {G{5, 200, 0.5}}, 0);   // twenty ems on
    page.Glyphs(0, 10, 70, {G{6, 0, 0.5}}, 0);     // the next line
    // WinAnsi codes, a literal string: printable, escaped, in octal.
    page.Glyphs(0, 10, 70, {G{36, 5, 0.5, 'A'}, G{11, 10, 0.5, '('}, G{200, 15, 0.5, 0xE9}}, 0);
    EXPECT_EQ(page.Finish(), "1 0 0 -1 0 100 cm\n0 0 0 rg\nBT\n10 0 0 -10 0 50 Tm\n/F0 1 Tf\n"
                             "[<00010002>-4<00030004>]TJ\n20 0 Td\n<0005>Tj\n"
                             "-20 -2 Td\n<0006>Tj\n/L0 1 Tf\n(A\\(\\351)Tj\nET\n");
}

} // namespace
