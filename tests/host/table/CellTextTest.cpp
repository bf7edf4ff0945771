/*
 * Checks how cell text is wrapped into lines or cut with an ellipsis to a given width, and how
 * wide its widest word is, using real font metrics from a device context. The tables of cases pass
 * through one page helper, which selects the font, calls the fitting function and compares every
 * returned line. Their expected lines depend on that font's character widths, so another font,
 * size or mapping mode changes them. A sweep over many widths checks only that no character is
 * split, and the widest-word test measures its own expectations.
 */
#include "host/table/CellText.h"

#include "tests/host/table/TableTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qr::test::TablePage;

// One call and the lines it must return, in order. The width is in the logical units of the page's
// device context, and may be zero or negative.
struct FitCase {
    const char* text;
    int width;
    bool multiLine;
    int maxLines;
    std::vector<std::string> lines;
};

// Names the failing case in ExpectFits. The text is written raw, so its line breaks show up as
// real ones in the message.
std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << '"' << c.text << "\" in " << c.width << (c.multiLine ? " wrapped to " : " cut, ")
               << c.maxLines << " lines";
}

// The cells' font (8-point Arial) on a 96 dpi page; with scaled, a device
// unit is then 1000 / 373 logical units.
class CellPage {
public:
    // The font is created before the mapping changes, because CreatePointFont converts its size
    // (80 tenths of a point) to logical units through the context's current mapping. Created
    // afterwards, it would be about 2.7 times as large in logical units, and the expected lines
    // would no longer hold.
    explicit CellPage(bool scaled = false) {
        EXPECT_TRUE(m_font.CreatePointFont(80, "Arial", &m_page.dc()));
        if (scaled) {
            // The mode has to come first: GDI ignores window and viewport extents in the modes
            // with fixed scales.
            m_page.dc().SetMapMode(MM_ANISOTROPIC);
            m_page.dc().SetWindowExt(1000, 1000);
            m_page.dc().SetViewportExt(373, 373);
        }
        m_old = m_page.dc().SelectObject(&m_font);
    }
    // Runs before the members are destroyed, so the font is no longer selected when it is deleted.
    ~CellPage() { m_page.dc().SelectObject(m_old); }
    CellPage(const CellPage&) = delete;
    CellPage& operator=(const CellPage&) = delete;

    CDC& dc() { return m_page.dc(); }

    // A mismatch doesn't stop the loop, so one run reports each failing case.
    void ExpectFits(const std::vector<FitCase>& cases) {
        for (const FitCase& c : cases) {
            EXPECT_EQ(qr::table::FitCellText(dc(), c.text, c.width, c.multiLine, c.maxLines),
                      c.lines)
                << c;
        }
    }

private:
    // Declared before the font, so the page's context exists when the font is created and outlives
    // it.
    TablePage m_page{400, 400};
    CFont m_font;
    CFont* m_old = nullptr;
};

// Checks lead bytes and the continuation bytes they call for, which catches both halves of a split
// character: CE alone asks for two bytes and finds one, while B1 alone matches no lead pattern.
// Overlong forms are not rejected, and empty text passes.
bool isWholeUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // Where char is signed, a byte such as CE would be negative and pass for ASCII without the
        // cast.
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
        // Must precede the inner loop, which reads n - 1 bytes further on.
        if (n == 0 || i + n > text.size()) {
            return false;
        }
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

