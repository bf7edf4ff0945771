/*
 * Checks an ordered list of compound windows together with the XML layout that gives their
 * template IDs a place on the page. Many tests build a page of windows with one-letter names,
 * change it, and read the order back through names(), so one string shows the whole result. The
 * layout is loaded separately from the windows, from a file in a temporary directory, and a window
 * refers to it only by the ID it carries. The last test stores windows in an in-memory INI file
 * and reads them back.
 */
#include "host/template/CCompoundTemplate.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const kLayout = R"(<BREVANT_TEMPLATE>
  <PAGE width="200" height="100" />
  <WINDOW name="W1" x="0" y="0" w="100" h="100" />
  <WINDOW name="W2" x="100" y="0" w="100" h="50" />
  <WINDOW name="W3" x="100" y="50" w="100" h="50" />
</BREVANT_TEMPLATE>
)";

CCompoundWindowTemplate window(const char* name, const char* id = "") {
    CCompoundWindowTemplate w;
    w.SetCompoundName(name);
    w.SetTemplateID(id);
    return w;
}

// Windows named by one letter each, "ABCD" for four.
CCompoundTemplate page(const std::string& names) {
    CCompoundTemplate t;
    for (char c : names) {
        // The letter serves as name and as template ID, so both follow the window when it moves.
        t.AddCompound(window(std::string(1, c).c_str(), std::string(1, c).c_str()));
    }
    return t;
}

std::string names(const CCompoundTemplate& t) {
    std::string out;
    for (int i = 0; i < t.GetCompoundCount(); ++i) {
        CCompoundWindowTemplate w;
        EXPECT_TRUE(t.GetCompound(i, w));
        out += w.GetCompoundName().str();
    }
    return out;
}

std::vector<std::string> strings(const CStringArray& list) {
    std::vector<std::string> out;
    for (const CString& s : list) {
        out.push_back(s.str());
    }
    return out;
}

TEST(CCompoundTemplate, MovesWindowsToBeforeTheOldTarget) {
    struct Case {
        std::vector<UINT> positions;
        int target;
        const char* expected;
    };
    for (const Case& c : {Case{{0}, 2, "BACD"}, Case{{2}, 2, "ACBD"}, Case{{0}, 0, "ABCD"},
                          Case{{1}, -1, "ACDB"}, Case{{0, 0}, 4, "CDAB"}, Case{{3}, 0, "DABC"},
                          Case{{0, 2}, 1, "ADBC"}, Case{{1}, 99, "ACDB"}}) {
        // Each position counts in the list left by the removals before it, and the target counts
        // in the old list. For {0, 2} to 1, A leaves ABCD, then 2 in BCD names D; both go in
        // together before B, the old position 1, giving ADBC. A window aimed at its own place
        // moves one forward, as C does in ACBD, unless it is already first. A target of -1 or past
        // the end appends.
        CCompoundTemplate t = page("ABCD");
        CUIntArray positions;
        for (UINT p : c.positions) {
            positions.Add(p);
        }
        EXPECT_TRUE(t.MoveCompoundList(positions, c.target)) << c.expected;
        EXPECT_EQ(names(t), c.expected);
    }
    CCompoundTemplate t = page("ABCD");
    EXPECT_TRUE(t.MoveCompound(3, 1));
    EXPECT_EQ(names(t), "ADBC");
}

