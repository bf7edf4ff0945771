// The recording device: what it records replays to exactly what direct
// drawing gives, it measures like its reference, and closed pages stay as
// they were.
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cairo.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using qr::test::MakeLogFont;

// A page with every kind of command and state change a report makes.
void DrawScene(CDC& dc) {
    // Nothing here depends on the kind of device, on time or on chance: the replay tests draw the
    // scene more than once and compare the results byte for byte. The objects selected here are
    // local, so the old ones are put back at the end.
    CFont title;
    CFont body;
    const LOGFONT lfTitle = MakeLogFont(-28, "Arial", FW_BOLD);
    const LOGFONT lfBody = MakeLogFont(-18, "Courier New");
    title.CreateFontIndirect(&lfTitle);
    body.CreateFontIndirect(&lfBody);
    CFont* oldFont = dc.SelectObject(&title);
    dc.SetTextAlign(TA_BASELINE);
    dc.TextOut(40, 60, CString("Quantitation Report"));
    dc.SelectObject(&body);
    dc.SetTextColor(RGB(200, 0, 0));
    // Opaque mode holds for the tabbed line only, so that one text is drawn with a filled
    // background and the others without.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 160));
    // The stop is measured from the tab origin 40, the last argument below, so the text after the
    // tab starts at x 240.
    const int stops[] = {200};
    dc.TabbedTextOut(40, 100, CString("Dataset:\tplasma.json"), 1, stops, 40);
    dc.SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(40, 120);
    dc.LineTo(560, 120);
    std::vector<POINT> trace;
    // 501 points with a spike every 50th. At i = 50, 2500 modulo 97 is 75, so y is 400 - 75 - 150
    // = 175. No point is higher than 154, so the clip below, which starts at 150, cuts the line
    // only on the right.
    for (int i = 0; i <= 500; ++i) {
        trace.push_back(POINT{40 + i, 400 - (i * i % 97) - (i % 50 == 0 ? 150 : 0)});
    }
    dc.SaveDC();
    // The trace runs to x 540 and is cut off at 400. RestoreDC then takes the clip away; without
    // it the ellipse and the polygon, which lie right of 400, would vanish.
    dc.IntersectClipRect(40, 150, 400, 420);
    dc.Polyline(trace.data(), static_cast<int>(trace.size()));
    dc.RestoreDC(-1);
    CBrush fill(RGB(0, 128, 255));
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Ellipse(420, 300, 520, 380);
    const POINT triangle[] = {{450, 150}, {520, 250}, {420, 250}};
    dc.Polygon(triangle, 3);
    // Window 100 to viewport 200 doubles coordinates: the rectangle from 20, 220 to 60, 240 lands
    // at 40, 440 to 120, 480. The mode goes back to MM_TEXT straight after, because the later
    // positions are meant in pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 200);
    dc.Rectangle(20, 220, 60, 240);
    dc.SetMapMode(MM_TEXT);
    CRect cell(40, 500, 300, 560);
    dc.DrawText(CString("A long compound name that wraps in its cell"), &cell,
                DT_WORDBREAK | DT_END_ELLIPSIS);
    dc.FillSolidRect(40, 580, 100, 10, RGB(0, 160, 0));
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

TEST(Recording, ReplayDrawsExactlyWhatDirectDrawingDraws) {
    qr::test::TempDir dir;
    // Direct: on an image device of 600 x 800 units at 72 dpi.
    CDC direct;
    // Every device in this test has the same size and resolution; a different one would change
    // font sizes or rounding and with them the bytes compared.
    direct.Attach(qr::gdi::CreateImageDC(600, 800, 72, 72));
    DrawScene(direct);
    std::string error;
    ASSERT_TRUE(qr::gdi::SaveImagePng(direct.m_hDC, dir.file("direct.png"), error)) << error;

    // Recorded against a twin device, then replayed onto a fresh one.
    HDC reference = qr::gdi::CreateImageDC(600, 800, 72, 72);
    CDC recording;
    recording.Attach(qr::gdi::CreateRecordingDC(reference));
    DrawScene(recording);
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(recording.m_hDC);
    CDC target;
    target.Attach(qr::gdi::CreateImageDC(600, 800, 72, 72));
    qr::gdi::Replay(page, target);
    ASSERT_TRUE(qr::gdi::SaveImagePng(target.m_hDC, dir.file("replayed.png"), error)) << error;

    // Both files come from the same writer, so equal pixels give equal bytes and the files can be
    // compared whole.
    EXPECT_EQ(qr::test::ReadFile(dir.file("direct.png")),
              qr::test::ReadFile(dir.file("replayed.png")));
    // 72 is the resolution the page was recorded at, so nothing is scaled and the picture must
    // match direct drawing too.
    ASSERT_TRUE(qr::gdi::RenderPageToPng(page, dir.file("page.png"), 72, error)) << error;
    EXPECT_EQ(qr::test::ReadFile(dir.file("page.png")), qr::test::ReadFile(dir.file("direct.png")));
    ASSERT_TRUE(qr::gdi::RenderPageToSvg(page, dir.file("page.svg"), error)) << error;
    EXPECT_NE(qr::test::ReadFile(dir.file("page.svg")).find("<svg"), std::string::npos);

    // A replay onto another recording records the same page again.
    CDC again;
    again.Attach(qr::gdi::CreateRecordingDC(reference));
    qr::gdi::Replay(page, again);
    // Dumps are compared because a recording has no pixels. Equal text means the second recording
    // holds the same fonts and commands in the same order.
    EXPECT_EQ(qr::gdi::Dump(qr::gdi::CloseRecordedPage(again.m_hDC)), qr::gdi::Dump(page));

    ::DeleteDC(direct.Detach());
    ::DeleteDC(recording.Detach());
    ::DeleteDC(again.Detach());
    ::DeleteDC(target.Detach());
    ::DeleteDC(reference);
}

TEST(Recording, DumpListsEveryCommandOnce) {
    HDC reference = qr::gdi::CreateImageDC(600, 800, 72, 72);
    CDC dc;
    dc.Attach(qr::gdi::CreateRecordingDC(reference));
    CFont font;
    const LOGFONT lf = MakeLogFont(-20, "Arial");
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 10, CString("Hi"));
    dc.TextOut(10, 40, CString("again"));
    dc.MoveTo(0, 0);
    dc.LineTo(5, 7);
    dc.SelectObject(old);
    // The text is placed by its top, but the baseline is recorded: 10 + 18 = 28 and 40 + 18 = 58,
    // with 18 the ascent at height 20. The font is listed once and referred to by number. MoveTo
    // leaves no command of its own; it becomes the first point of the line.
    EXPECT_EQ(qr::gdi::Dump(qr::gdi::CloseRecordedPage(dc.m_hDC)),
              "page 600x800 72dpi\n"
              "font 0: Liberation Sans Regular 20\n"
              "SetClip active=0 left=0 top=0 right=0 bottom=0\n"
              "Text font=0 x=10 baseline=28 color=#000000 text=\"Hi\"\n"
              "Text font=0 x=10 baseline=58 color=#000000 text=\"again\"\n"
              "Polyline penStyle=0 penWidth=0 penColor=#000000 points=2: 0,0 5,7\n");
    ::DeleteDC(dc.Detach());
    ::DeleteDC(reference);
}

