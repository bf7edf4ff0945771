/*
 * Checks the XML layout that places named windows on a printed page: scaling its rectangles to a
 * device area, finding the window under a point, building a default grid, and reading and writing
 * its text. Many tests build a layout through loaded() and compare its window IDs, order included,
 * through ids(). Window positions and the page size share one unit, so a device rectangle is the
 * layout rectangle times the ratio of area to page. A load that fails is expected to leave no
 * windows behind and an error text that names the file.
 */
#include "host/template/CCompoundPrintTemplate.h"

#include "tests/support/TestSupport.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// W1 has whole coordinates, so its scaled edges are exact; W2 has fractions in x, y and width,
// which shows where truncation happens.
const char* const kLayout = R"(<BREVANT_TEMPLATE>
  <PAGE width="200" height="100" />
  <WINDOW name="W1" x="10" y="20" w="50" h="30" />
  <WINDOW name="W2" x="10.7" y="0.9" w="20.5" h="10" />
</BREVANT_TEMPLATE>
)";

// EXPECT_TRUE is used because the fatal ASSERT form cannot stand in a function that returns a
// value; after a failed load the caller goes on with whatever the load left.
CCompoundPrintTemplate loaded(const std::string& text) {
    CCompoundPrintTemplate layout;
    EXPECT_TRUE(layout.LoadTemplateText(text, "layout.xml")) << layout.GetErrorText().str();
    return layout;
}

std::vector<std::string> ids(const CCompoundPrintTemplate& layout) {
    CStringArray list;
    layout.GetTemplateIDList(list);
    std::vector<std::string> out;
    for (const CString& id : list) {
        out.push_back(id.str());
    }
    return out;
}

TEST(CCompoundPrintTemplate, ScalesTruncatedRectanglesToTheArea) {
    const CCompoundPrintTemplate layout = loaded(kLayout);
    struct Case {
        const char* id;
        CSize size;
        CRect expected;
    };
    // W2 scales from (10, 0, 31, 10): its fractions go before scaling.
    for (const Case& c : {Case{"W1", CSize(2000, 1000), CRect(100, 200, 600, 500)},
                          Case{"W1", CSize(200, 100), CRect(10, 20, 60, 50)},
                          Case{"W2", CSize(400, 200), CRect(20, 0, 62, 20)}}) {
        CRect rect;
        // W2 in a 400 by 200 area scales by 2: its right edge 10.7 + 20.5 = 31.2 is cut to 31 and
        // gives 62. Scaling before cutting would turn the left edge into 21 and the top into 1
        // instead of 20 and 0.
        ASSERT_TRUE(layout.GetScaledPrintRect(c.id, c.size, rect)) << c.id;
        EXPECT_EQ(CRect(rect), c.expected) << c.id << " " << c.size.cx;
    }
    // The rectangle starts with values of its own, so the check after the call shows that a failed
    // lookup leaves it alone. IDs are case sensitive: "w1" does not find W1.
    CRect rect(1, 2, 3, 4);
    EXPECT_FALSE(layout.GetScaledPrintRect("w1", CSize(10, 10), rect));
    EXPECT_EQ(CRect(rect), CRect(1, 2, 3, 4));
}

// Without a PAGE element the page has no size, and each coordinate is multiplied by the area
// itself: left 1 * 10 = 10, top 2 * 100 = 200, right (1 + 3) * 10 = 40, bottom (2 + 4) * 100 =
// 600.
TEST(CCompoundPrintTemplate, PageOfNoSizeScalesByOne) {
    CCompoundPrintTemplate layout = loaded(
        R"(<BREVANT_TEMPLATE><WINDOW name="A" x="1" y="2" w="3" h="4"/></BREVANT_TEMPLATE>)");
    CRect rect;
    ASSERT_TRUE(layout.GetScaledPrintRect("A", CSize(10, 100), rect));
    EXPECT_EQ(CRect(rect), CRect(10, 200, 40, 600));
}

