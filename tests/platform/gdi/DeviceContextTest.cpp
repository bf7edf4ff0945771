// Text placement, layout, mapping and state of device contexts, read from
// the device-unit commands a recording device stores.
#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using qr::test::MakeLogFont;

// A 600 dpi printer as reference, with a recording CDC drawing "on" it.
class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The job's output is thrown away. The printer is there to supply the resolution and page
        // size that the recording context measures with.
        m_printer = qr::test::MakePdfJob("/dev/null");
        m_dc.Attach(qr::gdi::CreateRecordingDC(m_printer));
        // A negative height asks for the character height without internal leading. In this font a
        // line is 112 units high, 91 above the baseline and 21 below, and those numbers return
        // throughout the expectations.
        const LOGFONT lf = MakeLogFont(-100, "Arial");
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        m_dc.SelectObject(&m_font);
        // The default mode is opaque, which would add a background fill to each text.
        m_dc.SetBkMode(TRANSPARENT);
    }
    void TearDown() override {
        // The font must leave the context before m_font is destroyed, since GDI does not delete a
        // selected object. The recording context then goes before the printer it refers to.
        m_dc.SelectStockObject(SYSTEM_FONT);
        ::DeleteDC(m_dc.Detach());
        ::DeleteDC(m_printer);
    }
    // The recorded commands whose dump line starts with prefix.
    std::vector<std::string> Commands(const std::string& prefix) {
        std::vector<std::string> out;
        // Closing the page hands over what was recorded so far and starts afresh. Loops therefore
        // see just the commands of their own pass, and a second call without new drawing returns
        // nothing, so fetch one prefix per drawing.
        std::istringstream lines(qr::gdi::Dump(qr::gdi::CloseRecordedPage(m_dc.m_hDC)));
        for (std::string line; std::getline(lines, line);) {
            // Searching backwards from position 0 can match only at the start of the line, so
            // "Poly" finds both Polygon and Polyline.
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    // Builds the dump line for black text in the one font the fixture selects. The coordinates are
    // device units, and y is the baseline whatever the alignment was.
    std::string TextAt(int x, int baseline, const std::string& text) {
        return "Text font=0 x=" + std::to_string(x) + " baseline=" + std::to_string(baseline) +
               " color=#000000 text=\"" + text + "\"";
    }
    // Measured on the same context that draws, so expected positions need no fixed character
    // widths.
    int Width(const char* text) { return m_dc.GetTextExtent(text).cx; }

    HDC m_printer = nullptr;
    CDC m_dc;
    CFont m_font;
};

TEST_F(RecordingFixture, TextAlignmentPlacesTheTextBox) {
    const int w = Width("Peak");
    struct Case {
        UINT align;
        int x;
        int baseline;
    };
    // The reference point is (1000, 500). Top alignment puts the baseline 91 below it and bottom
    // alignment 21 above it, while right and centre move the start left by the whole or half the
    // width.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 1000, 500 + 91},
        {TA_RIGHT | TA_BASELINE, 1000 - w, 500},
        {TA_CENTER | TA_BOTTOM, 1000 - w / 2, 500 - 21},
    };
    for (const Case& c : cases) {
        m_dc.SetTextAlign(c.align);
        m_dc.TextOut(1000, 500, CString("Peak"));
        EXPECT_EQ(Commands("Text"), std::vector<std::string>{TextAt(c.x, c.baseline, "Peak")})
            << "alignment " << c.align;
    }
}

TEST_F(RecordingFixture, UpdateCurrentPositionChainsTextOut) {
    m_dc.SetTextAlign(TA_UPDATECP | TA_BASELINE);
    m_dc.MoveTo(200, 300);
    // With TA_UPDATECP the coordinates passed here are ignored. Text starts at the current
    // position, and each call moves that position on by the width drawn.
    m_dc.TextOut(0, 0, CString("Area"));
    m_dc.TextOut(0, 0, CString(" 12"));
    EXPECT_EQ(Commands("Text"),
              (std::vector<std::string>{TextAt(200, 300, "Area"),
                                        TextAt(200 + Width("Area"), 300, " 12")}));
    EXPECT_EQ(m_dc.GetCurrentPosition().x, 200 + Width("Area") + Width(" 12"));
}