TEST(Recording, MeasuresLikeItsReferenceAndKeepsClosedPages) {
    HDC printer = qr::test::MakePdfJob("/dev/null", 600);
    // The layout pass: output recorded, attribute the printer.
    CDC dc;
    // Output goes to one device and questions to the other, as in a print preview. The handles are
    // set directly instead of through Attach, so they must be deleted and cleared by hand at the
    // end.
    dc.m_hAttribDC = printer;
    dc.m_hDC = qr::gdi::CreateRecordingDC(printer);
    EXPECT_EQ(::GetDeviceCaps(dc.m_hDC, LOGPIXELSY), 600);
    EXPECT_EQ(::GetDeviceCaps(dc.m_hDC, HORZRES), ::GetDeviceCaps(printer, HORZRES));
    CFont font;
    // About ten points at 600 dpi: 10 * 600 / 72 is 83.3.
    const LOGFONT lf = MakeLogFont(-83, "Arial");
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    SIZE onRecording{};
    ::GetTextExtentPoint32(dc.m_hDC, "Page 1 of 3", 11, &onRecording);
    // The left side asks the recording itself, the right side goes through the CDC to the printer.
    // If they differed, text laid out by one would not fit when drawn on the other.
    EXPECT_EQ(CSize(onRecording), dc.GetTextExtent(CString("Page 1 of 3")));

    dc.TextOut(0, 0, CString("first"));
    const qr::gdi::RecordedPage first = qr::gdi::CloseRecordedPage(dc.m_hDC);
    const std::string firstDump = qr::gdi::Dump(first);
    // Closing a page leaves the device ready for the next one, with the font still selected, so
    // drawing goes on without a new device.
    dc.TextOut(0, 0, CString("second"));
    const qr::gdi::RecordedPage second = qr::gdi::CloseRecordedPage(dc.m_hDC);
    // Page and device must share no commands: the dump taken before the second text still has to
    // match after it was drawn.
    EXPECT_EQ(qr::gdi::Dump(first), firstDump) << "drawing after closing leaves the page alone";
    EXPECT_NE(firstDump.find("first"), std::string::npos);
    EXPECT_EQ(firstDump.find("second"), std::string::npos);
    EXPECT_NE(qr::gdi::Dump(second).find("second"), std::string::npos);
    EXPECT_EQ(second.PageSize().cx, 4961);
    // A layout turns the extents of both devices for a landscape section.
    dc.SetWindowExt(7016, 4961);
    dc.SetViewportExt(7016, 4961);
    dc.TextOut(0, 0, CString("wide"));
    const qr::gdi::RecordedPage wide = qr::gdi::CloseRecordedPage(dc.m_hDC);
    // The page size is taken from the extents in force when the page was drawn, so a section can
    // be landscape although the printer was created as portrait.
    EXPECT_EQ(CSize(wide.PageSize()), CSize(7016, 4961));
    dc.SetWindowExt(4961, 7016);
    dc.SetViewportExt(4961, 7016);

    // Turning the printer to landscape turns what the recording answers.
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    // ResetDC has to reach both devices. The extents were set back to portrait above, so 7016 can
    // come only from the turn itself.
    ASSERT_TRUE(dc.ResetDC(&dm));
    EXPECT_EQ(::GetDeviceCaps(dc.m_hDC, HORZRES), 7016);
    EXPECT_EQ(dc.GetWindowExt(), CSize(7016, 4961));

    dc.SelectObject(old);
    ::DeleteDC(dc.m_hDC);
    ::DeleteDC(printer);
    // Both handles are deleted by now; clearing them keeps the CDC's destructor from deleting them
    // again.
    dc.m_hDC = dc.m_hAttribDC = nullptr;
}

