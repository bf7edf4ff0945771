// The item heading builder: how fields join and wrap, that no line is ", "
// alone or begins with it, and how a heading crossing the page bottom goes
// on on the next page.
#include "sections/ItemHeading.h"

#include "host/controls/CColumns.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/host/table/TableTestSupport.h"
#include "tests/support/PngPixels.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using qr::sections::HeadingLayout;
using qr::sections::ItemHeading;

namespace {

// It serves both as the top given to the layout and as the y at which a continued heading resumes,
// so lines after a break are expected at 40, 60 and 80.
constexpr int kTop = 40;

// A printed line, on the page it went to.
struct Printed {
    int page;
    int y;
    std::string text;
    bool operator==(const Printed&) const = default;
};

// Lives in the namespace of its type so that GoogleTest finds it by argument and prints a failed
// comparison as, say, page 2 y 40 "CCCC".
std::ostream& operator<<(std::ostream& out, const Printed& p) {
    return out << "page " << p.page << " y " << p.y << " \"" << p.text << '"';
}

// A 96 dpi page in a fixed-pitch font, so widths count characters; lines
// are drawn on it and logged with their page.
class HeadingPage : public qr::sections::HeadingPage {
public:
    HeadingPage() {
        // The size is in tenths of a point, so 100 asks for a 10 point font. EXPECT is used
        // because the fatal ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(m_font.CreatePointFont(100, "Courier New", &m_page.dc()));
        m_old = m_page.dc().SelectObject(&m_font);
    }
    // The old font goes back first: the members are destroyed after this body, m_font before
    // m_page, and a GDI font should not be deleted while a device context still has it selected.
    ~HeadingPage() override { m_page.dc().SelectObject(m_old); }
    HeadingPage(const HeadingPage&) = delete;
    HeadingPage& operator=(const HeadingPage&) = delete;

    // Logs the page current at the time of the call, so a line printed after a break carries the
    // new page number.
    void PrintHeadingLine(int y, const CString& text) override {
        m_page.dc().TextOut(0, y, text);
        printed.push_back({page, y, text.str()});
    }
    // The returned y is where the heading goes on. Each call adds one entry to breaksInBold, which
    // therefore holds page - 1 entries.
    int ContinueHeadingOnNextPage(bool bold) override {
        ++page;
        breaksInBold.push_back(bold);
        return kTop;
    }

    // The width of count characters.
    int Chars(int count) { return m_page.dc().GetTextExtent(CString(std::string(count, 'X'))).cx; }
    // Takes the width in characters and turns it into pixels. The default bottom of 1000 lies far
    // below the headings printed with it, so breaks occur only in tests that pass a bottom of
    // their own.
    HeadingLayout Layout(int widthChars, bool fieldPerLine, int bottom = 1000) {
        HeadingLayout layout;
        layout.wrapWidth = Chars(widthChars);
        layout.fieldPerLine = fieldPerLine;
        layout.top = kTop;
        layout.bottom = bottom;
        // The two heights differ so that the returned y shows which font a line was measured in.
        layout.boldHeight = 20;
        layout.normalHeight = 16;
        return layout;
    }
    // The heading draws and breaks pages through this object, so the page must outlive it; the
    // tests declare the page first.
    ItemHeading Heading(const HeadingLayout& layout) { return {m_page.dc(), *this, layout}; }
    HDC image() const { return m_page.image(); }

    std::vector<Printed> printed;
    std::vector<bool> breaksInBold;
    int page = 1;

private:
    qr::test::TablePage m_page{400, 300};
    CFont m_font;
    CFont* m_old = nullptr;
};

// The columns of a heading, each field's text its heading; a field written
// with a leading '-' is a hidden column.
CColumns headingColumns(const std::vector<std::string>& fields) {
    CColumns columns;
    for (const std::string& field : fields) {
        // Reads the first character unchecked, so a field in the list must not be empty.
        const bool hidden = field.front() == '-';
        CColumn column =
            qr::test::MakeColumn(hidden ? field.substr(1).c_str() : field.c_str(), 1, 0);
        // The hidden column stays in the set, so skipping it is left to the heading builder under
        // test.
        column.SetShown(!hidden);
        columns.Set(columns.GetTotal(), column);
    }
    return columns;
}

// Passed to both Layout and Fields, so measuring and printing work from the same texts.
CString headingText(const CColumn& column) {
    return column.GetHeading();
}

std::vector<std::string> texts(const std::vector<Printed>& printed) {
    std::vector<std::string> out;
    for (const Printed& p : printed) {
        out.push_back(p.text);
    }
    return out;
}

} // namespace