TEST_F(RecordingFixture, TabbedTextGoesToTheTabStops) {
    m_dc.SetTextAlign(TA_BASELINE);
    const int stops[] = {400, 900};
    // The last argument is the origin of the tab stops, so the stops at 400 and 900 land on 500
    // and 1000. The extent is counted from the starting x, which gives 900 plus the last word.
    const CSize extent = m_dc.TabbedTextOut(100, 700, CString("Dataset:\tfile\tx"), 2, stops, 100);
    EXPECT_EQ(Commands("Text"),
              (std::vector<std::string>{TextAt(100, 700, "Dataset:"), TextAt(500, 700, "file"),
                                        TextAt(1000, 700, "x")}));
    EXPECT_EQ(extent.cx, 900 + Width("x"));
    EXPECT_EQ(extent.cy, 112);
    // One stop means a stop every so many units; the measured extent agrees.
    const int every[] = {300};
    EXPECT_EQ(m_dc.GetTabbedTextExtent(CString("a\tb\tc"), 1, every).cx, 600 + Width("c"));
    // The plain function packs the width into the low word and the height into the high word. The
    // 7 counts the tab as a character.
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(m_dc.m_hAttribDC, "\tReason", 7, 1, every)),
              300 + Width("Reason"));
}

TEST_F(RecordingFixture, OpaqueTextFillsItsBoxWithTheBackground) {
    m_dc.SetBkMode(OPAQUE);
    m_dc.SetBkColor(RGB(255, 255, 0));
    m_dc.TextOut(10, 20, CString("QC"));
    const int w = Width("QC");
    // The box is one line high, 20 + 112 = 132. The dump prints the colour value as stored, with
    // red in the lowest byte, so yellow appears as 00ffff.
    EXPECT_EQ(Commands("FillRect"),
              std::vector<std::string>{"FillRect left=10 top=20 right=" + std::to_string(10 + w) +
                                       " bottom=132 color=#00ffff"});
}

// One DrawText call with the lines it should produce. The height is what the call returns, 112 for
// each line.
struct DrawCase {
    const char* text;
    CRect rect;
    UINT format;
    std::vector<std::string> lines; // the text of each drawn line
    int height;
};

TEST_F(RecordingFixture, DrawTextLaysLinesOut) {
    // The spare 5 units let "one two" fit but not a third word. In the last case a height of 230
    // holds two lines, 224, but not a third at 336, so the second line ends in an ellipsis.
    const DrawCase cases[] = {
        {"Sample 1", CRect(0, 0, 2000, 400), DT_SINGLELINE, {"Sample 1"}, 112},
        {"one two three",
         CRect(0, 0, Width("one two") + 5, 1000),
         DT_WORDBREAK,
         {"one two", "three"},
         224},
        {"a\r\nb\nc", CRect(0, 0, 500, 1000), DT_LEFT, {"a", "b", "c"}, 336},
        {"&Print && go", CRect(0, 0, 2000, 200), DT_SINGLELINE, {"Print & go"}, 112},
        {"&Print", CRect(0, 0, 2000, 200), DT_SINGLELINE | DT_NOPREFIX, {"&Print"}, 112},
        {"Concentration",
         CRect(0, 0, Width("Conc..."), 200),
         DT_SINGLELINE | DT_END_ELLIPSIS,
         {"Conc..."},
         112},
        {"alpha beta gamma delta",
         CRect(0, 0, Width("alpha beta") + 5, 230),
         DT_WORDBREAK | DT_END_ELLIPSIS,
         {"alpha beta", "gamma..."},
         224},
    };
    for (const DrawCase& c : cases) {
        // DrawText may write to the rectangle, and the table is constant, so it gets a copy.
        CRect rect = c.rect;
        EXPECT_EQ(m_dc.DrawText(CString(c.text), &rect, c.format), c.height) << c.text;
        std::vector<std::string> drawn;
        for (const std::string& line : Commands("Text")) {
            // Skips the six characters of text=" and drops the closing quote, which makes seven
            // fewer than the rest of the line.
            drawn.push_back(
                line.substr(line.find("text=\"") + 6, line.size() - line.find("text=\"") - 7));
        }
        EXPECT_EQ(drawn, c.lines) << c.text;
    }
}