TEST(Recording, LongTracesCostAboutEightBytesAPoint) {
    HDC reference = qr::test::MakePdfJob("/dev/null");
    HDC dc = qr::gdi::CreateRecordingDC(reference);
    ::SetBkMode(dc, TRANSPARENT);
    // x grows by 1 and y by 37, or falls by 463 where it wraps at 500. Such short steps are
    // typical of a trace and can be stored in fewer bytes than whole coordinates.
    std::vector<POINT> trace(2000);
    for (int i = 0; i < 2000; ++i) {
        trace[static_cast<size_t>(i)] = POINT{i, (i * 37) % 500};
    }
    ::Polyline(dc, trace.data(), 2000);
    for (int line = 0; line < 60; ++line) {
        ::TextOut(dc, 100, 100 + line * 100, "Sample 12  Area 12345.6  Conc 1.234", -1);
    }
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(dc);
    // One polyline, 60 texts and the clip command that opens the page, as the dump test shows.
    EXPECT_EQ(page.CommandCount(), 62u);
    // The limit is 16000 + 3600 + 512 = 20112 bytes. Each text has 35 characters, which leaves 25
    // bytes for its font, position, colour and length.
    EXPECT_LT(page.ByteSize(), 2000u * 8 + 60 * 60 + 512);
    ::DeleteDC(dc);
    ::DeleteDC(reference);
}

