/*
 * Checks a single compound window: its print mode and range names, its traces, and the
 * semicolon-separated text it is stored as in an INI section. Saving writes an item key, a
 * template key and one key per trace; loading joins the first two values and cuts them into name,
 * alias, range, start, end, template ID and mode. Key names carry a suffix such as (p0) for an
 * index of zero or more and none for -1, so a save and its load must use the same index.
 */
#include "host/template/CCompoundWindowTemplate.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// The alias is left unset on purpose of the stored form, where it shows as an empty field. 1.5 and
// 2.25 are exact in binary, so they can be compared for equality after a trip through text.
CCompoundWindowTemplate aldrin() {
    CCompoundWindowTemplate window;
    window.SetCompoundName("Aldrin");
    window.SetPrintRangeDesc("User-Defined");
    window.SetStartRT(1.5f);
    window.SetEndRT(2.25f);
    window.SetTemplateID("W1");
    window.SetPrintModeDesc("Overlay");
    return window;
}

// The default text tells a key that is absent from one stored with an empty value.
std::string value(const CMemIniFile& file, const char* section, const CString& key) {
    CString text = "(missing)";
    file.GetString(section, key, "(missing)", text);
    return text.str();
}

TEST(CCompoundTraceArray, SplitsAtTheFirstSemicolon) {
    struct Case {
        const char* packed;
        const char* first;
        const char* second;
    };
    CCompoundTraceArray traces;
    const Case cases[] = {{"TIC;x", "TIC", "x"}, {";x", "", "x"},       {"x;", "x", ""},
                          {"x", "x", ""},        {"a;b;c", "a", "b;c"}, {"", "", ""}};
    for (const Case& c : cases) {
        traces.AddPackedTrace(c.packed);
    }
    traces.AddTrace("m/z 263", "SIM");
    for (int i = 0; i < 6; ++i) {
        // Both strings start as "?", so an expected empty part shows that GetTrace really wrote
        // it.
        CString first = "?";
        CString second = "?";
        traces.GetTrace(i, first, second);
        EXPECT_EQ(first.str(), cases[i].first) << cases[i].packed;
        EXPECT_EQ(second.str(), cases[i].second) << cases[i].packed;
    }
    EXPECT_EQ(traces.GetPackedTrace(6).str(), "m/z 263;SIM");
}

TEST(CCompoundWindowTemplate, NamesAreExactAndValuesStayInTheTables) {
    CCompoundWindowTemplate window;
    struct Case {
        const char* name;
        int range;
    };
    for (const Case& c : {Case{"Integration", 1}, Case{"integration", 0}, Case{"Peak-Centering", 2},
                          Case{"User-Defined", 3}, Case{"", 0}, Case{"Acquisition", 0}}) {
        // Range 2 is set before each name, so a result of 0 shows that an unknown name resets the
        // range instead of leaving it.
        window.SetPrintRange(2);
        window.SetPrintRangeDesc(c.name);
        EXPECT_EQ(window.GetPrintRange(), c.range) << c.name;
    }
    window.SetPrintModeDesc("Overlay");
    EXPECT_EQ(window.GetPrintMode(), kTemplatePrintOverlay);
    window.SetPrintModeDesc("overlay");
    EXPECT_EQ(window.GetPrintModeDesc().str(), "Combined");
    // There are two modes and four ranges, so 2 and 4 are the first values past each table; those
    // and negative ones read as entry 0.
    for (int bad : {-1, 2, 100}) {
        window.SetPrintMode(bad);
        EXPECT_EQ(window.GetPrintModeDesc().str(), "Combined") << bad;
    }
    for (int bad : {-1, 4, 1 << 30}) {
        window.SetPrintRange(bad);
        EXPECT_EQ(window.GetPrintRangeDesc().str(), "Acquisition") << bad;
    }
}

TEST(CCompoundWindowTemplate, KeyNames) {
    struct Case {
        int p;
        const char* item;
        const char* templ;
        const char* trace2;
    };
    for (const Case& c :
         {Case{0, "CompoundItem(p0)", "CompoundTemplate(p0)",
               "P(SampleTemplate)Window1(p0)Trace(p0)2"},
          Case{12, "CompoundItem(p12)", "CompoundTemplate(p12)",
               "P(SampleTemplate)Window1(p0)Trace(p12)2"},
          Case{-1, "CompoundItem", "CompoundTemplate", "P(SampleTemplate)Window1(p0)Trace2"}}) {
        EXPECT_EQ(CCompoundWindowTemplate::ItemKey(c.p).str(), c.item);
        EXPECT_EQ(CCompoundWindowTemplate::TemplateKey(c.p).str(), c.templ);
        // The key repeats the whole section name, and the suffix goes before the trace number:
        // index 12 and trace 2 end in Trace(p12)2.
        EXPECT_EQ(CCompoundWindowTemplate::TraceKey(c.p, "P(SampleTemplate)Window1(p0)", 2).str(),
                  c.trace2);
    }
}