// Each case is laid out, then printed, and both must give the listed lines. The separator that
// ends a full line may pass the width: at 10 characters "AAAA, BBBB" fits exactly, CCCC does not,
// and the line is kept as "AAAA, BBBB, " with its 12 characters.
TEST(ItemHeading, FieldsJoinAndWrapWithoutALoneOrLeadingSeparator) {
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        int widthChars;
        bool fieldPerLine;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"joined while they fit", {"AAAA", "BBBB"}, 10, false, {"AAAA, BBBB"}},
        {"the separator ends the full line",
         {"AAAA", "BBBB", "CCCC"},
         10,
         false,
         {"AAAA, BBBB, ", "CCCC"}},
        {"a hidden first column leaves no separator first",
         {"-ZZZZ", "BBBB", "CCCC", "DDDD"},
         10,
         false,
         {"BBBB, CCCC, ", "DDDD"}},
        {"a field wider than the line goes on over lines",
         {"AAAA", "BBBBBBBBBBBB"},
         10,
         false,
         {"AAAA, ", "BBBBBBBBBB", "BB"}},
        {"a first field wider than the line", {"BBBBBBBBBBBB"}, 10, false, {"BBBBBBBBBB", "BB"}},
        {"one field a line", {"AAAA", "-ZZZZ", "BBBB"}, 10, true, {"AAAA", "BBBB"}},
        {"one field a line, a long one wrapped at its blank",
         {"AAAA BBBBBBBB", "CC"},
         10,
         true,
         {"AAAA", "BBBBBBBB", "CC"}},
        {"no shown field prints the empty last line", {"-AAAA"}, 10, false, {""}},
        {"no shown field, one a line, prints nothing", {"-AAAA"}, 10, true, {}},
    };
    for (const Case& c : cases) {
        // A new page for each case starts with an empty log.
        HeadingPage page;
        ItemHeading heading = page.Heading(page.Layout(c.widthChars, c.fieldPerLine));
        // Laid out first (a section measures a heading before it prints).
        const qr::sections::HeadingLines laid =
            heading.Layout(headingColumns(c.fields), headingText);
        // Measuring must leave nothing on the page, or a section would print its heading twice.
        EXPECT_TRUE(page.printed.empty()) << c.what;
        std::vector<std::string> laidTexts;
        for (const CString& line : laid.lines) {
            laidTexts.push_back(line.str());
        }
        EXPECT_EQ(laidTexts, c.lines) << c.what;
        const int y = heading.Fields(100, headingColumns(c.fields), headingText);
        EXPECT_EQ(texts(page.printed), c.lines) << c.what;
        // Ties the measured height to the printed one, with the same bold height of 20 that the
        // layout has.
        EXPECT_EQ(y, 100 + laid.Height(20)) << c.what;
        const bool shown = std::any_of(c.fields.begin(), c.fields.end(),
                                       [](const std::string& f) { return f.front() != '-'; });
        // One bold line a printed line, and one more under a heading.
        EXPECT_EQ(y, 100 + 20 * static_cast<int>(c.lines.size()) + (shown ? 20 : 0)) << c.what;
        for (const Printed& line : page.printed) {
            // A search from the end limited to position 0 is a test for a prefix, so this also
            // catches a line that is the separator alone.
            EXPECT_NE(line.text.rfind(", ", 0), 0u) << c.what << ": " << line;
        }
    }
}