TEST(CCompoundTemplate, OperationsAtAnInvalidPositionChangeNothing) {
    CCompoundTemplate t = page("ABCD");
    // Holds a name of its own so that a failing GetCompound can be seen to leave the output alone.
    CCompoundWindowTemplate out = window("kept");
    for (int position : {4, 5, -1, -7}) {
        EXPECT_FALSE(t.UpdateCompound(position, window("X"))) << position;
        EXPECT_FALSE(t.GetCompound(position, out)) << position;
        EXPECT_FALSE(t.DeleteCompound(position)) << position;
        EXPECT_FALSE(t.MoveCompound(position, 0)) << position;
    }
    EXPECT_EQ(out.GetCompoundName().str(), "kept");
    // The third position names no window once two are gone: nothing moves.
    for (const std::vector<UINT>& bad :
         {std::vector<UINT>{0, 0, 2}, std::vector<UINT>{3, 3}, std::vector<UINT>{0, 1, 1, 1, 0}}) {
        CUIntArray positions;
        for (UINT p : bad) {
            positions.Add(p);
        }
        // {0, 0, 2} leaves CD, where 2 is past the end; {3, 3} leaves ABC; {0, 1, 1, 1, 0} takes
        // A, C and D, and then only B at 0 remains. The valid positions at the front must have no
        // effect either.
        EXPECT_FALSE(t.MoveCompoundList(positions, 1));
    }
    EXPECT_FALSE(t.MoveCompoundList(CUIntArray(), 1));
    EXPECT_EQ(names(t), "ABCD");

    // Step by step: ABCD, AXCD, AXC, then E appended by -1, F appended at the count, and G put in
    // front, which gives GAXCEF.
    EXPECT_TRUE(t.UpdateCompound(1, window("X")));
    EXPECT_TRUE(t.DeleteCompound(3));
    t.InsertCompound(-1, window("E"));
    t.InsertCompound(t.GetCompoundCount(), window("F"));
    t.InsertCompound(0, window("G"));
    EXPECT_EQ(names(t), "GAXCEF");
}

TEST(CCompoundTemplate, SelfAssignmentAndCopyToItselfKeepTheWindows) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("plate.xml"), kLayout);
    CCompoundTemplate t = page("ABC");
    ASSERT_TRUE(t.LoadTemplate(dir.file("plate.xml")));
    // Assigning through a reference avoids the warning some compilers give for t = t.
    CCompoundTemplate& same = t;
    t = same;
    // A copy that cleared its target before reading the source would lose both windows and layout
    // here.
    EXPECT_TRUE(t.Copy(&t));
    EXPECT_EQ(names(t), "ABC");
    EXPECT_EQ(t.GetTemplateFileName().str(), dir.file("plate.xml"));
    CStringArray ids;
    EXPECT_TRUE(t.GetTemplateIDList(ids));
    EXPECT_EQ(ids.GetSize(), 3);

    CCompoundTemplate other = page("XY");
    other = t;
    EXPECT_EQ(names(other), "ABC");
    EXPECT_TRUE(other.IsTemplateLoaded());
}

TEST(CCompoundTemplate, EmptyLayoutNameClearsTheOldLayout) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("plate.xml"), kLayout);
    CCompoundTemplate t;
    ASSERT_TRUE(t.LoadTemplate(dir.file("plate.xml")));
    // An empty name fails and also drops the layout already loaded, so W1 has no rectangle
    // afterwards.
    EXPECT_FALSE(t.LoadTemplate(""));
    CRect rect;
    EXPECT_FALSE(t.GetPrintRect("W1", rect));
    CCompoundTemplate copy = page("A");
    // The target gets a layout of its own first, so the assignment has to take it away, not merely
    // bring none along.
    ASSERT_TRUE(copy.LoadTemplate(dir.file("plate.xml")));
    copy = t;
    EXPECT_FALSE(copy.GetPrintRect("W1", rect));
    EXPECT_FALSE(copy.Initialise());
}

TEST(CCompoundTemplate, UnreadableLayoutKeepsItsNameAndInitialiseSaysSo) {
    qr::test::TempDir dir;
    const std::string path = dir.file("plate.xml");
    qr::test::WriteFile(path, kLayout);
    CCompoundTemplate t;
    ASSERT_TRUE(t.LoadTemplate(path));
    ASSERT_TRUE(t.Initialise());
    // The file changes behind the object's back, and the XML declaration before the root makes it
    // unreadable. Initialise must read it again instead of answering from the layout it still
    // holds.
    qr::test::WriteFile(path, "<?xml version=\"1.0\"?>\n<BREVANT_TEMPLATE/>");
    EXPECT_FALSE(t.Initialise());
    EXPECT_FALSE(t.IsTemplateLoaded());
    EXPECT_EQ(t.GetTemplateFileName().str(), path);
    EXPECT_NE(t.GetTemplateError().str().find(path), std::string::npos);
    CRect rect;
    EXPECT_FALSE(t.GetPrintRect("W1", rect));
}