TEST(CCompoundWindowTemplate, SavesTheAldrinWindowAndLoadsItBack) {
    const char* section = "P(SampleTemplate)Window1(p0)";
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // comma decimals where installed
    CCompoundWindowTemplate window = aldrin();
    CCompoundTraceArray traces;
    traces.AddTrace("TIC", "");
    traces.AddTrace("m/z 263", "SIM");
    window.SetTraceList(traces);
    CMemIniFile file;
    window.SaveTemplateToFile(0, section, file);
    // Times are written with six decimals and a point in either locale. Trace keys count from 1,
    // and an empty second part still keeps its semicolon.
    EXPECT_EQ(value(file, section, "CompoundItem(p0)"), "Aldrin;;User-Defined;1.500000;2.250000");
    EXPECT_EQ(value(file, section, "CompoundTemplate(p0)"), "W1;Overlay");
    EXPECT_EQ(value(file, section, "P(SampleTemplate)Window1(p0)Trace(p0)1"), "TIC;");
    EXPECT_EQ(value(file, section, "P(SampleTemplate)Window1(p0)Trace(p0)2"), "m/z 263;SIM");

    CCompoundWindowTemplate back;
    ASSERT_TRUE(back.LoadTemplateFromFile(0, section, file));
    // The old locale returns only after the load, so reading is tried under comma decimals as well
    // as writing.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(back.GetCompoundName().str(), "Aldrin");
    EXPECT_EQ(back.GetAlias().str(), "");
    EXPECT_EQ(back.GetPrintRange(), kTemplateRangeUserDefined);
    EXPECT_EQ(back.GetStartRT(), 1.5f);
    EXPECT_EQ(back.GetEndRT(), 2.25f);
    EXPECT_EQ(back.GetTemplateID().str(), "W1");
    EXPECT_EQ(back.GetPrintMode(), kTemplatePrintOverlay);
    // The description joins the first parts only; "SIM" does not appear.
    EXPECT_EQ(back.GetTraceListDesc().str(), "TIC; m/z 263");
    EXPECT_EQ(CCompoundWindowTemplate().GetTraceListDesc().str(), "");
}

TEST(CCompoundWindowTemplate, ShorterSaveRemovesTheOldTraces) {
    const char* section = "S(SampleTemplate)Window1";
    CMemIniFile file;
    CCompoundWindowTemplate window = aldrin();
    CCompoundTraceArray five;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        five.AddTrace(name, "x");
    }
    window.SetTraceList(five);
    window.SaveTemplateToFile(-1, section, file);
    CCompoundTraceArray two;
    two.AddTrace("f", "y");
    two.AddTrace("g", "y");
    window.SetTraceList(two);
    window.SaveTemplateToFile(-1, section, file);
    CStringArray keys;
    file.GetKeyNames(section, keys);
    // One item, one template and two trace keys make four. If the first save's traces 3 to 5
    // stayed, there would be seven.
    EXPECT_EQ(keys.GetSize(), 4);
    EXPECT_EQ(value(file, section, "S(SampleTemplate)Window1Trace3"), "(missing)");
    CCompoundWindowTemplate back;
    ASSERT_TRUE(back.LoadTemplateFromFile(-1, section, file));
    EXPECT_EQ(back.GetTraceListDesc().str(), "f; g");
}

TEST(CCompoundWindowTemplate, LoadCutsSevenFields) {
    struct Case {
        const char* item;
        const char* templ; // nullptr: key missing
        bool loads;
        const char* name;
        const char* id;
        float end;
    };
    for (const Case& c : {
             Case{"Aldrin;;User-Defined;1.5;2.25", ";Overlay", true, "Aldrin", "", 2.25f},
             Case{"A;al;Integration;1;2", "W;Combined;extra;more", true, "A", "W", 2},
             Case{"A;;Integration;1;2", "W;", false, "A", "W", 2},
             Case{"A;;Integration;1", "W;Overlay", false, "A", "Overlay", 0},
             Case{"B;;x;1;2", nullptr, false, "", "", 0},
             Case{"B;;x;1,5;7e-1;", "W2;Overlay", true, "B", "", 0.7f},
         }) {
        CMemIniFile file;
        file.WriteString("S", "CompoundItem", c.item);
        if (c.templ) {
            file.WriteString("S", "CompoundTemplate", c.templ);
        }
        CCompoundWindowTemplate window;
        // With the item one field short, "A;;Integration;1" and "W;Overlay" join so that W is read
        // as the end time, giving 0, Overlay becomes the ID, and no mode is left, so the load
        // fails though fields were set. A trailing semicolon shifts the other way: the ID is empty
        // and W2 lands in the mode, which still loads. An empty mode fails, and a missing template
        // key fails before anything is set.
        EXPECT_EQ(window.LoadTemplateFromFile(-1, "S", file), c.loads) << c.item;
        EXPECT_EQ(window.GetCompoundName().str(), c.name) << c.item;
        EXPECT_EQ(window.GetTemplateID().str(), c.id) << c.item;
        EXPECT_EQ(window.GetEndRT(), c.end) << c.item;
    }
}

} // namespace