TEST(CCompoundPrintTemplate, HitTestKeepsLeftAndTopEdgesOutside) {
    const CCompoundPrintTemplate layout = loaded(kLayout);
    struct Case {
        float x;
        float y;
        const char* id; // nullptr: no window
    };
    // A point hits when left < x <= right and top < y <= bottom. W1 spans 10 to 60 across and 20
    // to 50 down, so (10, 30) and (30, 20) miss while (60, 30) and (30, 50) hit. The miss at 60.01
    // shows that the point is not cut to whole units first.
    for (const Case& c :
         {Case{10, 30, nullptr}, Case{60, 30, "W1"}, Case{30, 20, nullptr}, Case{30, 50, "W1"},
          Case{60.01f, 30, nullptr}, Case{35, 35, "W1"}, Case{11, 1, "W2"}, Case{0, 0, nullptr}}) {
        // A miss must not touch the caller's string, so it starts with a marker that is no
        // window's ID.
        CString id = "none";
        EXPECT_EQ(layout.GetPrintWindowID(c.x, c.y, id), c.id != nullptr) << c.x << "," << c.y;
        EXPECT_EQ(id.str(), c.id ? c.id : "none") << c.x << "," << c.y;
    }
    // A device point of an area ten times the page.
    CString id;
    // Divided by the scale of 10, the device point becomes (35, 35), which lies in W1.
    EXPECT_TRUE(layout.GetPrintWindowID(CSize(2000, 1000), CPoint(350, 350), id));
    EXPECT_EQ(id.str(), "W1");
    // An area without width or height gives no scale to divide by, so the lookup is refused.
    EXPECT_FALSE(layout.GetPrintWindowID(CSize(0, 1000), CPoint(350, 350), id));
    EXPECT_FALSE(layout.GetPrintWindowID(CSize(2000, 0), CPoint(350, 350), id));
}

TEST(CCompoundPrintTemplate, DefaultGridAccumulatesItsStep) {
    CCompoundPrintTemplate layout;
    // Two columns and three rows on 200 by 300 make cells of 100 by 100, each with a window of 90
    // by 90 set in by 5. The first number of an ID is the column, so "( 2, 3 )" starts at 105,
    // 205; the spaces belong to the ID.
    ASSERT_TRUE(layout.SetDefaultTemplate(2, 3, 200, 300));
    EXPECT_EQ(ids(layout), (std::vector<std::string>{"( 1, 1 )", "( 1, 2 )", "( 1, 3 )", "( 2, 1 )",
                                                     "( 2, 2 )", "( 2, 3 )"}));
    struct Case {
        const char* id;
        float x;
        float y;
    };
    for (const Case& c : {Case{"( 1, 1 )", 5, 5}, Case{"( 2, 1 )", 105, 5},
                          Case{"( 1, 3 )", 5, 205}, Case{"( 2, 3 )", 105, 205}}) {
        CCompoundPrintWindow window;
        ASSERT_TRUE(layout.GetWindow(c.id, window));
        EXPECT_FLOAT_EQ(window.GetX(), c.x) << c.id;
        EXPECT_FLOAT_EQ(window.GetY(), c.y) << c.id;
        EXPECT_FLOAT_EQ(window.GetWidth(), 90) << c.id;
        EXPECT_FLOAT_EQ(window.GetHeight(), 90) << c.id;
    }
    float w = 0;
    float h = 0;
    layout.GetPageSize(w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 300);
    // A grid without rows succeeds, yet it still replaces the six windows of the first call with
    // none.
    EXPECT_TRUE(layout.SetDefaultTemplate(3, 0, 10, 10));
    EXPECT_EQ(layout.GetWindowCount(), 0);
}

TEST(CCompoundPrintTemplate, IdsSortByBytesAndTheFirstDuplicateWins) {
    const CCompoundPrintTemplate layout = loaded(R"(<BREVANT_TEMPLATE>
<WINDOW name="c" x="1"/><WINDOW name="b" x="2"/><WINDOW name="B" x="3"/><WINDOW name="b" x="9"/>
<Window name="ignored"/><!-- a comment --><OTHER/>
</BREVANT_TEMPLATE>)");
    // "B" is byte 0x42 and "b" is 0x62, so capitals come first. Element names are case sensitive
    // too: Window is passed over like OTHER and the comment, without failing the load.
    EXPECT_EQ(ids(layout), (std::vector<std::string>{"B", "b", "c"}));
    CCompoundPrintWindow window;
    ASSERT_TRUE(layout.GetWindow("b", window));
    EXPECT_EQ(window.GetX(), 2);
}

