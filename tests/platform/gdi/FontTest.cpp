/*
 * Checks how a LOGFONT becomes a font face, which metrics and widths that face then gives, and how
 * the bytes of a text become characters. Face matching and decoding are tested by calling the font
 * engine directly. The measuring tests attach a PDF printer job that writes to /dev/null to a CDC,
 * select a font and compare the numbers the device returns. Each of them detaches the device
 * before deleting it, so the CDC no longer holds the handle.
 */
#include "platform/gdi/FontEngine.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qr::test::MakeLogFont;

// One request and the display name of the face it must resolve to. With an empty face name, the
// pitch and family bits choose the typeface.
struct FaceCase {
    const char* face;
    LONG weight;
    BYTE italic;
    BYTE pitchAndFamily;
    const char* expected;
};

TEST(Fonts, RequestsMapToTheLiberationFaces) {
    // For the nameless requests, FF_ROMAN gives Serif, FIXED_PITCH or FF_MODERN gives Mono, and
    // FF_SWISS or no bits at all give Sans. The weight need not be exactly bold: FW_SEMIBOLD (600)
    // already takes the bold face.
    const FaceCase cases[] = {
        {"Arial", FW_NORMAL, 0, 0, "Liberation Sans Regular"},
        {"MS Sans Serif", FW_BOLD, 0, 0, "Liberation Sans Bold"},
        {"helvetica", FW_NORMAL, 1, 0, "Liberation Sans Italic"},
        {"", FW_NORMAL, 0, FF_SWISS, "Liberation Sans Regular"},
        {"", FW_BOLD, 1, 0, "Liberation Sans Bold Italic"},
        {"Courier New", FW_NORMAL, 0, 0, "Liberation Mono Regular"},
        {"", FW_NORMAL, 0, FIXED_PITCH, "Liberation Mono Regular"},
        {"", FW_BOLD, 0, FF_MODERN, "Liberation Mono Bold"},
        {"Times New Roman", FW_NORMAL, 0, 0, "Liberation Serif Regular"},
        {"", FW_NORMAL, 1, FF_ROMAN, "Liberation Serif Italic"},
        {"", FW_SEMIBOLD, 0, 0, "Liberation Sans Bold"},
    };
    for (const FaceCase& c : cases) {
        std::string error;
        const LOGFONT lf = MakeLogFont(-40, c.face, c.weight, c.italic, c.pitchAndFamily);
        const qr::gdi::FontFace* face = qr::gdi::ResolveFontFace(lf, error);
        ASSERT_NE(face, nullptr) << c.face << ": " << error;
        EXPECT_EQ(face->DisplayName(), c.expected) << "face \"" << c.face << "\"";
    }
}

TEST(Fonts, MissingFaceFailsClearlyInsteadOfFallingBack) {
    const LOGFONT lf = MakeLogFont(-40, "Quux Imaginary Sans");
    // Cleared so that the code read below can only come from this call.
    SetLastError(0);
    EXPECT_EQ(CreateFontIndirect(&lf), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FONT_NOT_FOUND);
    EXPECT_NE(qr::gdi::LastDeviceErrorMessage().find("Quux Imaginary Sans"), std::string::npos);

    CFont font;
    // The same failure through the CFont wrapper: it returns false and leaves the object without a
    // handle.
    EXPECT_FALSE(font.CreatePointFont(100, "Quux Imaginary Sans"));
    EXPECT_EQ(font.m_hObject, nullptr);
}

TEST(Fonts, MetricsFollowTheRequestedHeight) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(qr::test::MakePdfJob("/dev/null")));
    struct Case {
        int height;
        int em; // the character height the font must get
    };
    // Negative: character height; positive: cell height (ascent + descent).
    for (const Case c : {Case{-100, 100}, Case{-37, 37}, Case{112, 100}}) {
        CFont font;
        const LOGFONT lf = MakeLogFont(c.height, "Arial");
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* old = dc.SelectObject(&font);
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        // Height less internal leading is the em. For the cell height of 112, one em takes (1854 +
        // 434) / 2048 = 1.117 of it, so 112 / 1.117 = 100.3, an em of 100.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.em) << c.height;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmAscent, 3 * tm.tmDescent);
        EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        // Widths add up exactly: what is measured in pieces is drawn whole.
        const CSize whole = dc.GetTextExtent("Calibration 12.5%");
        EXPECT_EQ(whole.cx, dc.GetTextExtent("Calibration").cx + dc.GetTextExtent(" 12.5%").cx);
        EXPECT_EQ(whole.cy, tm.tmHeight);
        // The font dies at the end of this pass, so it must not stay selected in a device that the
        // next pass uses again.
        dc.SelectObject(old);
    }
    // Arial at 100 pixels: Liberation Sans' Windows metrics (1854 + 434 of 2048).
    CFont font;
    const LOGFONT lf = MakeLogFont(-100, "Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // 1854 * 100 / 2048 = 90.5 rounds to 91, and 434 * 100 / 2048 = 21.2 rounds to 21. Together
    // they make the 112 requested as a cell height above.
    EXPECT_EQ(tm.tmAscent, 91);
    EXPECT_EQ(tm.tmDescent, 21);
    EXPECT_EQ(dc.GetTextExtent("i").cx, 22); // 455 / 2048 of the em
    ::DeleteDC(dc.Detach());
}