// A line goes on the page only if its whole height fits. With the bottom at 145, lines at 100 and
// 120 end at 120 and 140, but a third would end at 160 and moves to the next page.
TEST(ItemHeading, AHeadingCrossingTheBottomGoesOnAtTheTopOfTheNextPage) {
    struct Case {
        const char* what;
        bool fieldPerLine;
        bool breakPages;
        int bottom;
        std::vector<Printed> printed;
    };
    // Five fields from y 100 in bold lines of 20.
    const std::vector<Case> cases = {
        {"one a line: two lines fit above 145",
         true,
         true,
         145,
         {{1, 100, "AAAA"}, {1, 120, "BBBB"}, {2, kTop, "CCCC"}, {2, 60, "DDDD"}, {2, 80, "EEEE"}}},
        {"joined lines break between lines",
         false,
         true,
         125,
         {{1, 100, "AAAA, BBBB, "}, {2, kTop, "CCCC, DDDD, "}, {2, 60, "EEEE"}}},
        {"without page breaks the heading stays on its page",
         true,
         false,
         125,
         {{1, 100, "AAAA"},
          {1, 120, "BBBB"},
          {1, 140, "CCCC"},
          {1, 160, "DDDD"},
          {1, 180, "EEEE"}}},
    };
    for (const Case& c : cases) {
        HeadingPage page;
        HeadingLayout layout = page.Layout(10, c.fieldPerLine, c.bottom);
        layout.breakPages = c.breakPages;
        const int y = page.Heading(layout).Fields(
            100, headingColumns({"AAAA", "BBBB", "CCCC", "DDDD", "EEEE"}), headingText);
        EXPECT_EQ(page.printed, c.printed) << c.what;
        // Measured from the print position on the page it ends on.
        EXPECT_EQ(y, page.printed.back().y + 40) << c.what;
        // One entry for each break, each true because fields print in bold; without a break both
        // vectors are empty.
        EXPECT_EQ(page.breaksInBold, std::vector<bool>(page.page - 1, true)) << c.what;
    }
}

TEST(ItemHeading, ALineThatFitsNoPageStaysAtTheTopInsteadOfBreakingForever) {
    HeadingPage page;
    // Not even one line fits between the top and the bottom.
    ItemHeading heading = page.Heading(page.Layout(10, true, kTop + 10));
    // The line from 40 to 56 passes the bottom at 50, but it is already at the top, so it prints
    // without a break. The second starts at 56, breaks once and prints at 40 on page 2, which
    // leaves y at 56 again.
    int y = heading.Line(kTop, "first", false);
    y = heading.Line(y, "second", false);
    EXPECT_EQ(page.printed, (std::vector<Printed>{{1, kTop, "first"}, {2, kTop, "second"}}));
    EXPECT_EQ(page.breaksInBold, std::vector<bool>{false}) << "the normal font is kept";
    EXPECT_EQ(y, kTop + 16);
}

// What a reader sees: no ink right of the wrap width but the separator
// that ends a full line.
TEST(ItemHeading, WrappedLinesStayInsideTheWidthOnThePage) {
    qr::test::TempDir dir;
    HeadingPage page;
    const int width = page.Chars(16);
    const int separator = page.Chars(2);
    page.Heading(page.Layout(16, false))
        .Fields(10, headingColumns({"Name: QC-01", "Vial: 12", "Batch: B7", "Operator: Ann"}),
                headingText);
    // No two neighbours fit in 16 characters: "Name: QC-01, Vial: 12" would take 21. The check is
    // fatal because the pixel bands below assume exactly four lines.
    ASSERT_EQ(texts(page.printed), (std::vector<std::string>{"Name: QC-01, ", "Vial: 12, ",
                                                             "Batch: B7, ", "Operator: Ann"}));
    const std::string png = dir.file("heading.png");
    std::string error;
    ASSERT_TRUE(qr::gdi::SaveImagePng(page.image(), png, error)) << error;
    const qr::test::PngPixels pixels(png);
    ASSERT_TRUE(pixels.Loaded());
    EXPECT_EQ(pixels.Inked(width + separator, 0, pixels.Width(), pixels.Height()), 0);
    for (int line = 0; line < 4; ++line) {
        // Each line must leave ink in its own band of 20 pixels, from 10 to 30 for the first and
        // 70 to 90 for the last, so a blank image cannot pass the check above.
        EXPECT_GT(pixels.Inked(0, 10 + 20 * line, width + separator, 30 + 20 * line), 0)
            << "line " << line;
    }
}