TEST(CCompoundPrintTemplate, NumbersUseTheirLeadingPartInTheCLocale) {
    // A comma-decimal locale, when one is installed, must change nothing.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        // setlocale returns null for a locale that is not installed. "C" always exists, so at
        // least one pass runs.
        if (!std::setlocale(LC_ALL, locale)) {
            continue;
        }
        // Reading stops at the first character that cannot continue the number: "2,5e2" gives 2, "
        // +1.5e2mm" gives 150, "12.75abc" gives 12.75, and "x" or an empty value gives 0.
        const CCompoundPrintTemplate layout = loaded(R"(<BREVANT_TEMPLATE>
<PAGE width="2,5e2" height=" +1.5e2mm"/>
<WINDOW name="A" x="12.75abc" y="-3" w="x" h=""/>
<WINDOW x="1e999"/>
</BREVANT_TEMPLATE>)");
        float w = 0;
        float h = 0;
        layout.GetPageSize(w, h);
        EXPECT_EQ(w, 2) << locale;
        EXPECT_EQ(h, 150) << locale;
        CCompoundPrintWindow window;
        ASSERT_TRUE(layout.GetWindow("A", window));
        EXPECT_EQ(window.GetX(), 12.75f) << locale;
        EXPECT_EQ(window.GetY(), -3) << locale;
        EXPECT_EQ(window.GetWidth(), 0) << locale;
        EXPECT_EQ(window.GetHeight(), 0) << locale;
        // A nameless window has the empty ID; its huge x is held, not undefined.
        CRect rect;
        ASSERT_TRUE(layout.GetPrintRect("", rect)) << locale;
        EXPECT_GT(rect.left, 0) << locale;
        // No name here contains a comma, so one in the written text could only come from a number
        // formatted by the locale.
        EXPECT_EQ(layout.GetTemplateText().find(','), std::string::npos) << locale;
    }
    // The locale belongs to the whole process, so later tests need the old one back. It was copied
    // to a string because the buffer setlocale returns may be overwritten by the next call.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(CCompoundPrintTemplate, RefusesFilesThatDoNotBeginWithTheRoot) {
    struct Case {
        const char* text;
        const char* message; // part of the error
    };
    const char* const body =
        "<BREVANT_TEMPLATE><PAGE width=\"1\" height=\"1\"/></BREVANT_TEMPLATE>";
    for (const Case& c : {
             Case{"<?xml version=\"1.0\"?>\n", "does not begin with"},
             Case{"<!-- layout -->\n", "does not begin with"},
             Case{"<?style x?>", "does not begin with"},
             Case{"<!DOCTYPE BREVANT_TEMPLATE [<!ENTITY e \"x\">]>", "does not begin with"},
         }) {
        CCompoundPrintTemplate layout;
        EXPECT_FALSE(layout.LoadTemplateText(std::string(c.text) + body, "plate.xml")) << c.text;
        EXPECT_NE(layout.GetErrorText().str().find(c.message), std::string::npos)
            << layout.GetErrorText().str();
        // rfind from position 0 matches only a prefix, so the message has to start with the file
        // name.
        EXPECT_EQ(layout.GetErrorText().str().rfind("plate.xml", 0), 0u);
    }
    // The root's name must match in case, and a root that holds nothing but blanks is refused like
    // an empty text.
    for (const char* text :
         {"<OTHER><PAGE/></OTHER>", "<brevant_template><PAGE/></brevant_template>",
          "<BREVANT_TEMPLATE>  \n  </BREVANT_TEMPLATE>", "<BREVANT_TEMPLATE/>", ""}) {
        CCompoundPrintTemplate layout;
        EXPECT_FALSE(layout.LoadTemplateText(text, "plate.xml")) << text;
        EXPECT_FALSE(layout.GetErrorText().IsEmpty()) << text;
    }
}