TEST(Recording, ValuesOfEverySizeReplayAsRecorded) {
    HDC reference = qr::gdi::CreateImageDC(600, 800, 72, 72);
    CDC dc;
    dc.Attach(qr::gdi::CreateRecordingDC(reference));
    dc.SetBkMode(TRANSPARENT);
    // Steps of one to five bytes each way, and the widest steps there are.
    const std::vector<POINT> points = {{0, 0},
                                       {63, -64},
                                       {-1, 64},
                                       {8191, -8192},
                                       {-1000000, 1000000},
                                       {2147483647, -2147483647 - 1},
                                       {-2147483647 - 1, 2147483647},
                                       {5, 7}};
    CPen pen(PS_DASH, 0, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    // The step from 2147483647 to -2147483648 is -4294967295, too wide for 32 bits, so differences
    // between points need a wider type. The smallest int is written as -2147483647 - 1 because
    // 2147483648 by itself is not an int.
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    dc.SelectObject(oldPen);
    const std::string longText(300, 'x'); // a length of two bytes
    dc.SetTextColor(RGB(1, 2, 3));
    // A position far off the page is still recorded with its full value; a recording does not drop
    // what would not be visible.
    dc.TextOut(-70000, 130, CString(longText.c_str()));
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(dc.m_hDC);
    const std::string dump = qr::gdi::Dump(page);
    EXPECT_NE(
        dump.find("Polyline penStyle=1 penWidth=0 penColor=#ffffff points=8: 0,0 63,-64 -1,64 "
                  "8191,-8192 -1000000,1000000 2147483647,-2147483648 "
                  "-2147483648,2147483647 5,7\n"),
        std::string::npos)
        << dump;
    // A COLORREF keeps red in its lowest byte and the dump prints the number as it is, so RGB(1,
    // 2, 3) reads 030201 with blue first.
    EXPECT_NE(dump.find("color=#030201 text=\"" + longText + "\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Text font=0 x=-70000 "), std::string::npos) << dump;

    CDC again;
    again.Attach(qr::gdi::CreateRecordingDC(reference));
    qr::gdi::Replay(page, again);
    // Replaying the extreme values and recording them again must lose nothing, so both the reading
    // and the writing of wide steps are tested.
    EXPECT_EQ(qr::gdi::Dump(qr::gdi::CloseRecordedPage(again.m_hDC)), dump);
    ::DeleteDC(again.Detach());
    ::DeleteDC(dc.Detach());
    ::DeleteDC(reference);
}

TEST(Recording, TableTextCostsLittleMoreThanItsCharacters) {
    HDC reference = qr::test::MakePdfJob("/dev/null");
    HDC dc = qr::gdi::CreateRecordingDC(reference);
    ::SetBkMode(dc, TRANSPARENT);
    // Counted here because the limit below depends on the text itself. The cells run from "0.25"
    // to "649.25", 3790 characters in all.
    size_t characters = 0;
    for (int row = 0; row < 50; ++row) {
        for (int column = 0; column < 13; ++column) {
            const std::string cell = std::to_string(row * 13 + column) + ".25";
            ::TextOut(dc, 150 + column * 350, 1200 + row * 100, cell.c_str(), -1);
            characters += cell.size();
        }
    }
    ::MoveToEx(dc, 0, 1150, nullptr);
    ::LineTo(dc, 4600, 1150);
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(dc);
    // 650 cells, one line and the clip command. MoveToEx and LineTo together count as one command.
    ASSERT_EQ(page.CommandCount(), 50u * 13 + 2);
    // A cell's font, position, colour and length take a few bytes, not the
    // 20 that fixed-width fields would.
    EXPECT_LT(page.ByteSize(), characters + page.CommandCount() * 9 + 512);
    ::DeleteDC(dc);
    ::DeleteDC(reference);
}

TEST(Recording, ReplayLeavesTheTargetStateAsItWas) {
    HDC reference = qr::gdi::CreateImageDC(100, 100, 72, 72);
    CDC rec;
    rec.Attach(qr::gdi::CreateRecordingDC(reference));
    // The recording changes both the clip and the text colour, so a replay has to apply them on
    // the target and could leave either behind.
    rec.IntersectClipRect(0, 0, 10, 10);
    rec.SetTextColor(RGB(255, 0, 0));
    rec.TextOut(0, 0, CString("x"));
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(rec.m_hDC);
    CDC target;
    target.Attach(qr::gdi::CreateImageDC(100, 100, 72, 72));
    target.SetTextColor(RGB(0, 0, 255));
    qr::gdi::Replay(page, target);
    // The target was blue before the replay and must not keep the recording's red, nor its clip of
    // 10 by 10.
    EXPECT_EQ(target.GetTextColor(), RGB(0, 0, 255));
    CRect clip;
    target.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 100, 100));
    ::DeleteDC(rec.Detach());
    ::DeleteDC(target.Detach());
    ::DeleteDC(reference);
}

} // namespace