TEST(CCompoundTemplate, AvailableIdsAreTheFreeOnesAndTheEditedWindows) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("plate.xml"), kLayout);
    CCompoundTemplate t;
    ASSERT_TRUE(t.LoadTemplate(dir.file("plate.xml")));
    t.AddCompound(window("A", "W2"));
    t.AddCompound(window("B", "W3"));
    CStringArray out;
    out.Add("stale");
    // W2 and W3 are taken, which leaves W1. The call replaces the list, so "stale" must go, and
    // returns the new count.
    EXPECT_EQ(t.GetAvailTemplateIDList(out, nullptr), 1);
    EXPECT_EQ(strings(out), std::vector<std::string>{"W1"});
    const CCompoundWindowTemplate placed = window("A", "W2");
    // Passing the window being edited puts its own W2 back among the choices.
    EXPECT_EQ(t.GetAvailTemplateIDList(out, &placed), 2);
    EXPECT_EQ(strings(out), (std::vector<std::string>{"W1", "W2"}));
    // The index is that of the window using the ID: W3 is carried by the second window, so 1, not
    // its place in the layout.
    EXPECT_EQ(t.GetTemplateIDIndex("W3"), 1);
    EXPECT_EQ(t.GetTemplateIDIndex("w3"), -1);
    EXPECT_EQ(CCompoundTemplate().GetAvailTemplateIDList(out, nullptr), 0);
    EXPECT_EQ(out.GetSize(), 0);

    CStringArray modes;
    modes.Add("first");
    // Unlike the ID list, these two append: "first" stays, followed by the two modes and the four
    // ranges.
    CCompoundTemplate::GetTemplatePrintModes(modes);
    CCompoundTemplate::GetTemplatePrintRanges(modes);
    EXPECT_EQ(strings(modes),
              (std::vector<std::string>{"first", "Combined", "Overlay", "Acquisition",
                                        "Integration", "Peak-Centering", "User-Defined"}));
}

TEST(CCompoundTemplate, SavesAndLoadsItsWindowsInSectionsOfTheirOwn) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("plate.xml"), kLayout);
    CMemIniFile file;
    CCompoundTemplate five = page("ABCDE");
    ASSERT_TRUE(five.LoadTemplate(dir.file("plate.xml")));
    five.SaveTemplateToFile(0, "P(SampleTemplate)", file);
    EXPECT_TRUE(file.HasSection("P(SampleTemplate)Window5(p0)"));
    // Three windows saved over five rewrite sections 1 to 3 only, so D and E come back after X, Y
    // and Z.
    page("XYZ").SaveTemplateToFile(0, "P(SampleTemplate)", file);
    // Sections of a longer earlier save stay and load again.
    CCompoundTemplate back;
    EXPECT_NE(back.LoadTemplateFromFile(0, "P(SampleTemplate)", file), 0);
    EXPECT_EQ(names(back), "XYZDE");
    // The second page had no layout, and its empty name replaced the path saved with the first.
    EXPECT_EQ(back.GetTemplateFileName().str(), "");

    CMemIniFile single;
    single.WriteString("S", "CompoundTemplate", dir.file("plate.xml"));
    // An index of -1 reads the key without a suffix; with 0 the load looks for suffixed keys,
    // finds none in this section, returns 0 and clears the file name.
    EXPECT_NE(back.LoadTemplateFromFile(-1, "S", single), 0);
    EXPECT_EQ(back.GetCompoundCount(), 0);
    EXPECT_TRUE(back.IsTemplateLoaded());
    EXPECT_EQ(back.LoadTemplateFromFile(0, "S", single), 0);
    EXPECT_EQ(back.GetTemplateFileName().str(), "");

    EXPECT_EQ(CCompoundTemplate::WindowSection(3, "P(SampleTemplate)", 2).str(),
              "P(SampleTemplate)Window2(p3)");
    EXPECT_EQ(CCompoundTemplate::WindowSection(-1, "P(SampleTemplate)", 2).str(),
              "P(SampleTemplate)Window2");
}

} // namespace