TEST(CCompoundPrintTemplate, MalformedFileNamesFileLineAndColumn) {
    CCompoundPrintTemplate layout;
    // A good layout goes in first, so the window count of 0 after the failed load shows that the
    // old windows were dropped.
    ASSERT_TRUE(layout.LoadTemplateText(kLayout, "plate.xml"));
    EXPECT_FALSE(layout.LoadTemplateText("<BREVANT_TEMPLATE>\n  <PAGE width=\"1\">\n  <WINDOW "
                                         "name=\"A\" x=1/>\n</BREVANT_TEMPLATE>",
                                         "plate.xml"));
    // The unquoted value x=1 stands on the third line of the text; the column that follows is not
    // pinned down.
    EXPECT_EQ(layout.GetErrorText().str().rfind("plate.xml:3:", 0), 0u)
        << layout.GetErrorText().str();
    EXPECT_EQ(layout.GetWindowCount(), 0);
    // Only XML's own entities expand; any other stays as its text.
    ASSERT_TRUE(layout.LoadTemplateText(
        "<BREVANT_TEMPLATE><WINDOW name=\"a&amp;b&lt;&#x41;&xxe;\"/></BREVANT_TEMPLATE>", "p.xml"));
    EXPECT_EQ(ids(layout), std::vector<std::string>{"a&b<A&xxe;"});
}

TEST(CCompoundPrintTemplate, FileLoadKeepsPageSizeWithoutPageAndCapsTheSize) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("plate.xml"), kLayout);
    qr::test::WriteFile(dir.file("nopage.xml"),
                        "<BREVANT_TEMPLATE><WINDOW name=\"Z\"/></BREVANT_TEMPLATE>");
    qr::test::WriteFile(dir.file("huge.xml"),
                        std::string(CCompoundPrintTemplate::kMaxFileSize + 1, ' '));
    CCompoundPrintTemplate layout;
    ASSERT_TRUE(layout.LoadTemplate(dir.file("plate.xml").c_str()));
    // The second load goes into the same object: its windows replace W1 and W2, but with no PAGE
    // element the earlier 200 by 100 stays.
    ASSERT_TRUE(layout.LoadTemplate(dir.file("nopage.xml").c_str()));
    float w = 0;
    float h = 0;
    layout.GetPageSize(w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(ids(layout), std::vector<std::string>{"Z"});
    for (const std::string& name : {dir.file("huge.xml"), dir.file("missing.xml")}) {
        EXPECT_FALSE(layout.LoadTemplate(name.c_str())) << name;
        EXPECT_EQ(layout.GetWindowCount(), 0);
        EXPECT_NE(layout.GetErrorText().str().find(name), std::string::npos)
            << layout.GetErrorText().str();
    }
    EXPECT_FALSE(layout.LoadTemplate(nullptr));
}

TEST(CCompoundPrintTemplate, WrittenTextLoadsBackAndCopyAddsOnlyNewIds) {
    CCompoundPrintTemplate grid;
    grid.SetDefaultTemplate(3, 2, 297.5f, 210);
    // 297.5 / 3 has no exact decimal form, so this also checks that a number written, read and
    // written again keeps the same text.
    CCompoundPrintTemplate back = loaded(grid.GetTemplateText());
    EXPECT_EQ(back.GetTemplateText(), grid.GetTemplateText());

    CCompoundPrintTemplate own = loaded(kLayout);
    CCompoundPrintTemplate other = loaded(R"(<BREVANT_TEMPLATE><PAGE width="9" height="9"/>
<WINDOW name="W1" x="1"/><WINDOW name="W3" x="2"/></BREVANT_TEMPLATE>)");
    // W1 is already there and keeps its x of 10, W3 is added, and the page stays 200 wide instead
    // of taking the other's 9. Copying from itself then finds nothing new and still succeeds.
    EXPECT_TRUE(own.Copy(&other));
    EXPECT_TRUE(own.Copy(&own));
    EXPECT_EQ(ids(own), (std::vector<std::string>{"W1", "W2", "W3"}));
    CCompoundPrintWindow w1;
    own.GetWindow("W1", w1);
    EXPECT_EQ(w1.GetX(), 10);
    float w = 0;
    float h = 0;
    own.GetPageSize(w, h);
    EXPECT_EQ(w, 200);
}

} // namespace