TEST_F(RecordingFixture, DrawTextAlignsAndMeasures) {
    const int w = Width("Total");
    struct Case {
        UINT format;
        int x;
        int baseline;
    };
    // The rectangle is 1000 wide and 400 high. Vertical centring puts the line's top at 200 + 144,
    // so the baseline is at 435. Bottom alignment gives 600 - 112 + 91 = 579.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT, 100, 200 + 91},
        {DT_SINGLELINE | DT_RIGHT, 1100 - w, 200 + 91},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 100 + (1000 - w) / 2, 200 + (400 - 112) / 2 + 91},
        {DT_SINGLELINE | DT_BOTTOM, 100, 600 - 112 + 91},
    };
    for (const Case& c : cases) {
        CRect rect(100, 200, 1100, 600);
        m_dc.DrawText(CString("Total"), &rect, c.format | DT_NOCLIP);
        EXPECT_EQ(Commands("Text"), std::vector<std::string>{TextAt(c.x, c.baseline, "Total")})
            << c.format;
    }
    // The rectangle starts with no height. DT_CALCRECT keeps its top left corner and pulls the
    // right and bottom edges to the text, here 200 + 112 = 312.
    CRect calc(100, 200, 5000, 200);
    EXPECT_EQ(m_dc.DrawText(CString("Total"), &calc, DT_SINGLELINE | DT_CALCRECT), 112);
    EXPECT_EQ(calc, CRect(100, 200, 100 + w, 312));
    EXPECT_TRUE(Commands("Text").empty()) << "DT_CALCRECT draws nothing";
}