namespace {

TEST(Recording, StateChangesReachBothDevicesOfALayoutDc) {
    HDC printer = qr::test::MakePdfJob("/dev/null");
    CDC dc;
    dc.m_hAttribDC = printer;
    dc.m_hDC = qr::gdi::CreateRecordingDC(printer);
    // A saved state's number could differ between the two devices, so -1, the most recent state,
    // is the one value that fits both.
    const int saved = dc.SaveDC();
    EXPECT_EQ(saved, -1) << "two devices: only the last saved state names both";
    dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    dc.SetTextColor(RGB(10, 20, 30));
    dc.SetMapMode(MM_ANISOTROPIC);
    // The devices are asked directly, one after the other, because a getter of the CDC answers for
    // only one of them.
    for (HDC device : {dc.m_hDC, dc.m_hAttribDC}) {
        EXPECT_EQ(::GetTextAlign(device), TA_BASELINE | TA_RIGHT);
        EXPECT_EQ(::GetTextColor(device), RGB(10, 20, 30));
        EXPECT_EQ(::GetMapMode(device), MM_ANISOTROPIC);
    }
    EXPECT_TRUE(dc.RestoreDC(saved));
    for (HDC device : {dc.m_hDC, dc.m_hAttribDC}) {
        // 0 is the default alignment, left and top, so both devices went back to the state before
        // SaveDC.
        EXPECT_EQ(::GetTextAlign(device), 0u);
        EXPECT_EQ(::GetMapMode(device), MM_TEXT);
    }
    // A font deleted while selected leaves the devices drawing with a copy.
    {
        // The inner block destroys the font while it is still selected. The text drawn after it
        // must come out in the same bold face at height 50.
        CFont font;
        const LOGFONT lf = MakeLogFont(-50, "Arial", FW_BOLD);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
    }
    dc.TextOut(0, 100, CString("still bold"));
    EXPECT_NE(qr::gdi::Dump(qr::gdi::CloseRecordedPage(dc.m_hDC)).find("Liberation Sans Bold 50"),
              std::string::npos);
    // Puts a stock font in place of the deleted one before the devices go.
    dc.SelectStockObject(SYSTEM_FONT);
    ::DeleteDC(dc.m_hDC);
    ::DeleteDC(printer);
    dc.m_hDC = dc.m_hAttribDC = nullptr;
}

} // namespace

namespace {

TEST(Recording, PreviewPagesAreRasterisedAtTheirOwnResolution) {
    qr::test::TempDir dir;
    HDC printer = qr::test::MakePdfJob("/dev/null"); // A4 at 600 dpi
    HDC dc = qr::gdi::CreateRecordingDC(printer);
    ::Rectangle(dc, 600, 600, 4361, 6416);
    // The rectangle leaves an inch on each side: 4961 - 600 = 4361 and 7016 - 600 = 6416.
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(dc);
    struct Case {
        double pixelsPerInch;
        unsigned width;
        unsigned height;
    };
    // Sizes are rounded up, so a part of a pixel at the edge is kept: 4961 * 50 / 600 is 413.4 and
    // gives 414, and 7016 * 96 / 600 is 1122.6 and gives 1123.
    for (const Case c : {Case{96, 794, 1123}, Case{50, 414, 585}}) {
        const std::string path = dir.file("preview.png");
        std::string error;
        ASSERT_TRUE(qr::gdi::RenderPageToPng(page, path, c.pixelsPerInch, error)) << error;
        const std::string png = qr::test::ReadFile(path);
        ASSERT_GT(png.size(), 24u);
        auto be32 = [&](size_t at) {
            // Each byte is made unsigned before the shift; as an int, a top byte of 128 or more
            // would be shifted into the sign bit.
            return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
                   static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
        };
        EXPECT_EQ(be32(16), c.width) << c.pixelsPerInch;
        EXPECT_EQ(be32(20), c.height) << c.pixelsPerInch;
    }
    std::string error;
    // An empty page has no size to make a picture of. It has to be refused before a file is
    // created, which the next check confirms.
    EXPECT_FALSE(
        qr::gdi::RenderPageToPng(qr::gdi::RecordedPage(), dir.file("none.png"), 96, error));
    EXPECT_FALSE(qr::test::FileExists(dir.file("none.png")));
    ::DeleteDC(dc);
    ::DeleteDC(printer);
}

// The pixels of an image surface outside a rectangle that differ from colour.
int changedOutside(cairo_surface_t* surface, const RECT& inside, uint32_t colour) {
    // Cairo may still hold drawing back; the flush brings the pixels in memory up to date before
    // they are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by the stride in bytes, which may be more than four times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    int changed = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
            const bool in =
                x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
            // The top byte of a pixel is masked off, since it is unused in CAIRO_FORMAT_RGB24. The
            // right and bottom edges count as outside, as usual for a RECT.
            changed += !in && (row[x] & 0xffffff) != colour;
        }
    }
    return changed;
}