// Where lines break and where an ellipsis cuts, for blanks, line breaks,
// words wider than the cell, the line limit, empty text and cells too
// narrow for one character.
TEST(CellText, WrapsAtBlanksAndBreaksAndCutsAtTheLineLimit) {
    // Wrapped rows drop blanks at line ends and collapse runs of them. CR LF is one break, but CR
    // CR and LF CR are two. Even at width 0 or below, a line takes one character. The last
    // permitted line is filled from the remaining text, so it may end inside a word, as in "eight
    // nin...".
    CellPage page;
    // A limit of 1 or 0 acts like the unwrapped mode: double blanks stay, and each break character
    // becomes a blank, so CR LF gives two. Blanks before an ellipsis are dropped, and a cell too
    // narrow for it gets fewer dots or none. Literals split after a hex escape keep a following
    // "e" from being read as another hex digit.
    page.ExpectFits({
        {"", 50, true, 6, {""}},
        {"Carbamazepine-10,11-epoxide", 60, true, 6, {"Carbamaze", "pine-10,11-", "epoxide"}},
        {"one two three four five six seven eight nine ten",
         50,
         true,
         3,
         {"one two", "three four", "five six..."}},
        {"one two three four five six seven eight nine ten",
         50,
         true,
         4,
         {"one two", "three four", "five six", "seven..."}},
        {"one two three four five six seven eight nine ten",
         50,
         true,
         5,
         {"one two", "three four", "five six", "seven", "eight nin..."}},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWW", 20, true, 6, {"WW", "WW", "WW", "WW", "WW", "W..."}},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWW",
         20,
         true,
         20,
         {"WW", "WW", "WW", "WW", "WW", "WW", "WW", "WW", "WW", "WW", "WW", "WW", "WW"}},
        {"short WWWWWWWWWWWWWWWWWWWWWWWW tail",
         40,
         true,
         6,
         {"short", "WWWW", "WWWW", "WWWW", "WWWW", "WWW..."}},
        {"iiiiiiiiiiiiiiii WWW", 12, true, 4, {"iiiiii", "iiiiii", "iiii", "..."}},
        {"line one\nline two\r\nline three", 200, true, 6, {"line one", "line two", "line three"}},
        {"  leading,  doubled   and trailing blanks  ",
         70,
         true,
         6,
         {"leading,", "doubled and", "trailing blanks"}},
        {"Sample  0001.raw", 1000, true, 6, {"Sample 0001.raw"}},
        {"tab\tseparated\t\twords", 60, true, 6, {"tab", "separated", "words"}},
        {"\n\nx\n", 50, true, 6, {"", "", "x", ""}},
        {"a\r\rb\r\n\r\nc\n\rd", 50, true, 9, {"a", "", "b", "", "c", "", "d"}},
        {"x\n\n\n\n", 50, true, 2, {"x", "..."}},
        {"a b c d e f g h i j k l m n o p", 20, true, 2, {"a b", "c..."}},
        {"abc", 1, true, 6, {"a", "b", "c"}},
        {"abc def", 0, true, 6, {"a", "b", "c", "d", "e", "f"}},
        {"ab cd", 5, true, 6, {"a", "b", "c", "d"}},
        {"Wi", 8, true, 6, {"W", "i"}},
        {"a b", -5, true, 6, {"a", "b"}},
        {"first  second", 1000, true, 1, {"first  second"}},
        {"first\nsecond", 1000, true, 0, {"first second"}},
        {"Carbamazepine-10,11-epoxide", 60, false, 1, {"Carbamaz..."}},
        {"abc      defghijklmnop", 40, false, 1, {"abc..."}},
        {"two\nlines\r\nand\ttab", 1000, false, 1, {"two lines  and tab"}},
        {"abcdef", 9, false, 1, {"..."}},
        {"abcdef", 5, false, 1, {"."}},
        {"x", 2, false, 1, {""}},
        {"abc", 0, false, 6, {""}},
        {"", 0, false, 1, {""}},
        {"Caf\xE9 cr\xE8me br\xFBl\xE9"
         "e",
         40,
         true,
         6,
         {"Caf\xE9", "cr\xE8me",
          "br\xFBl\xE9"
          "e"}},
        {"17\xCE\xB1-Ethinylestradiol", 40, true, 6, {"17\xCE\xB1-Ethi", "nylestra", "diol"}},
        {"\xC2\xB5g/L \xC2\xB5g/L", 20, true, 6, {"\xC2\xB5g/", "L", "\xC2\xB5g/", "L"}},
        {"\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6",
         15,
         true,
         6,
         {"\xE2\x80\xA6", "\xE2\x80\xA6", "\xE2\x80\xA6", "\xE2\x80\xA6"}},
        {"\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6",
         30,
         false,
         1,
         {"\xCE\xB1\xCE\xB2\xCE\xB3..."}},
    });
}