TEST(Fonts, MonospaceHasEqualAdvances) {
    CDC dc;
    dc.Attach(qr::test::MakePdfJob("/dev/null"));
    CFont font;
    // No face name is given, so the pitch and family alone must lead to the monospaced face.
    ASSERT_TRUE(font.CreateFont(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                FIXED_PITCH | FF_MODERN, nullptr));
    dc.SelectObject(&font);
    EXPECT_EQ(dc.GetTextExtent("iiii").cx, dc.GetTextExtent("WWWW").cx);
    // Takes the font out of the device before the device is deleted and the font destroyed.
    dc.SelectStockObject(SYSTEM_FONT);
    ::DeleteDC(dc.Detach());
}

TEST(Fonts, TextDecodesAsUtf8OrWindows1252) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> codePoints;
    };
    // The choice is made for a text as a whole. A lone B5 cannot start a UTF-8 character and a
    // trailing C2 lacks its second byte, so those texts are read byte by byte.
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"\xB5g/L", {0xB5, 'g', '/', 'L'}},     // single-byte micro sign
        {"\xC2\xB5g/L", {0xB5, 'g', '/', 'L'}}, // UTF-8 micro sign
        {"\x80 5", {0x20AC, ' ', '5'}},         // Windows-1252 euro
        {"r\xC2", {'r', 0xC2}},                 // broken UTF-8 reads as single bytes
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out;
        qr::gdi::DecodeText(c.text, out);
        EXPECT_EQ(out, c.codePoints) << c.text;
    }
    // The count passed in is in characters and the answer in bytes: the micro sign takes two bytes
    // in UTF-8 and one in Windows-1252.
    EXPECT_EQ(qr::gdi::PrefixBytes("\xC2\xB5g", 1), 2u);
    EXPECT_EQ(qr::gdi::PrefixBytes("\xB5g", 1), 1u);
}

// One pass gives the width of every prefix: each equals the prefix measured
// alone, offsets inside a character of several bytes are marked, and text
// that is not UTF-8 is one character a byte.
TEST(Fonts, PrefixWidthsAreTheExtentsOfEveryPrefix) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(qr::test::MakePdfJob("/dev/null", 300)));
    CFont font;
    const LOGFONT lf = MakeLogFont(-40, "Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    struct Case {
        std::string text;
        std::vector<size_t> inside; // offsets within a character
    };
    // In the last text, CE B1 fills offsets 2 and 3, and E2 80 A6 fills 8 to 10. The first byte of
    // each is a boundary, which leaves 3, 9 and 10 inside.
    const Case cases[] = {
        {"", {}},
        {"Carbamazepine-10,11-epoxide", {}},
        {"\xB5g/L \x80", {}},                       // Windows-1252
        {"17\xCE\xB1-OH \xE2\x80\xA6", {3, 9, 10}}, // UTF-8
    };
    for (const Case& c : cases) {
        std::vector<int> widths;
        ASSERT_TRUE(qr::gdi::TextPrefixWidths(dc.m_hAttribDC, c.text, widths));
        // Entry i is the width of the first i bytes, so there is one more entry than bytes, and an
        // empty text still has its single entry.
        ASSERT_EQ(widths.size(), c.text.size() + 1) << c.text;
        std::vector<size_t> inside;
        for (size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] == qr::gdi::kInsideCharacter) {
                inside.push_back(i);
                continue;
            }
            EXPECT_EQ(widths[i], dc.GetTextExtent(c.text.data(), static_cast<int>(i)).cx)
                << c.text << " up to " << i;
        }
        EXPECT_EQ(inside, c.inside) << c.text;
    }
    // Broken UTF-8 reads as single bytes, though its first three bytes alone
    // would read as UTF-8.
    const std::string broken = "r\xC2\xB5\xC2";
    std::vector<int> widths;
    ASSERT_TRUE(qr::gdi::TextPrefixWidths(dc.m_hAttribDC, broken, widths));
    ASSERT_EQ(widths.size(), 5u);
    for (size_t i = 0; i < broken.size(); ++i) {
        // Compares the step each byte adds, not whole prefixes: measured alone, the prefix ending
        // after B5 would decode C2 B5 as one character and give another width.
        EXPECT_EQ(widths[i + 1] - widths[i], dc.GetTextExtent(broken.substr(i, 1).c_str()).cx);
    }
    dc.SelectObject(old);
    ::DeleteDC(dc.Detach());

    SetLastError(0);
    EXPECT_FALSE(qr::gdi::TextPrefixWidths(nullptr, "ab", widths));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Even on failure the vector is resized to the text's length plus one and zeroed, replacing
    // the five widths left from the call before.
    EXPECT_EQ(widths, (std::vector<int>{0, 0, 0}));
}

} // namespace