// A window's context: offset from its surface, clipped to its part of it;
// the replay draws from the offset, keeps within the clip (the scene clips
// and unclips on its own) and leaves the context as it found it.
TEST(Recording, ReplayOnAContextKeepsItsOriginClipAndState) {
    qr::test::TempDir dir;
    HDC reference = qr::gdi::CreateImageDC(600, 800, 72, 72);
    CDC recording;
    recording.Attach(qr::gdi::CreateRecordingDC(reference));
    DrawScene(recording);
    const qr::gdi::RecordedPage page = qr::gdi::CloseRecordedPage(recording.m_hDC);
    std::string error;
    ASSERT_TRUE(qr::gdi::RenderPageToPng(page, dir.file("page.png"), 72, error)) << error;
    // The page on its own, loaded back as pixels, is what the window's contents are compared with.
    cairo_surface_t* alone = cairo_image_surface_create_from_png(dir.file("page.png").c_str());
    ASSERT_EQ(cairo_surface_status(alone), CAIRO_STATUS_SUCCESS);
    // The 0.5 painted below is stored as 128 in each channel, hex 80.
    constexpr uint32_t kGrey = 0x808080;
    struct Case {
        RECT clip; // in the page's pixels
        bool wholePage;
    };
    for (const Case c : {Case{{0, 0, 600, 800}, true}, Case{{0, 0, 300, 200}, false}}) {
        // Larger than the page on all sides: with the page at 30, 40 there are 70 pixels left on
        // the right and 60 below, where stray drawing would show up against the grey.
        cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 700, 900);
        cairo_t* cr = cairo_create(window);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        // The order matters: grey goes over the whole surface first, then the origin moves, and
        // the clip is set in the moved coordinates. The white painted after that covers only the
        // clipped part.
        cairo_translate(cr, 30, 40);
        cairo_rectangle(cr, c.clip.left, c.clip.top, c.clip.right - c.clip.left,
                        c.clip.bottom - c.clip.top);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        ASSERT_TRUE(qr::gdi::ReplayOnContext(page, cr, 72));

        cairo_matrix_t matrix;
        // The offset must survive and the scale must be 1 again, whatever the replay set up for
        // itself.
        cairo_get_matrix(cr, &matrix);
        EXPECT_EQ(matrix.xx, 1.0);
        EXPECT_EQ(matrix.x0, 30.0);
        EXPECT_EQ(matrix.y0, 40.0);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Extents are given in the context's own coordinates, so the right edge is 600 for the
        // whole page, not 630. A clip left over from the scene would make them smaller.
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x2, c.clip.right);
        EXPECT_EQ(y2, c.clip.bottom);
        // Only the context goes; the surface has its own reference and can still be read.
        cairo_destroy(cr);
        // The clip moved by the origin into the surface's coordinates, because changedOutside
        // looks at raw pixels and knows nothing of the offset.
        const RECT onWindow{30 + c.clip.left, 40 + c.clip.top, 30 + c.clip.right,
                            40 + c.clip.bottom};
        EXPECT_EQ(changedOutside(window, onWindow, kGrey), 0) << c.clip.right;
        // Inside the clip the page's own pixels; under a narrower clip a few
        // edge pixels of text cut by it may differ.
        const auto* pagePixels = cairo_image_surface_get_data(alone);
        // Reading directly is fine here because changedOutside has flushed this surface and
        // nothing was drawn since.
        const auto* windowPixels = cairo_image_surface_get_data(window);
        int different = 0;
        for (int y = c.clip.top; y < c.clip.bottom; ++y) {
            const auto* want = reinterpret_cast<const uint32_t*>(
                pagePixels + y * cairo_image_surface_get_stride(alone));
            // The page's pixel x, y is found at x + 30, y + 40 in the window.
            const auto* got = reinterpret_cast<const uint32_t*>(
                windowPixels + (y + 40) * cairo_image_surface_get_stride(window));
            for (int x = c.clip.left; x < c.clip.right; ++x) {
                different += (want[x] & 0xffffff) != (got[x + 30] & 0xffffff);
            }
        }
        EXPECT_LE(different, c.wholePage ? 0 : 8) << c.clip.right;
        cairo_surface_destroy(window);
    }
    // An empty page is turned down even with no context to draw on, so the check on the page must
    // come before the context is touched.
    EXPECT_FALSE(qr::gdi::ReplayOnContext(qr::gdi::RecordedPage(), nullptr, 72));
    cairo_surface_destroy(alone);
    ::DeleteDC(recording.Detach());
    ::DeleteDC(reference);
}

} // namespace