// A line measures as its own text does: rounded to logical units once, not
// as a difference of rounded widths.
TEST(CellText, ScaledLogicalUnitsMeasureEachLineAlone) {
    CellPage page(true);
    // One device unit is 2.68 logical units and rounds to 3, two are 5.36 and round to 5.
    // Subtracting those gives 2 for the second unit, though alone it measures 3, enough to move a
    // break.
    page.ExpectFits({
        {"aa-atWiWWl-aelmm-e", 37, true, 3, {"aa-atWi", "WWl-a", "elmm-e"}},
        {"mim-iil- aal laaet", 10, true, 6, {"m", "i", "m", "-ii", "l-", "..."}},
        {"ii ii ii ii ii ii ii ii ii ii ii ii", 25, true, 3, {"ii ii ii", "ii ii ii", "ii ii..."}},
        {"Carbamazepine-10,11-epoxide", 150, false, 1, {"Carbamazepine-10,11-epoxide"}},
    });
}

// UTF-8 text breaks and cuts between its characters, never inside one
// (half a character prints as other characters), and a line takes as many
// whole characters as fit.
TEST(CellText, CharactersOfSeveralBytesAreNeverSplit) {
    CellPage page;
    page.ExpectFits({
        {"W\xE2\x84\xA2\xD0\xA8", 20, true, 3, {"W", "\xE2\x84\xA2", "\xD0\xA8"}},
        {"17\xCE\xB1-Ethinylestradiol", 9, true, 3, {"1", "7", "..."}},
        {"\xCE\xB1\xC3\xA9\xCE\xB1W\xE2\x80\xA6",
         7,
         true,
         5,
         {"\xCE\xB1", "\xC3\xA9", "\xCE\xB1", "W", "\xE2\x80\xA6"}},
        {"\xCE\xB1\xC3\xA9\xCE\xB1\xE2\x84\xA2",
         12,
         true,
         5,
         {"\xCE\xB1\xC3\xA9", "\xCE\xB1", "\xE2\x84\xA2"}},
        {"\xC3\xA9W\xC3\xA9", 15, false, 1, {"\xC3\xA9..."}},
        {"\xD0\xA8\xE2\x84\xA2\xE2\x80\xA6\xE2\x80\xA6\xC2\xB5\xE2\x80\xA6",
         27,
         false,
         1,
         {"\xD0\xA8..."}},
    });
    const char* texts[] = {
        "\xCE\xB1-\xCE\xB2 \xC2\xB5g/L \xE2\x80\xA6 \xD0\xA8\xE2\x84\xA2\xC3\xA9\xC3\xA9\xC3\xA9",
        "17\xCE\xB1-Ethinylestradiol-3-\xCE\xB2-D-glucuronide \xE2\x80\x94 \xC2\xB1 5 %",
    };
    for (const char* text : texts) {
        // Stepping through each width moves the cut across the text, so it meets characters of
        // one, two and three bytes. Exact lines aren't compared here.
        for (int width = 0; width <= 80; ++width) {
            for (const bool multiLine : {false, true}) {
                for (const std::string& line :
                     qr::table::FitCellText(page.dc(), text, width, multiLine, 6)) {
                    EXPECT_TRUE(isWholeUtf8(line)) << text << " in " << width << ": " << line;
                }
            }
        }
    }
}

} // namespace

TEST(CellText, TheWidestWordIsMeasuredBetweenBlanksTabsAndLineBreaks) {
    CellPage page(false);
    // Measures with the same context and font as the tested call, so no widths are written into
    // the cases.
    const auto width = [&](const char* text) {
        return page.dc().GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
    };
    // A hyphen doesn't end a word, as the last case shows.
    const struct {
        const char* text;
        const char* widest;
    } cases[] = {{"", ""},
                 {"   ", ""},
                 {"Alphazine", "Alphazine"},
                 {"a WWW ii", "WWW"},
                 {"  x\tyy\r\nMMMM ", "MMMM"},
                 {"11-nor-9-carboxy acid", "11-nor-9-carboxy"}};
    for (const auto& c : cases) {
        // An empty expected word stands for text without words, whose width must be 0.
        EXPECT_EQ(qr::table::WidestWordWidth(page.dc(), c.text), *c.widest ? width(c.widest) : 0)
            << '"' << c.text << '"';
    }
}