TEST_F(RecordingFixture, ClipsAreRecordedAndExtTextOutRestoresTheClip) {
    CRect box(0, 0, 300, 300);
    m_dc.ExtTextOut(10, 10, ETO_CLIPPED, &box, CString("x"), nullptr);
    // This second text is not clipped, so the clip set for the first one has to be switched off
    // again in the recording.
    m_dc.TextOut(10, 10, CString("y"));
    EXPECT_EQ(Commands("SetClip"),
              (std::vector<std::string>{"SetClip active=1 left=0 top=0 right=300 bottom=300",
                                        "SetClip active=0 left=0 top=0 right=0 bottom=0"}));
    m_dc.IntersectClipRect(100, 100, 400, 400);
    // Successive clips intersect: the larger left and top, 200 and 100, and the smaller right and
    // bottom, 400 and 300.
    m_dc.IntersectClipRect(200, 50, 500, 300);
    CRect clip;
    EXPECT_EQ(m_dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(clip, CRect(200, 100, 400, 300));
    // A null region removes the clip, and the clip box falls back to the whole page.
    m_dc.SelectClipRgn(nullptr);
    EXPECT_EQ(m_dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(clip, CRect(0, 0, 4961, 7016));
}

TEST_F(RecordingFixture, ShapesUseThePenAndBrushInDeviceUnits) {
    CPen pen(PS_DASH, 3, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    CPen* oldPen = m_dc.SelectObject(&pen);
    CBrush* oldBrush = m_dc.SelectObject(&brush);
    // The mode comes first because the extents can be changed only in the isotropic and
    // anisotropic modes.
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowExt(1000, 1000);
    // Units now scale by 2 across and 3 down, so the point (100, 100) becomes (200, 300) and the
    // pen width 3 becomes 6. The rectangle's right and bottom edges are exclusive, which turns 40
    // and 60 into 39 and 59.
    m_dc.SetViewportExt(2000, 3000);
    m_dc.Rectangle(10, 10, 20, 20);
    const POINT line[] = {{0, 0}, {100, 100}};
    m_dc.Polyline(line, 2);
    m_dc.SelectStockObject(NULL_PEN);
    m_dc.Polyline(line, 2); // a null pen draws nothing
    m_dc.SetMapMode(MM_TEXT);
    // The old pen and brush go back before the local ones are destroyed, because the fixture's
    // context outlives them.
    m_dc.SelectObject(oldPen);
    m_dc.SelectObject(oldBrush);
    EXPECT_EQ(Commands("Poly"),
              (std::vector<std::string>{
                  "Polygon penStyle=1 penWidth=6 penColor=#0000ff brushNull=0 brushColor=#ff0000 "
                  "points=4: 20,30 39,30 39,59 20,59",
                  "Polyline penStyle=1 penWidth=6 penColor=#0000ff points=2: 0,0 200,300"}));
}

// A point maps as device = (logical - windowOrg) * viewport / window on each axis. The extents
// matter only in the isotropic and anisotropic rows, as the test does not apply them in other
// modes.
struct MapCase {
    int mode;
    SIZE window;
    SIZE viewport;
    POINT windowOrg;
    POINT logical;
    POINT device;
};

TEST(Mapping, LogicalAndDevicePointsConvertBothWays) {
    HDC printer = qr::test::MakePdfJob("/dev/null"); // 600 dpi A4: 4961 x 7016
    CDC dc;
    dc.Attach(printer);
    EXPECT_EQ(dc.GetWindowExt(), CSize(4961, 7016)) << "a printer's window extent is its page";
    EXPECT_EQ(dc.GetViewportExt(), CSize(4961, 7016));
    // In the isotropic row the axes ask for factors 4 and 2, and the smaller one serves both, so
    // 10 becomes 20. In MM_HIMETRIC, 2540 units are one inch or 600 dots, and y points upwards, so
    // -5080 becomes +1200.
    const MapCase cases[] = {
        {MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {120, 340}, {120, 340}},
        {MM_TEXT, {1, 1}, {1, 1}, {100, 40}, {120, 340}, {20, 300}},
        {MM_ANISOTROPIC, {1000, 1000}, {500, 2000}, {0, 0}, {100, 100}, {50, 200}},
        {MM_ANISOTROPIC, {96, 96}, {600, 600}, {0, 0}, {96, -48}, {600, -300}},
        {MM_ISOTROPIC, {100, 100}, {400, 200}, {0, 0}, {10, 10}, {20, 20}},
        {MM_HIMETRIC, {1, 1}, {1, 1}, {0, 0}, {2540, -5080}, {600, 1200}},
    };
    for (const MapCase& c : cases) {
        dc.SetMapMode(c.mode);
        if (c.mode == MM_ANISOTROPIC || c.mode == MM_ISOTROPIC) {
            // The window extent goes first, since in MM_ISOTROPIC the viewport extent is fitted to
            // the window's proportions.
            dc.SetWindowExt(c.window);
            dc.SetViewportExt(c.viewport);
        }
        dc.SetWindowOrg(c.windowOrg);
        POINT p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(CPoint(p), CPoint(c.device)) << "mode " << c.mode;
        // Converts the same point back in place, so the loop also shows that the two directions
        // undo each other.
        dc.DPtoLP(&p);
        EXPECT_EQ(CPoint(p), CPoint(c.logical)) << "mode " << c.mode;
        // The origin and the mode stay in the context after a pass, so both are reset for the next
        // case and for the size conversions below.
        dc.SetWindowOrg(0, 0);
        dc.SetMapMode(MM_TEXT);
    }
    SIZE himetric{2540, 1270};
    dc.HIMETRICtoDP(&himetric);
    EXPECT_EQ(CSize(himetric), CSize(600, 300));
    dc.DPtoHIMETRIC(&himetric);
    EXPECT_EQ(CSize(himetric), CSize(2540, 1270));
    ::DeleteDC(dc.Detach());
}

TEST(DeviceState, SaveAndRestoreBringBackEverything) {
    CDC dc;
    dc.Attach(qr::test::MakePdfJob("/dev/null"));
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetTextAlign(TA_BASELINE);
    // Saved states form a stack. This number names the lower state, to which the test later
    // returns directly.
    const int first = dc.SaveDC();
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.SaveDC();
    dc.SetTextAlign(TA_RIGHT);
    // -1 means the most recently saved state. It brings the alignment back but keeps the colour,
    // which was changed before that save.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextAlign(), TA_BASELINE);
    EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    CRect clip;
    dc.GetClipBox(&clip);
    // The clip was cut to 10 units after the first save, so the full page width shows that
    // clipping is part of the saved state.
    EXPECT_EQ(clip.Width(), 4961);
    EXPECT_FALSE(dc.RestoreDC(first)) << "a state can be restored once";
    ::DeleteDC(dc.Detach());
}

TEST(DeviceState, SelectObjectReturnsThePreviousObject) {
    CDC dc;
    dc.Attach(qr::test::MakePdfJob("/dev/null"));
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CPen blue(PS_SOLID, 2, RGB(0, 0, 255));
    CPen* original = dc.SelectObject(&red);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(dc.SelectObject(&blue), &red) << "the wrapper that owns the handle comes back";
    // Selecting the original pen again also releases the blue one before the local pens are
    // destroyed.
    EXPECT_EQ(dc.SelectObject(original), &blue);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // The width in millimetres agrees with the page in dots: 4961 / 600 * 25.4 is about 210.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 210);
    ::DeleteDC(dc.Detach());

    // A null window gives the context of the whole screen. It is borrowed, so it goes back through
    // ReleaseDC and not DeleteDC, and 1 reports success.
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(::GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(::ReleaseDC(nullptr, screen), 1);
}

} // namespace
