/*
 * Checks how one compound entry is parsed and written, and how a list of entries passes through an
 * ini section. The entry tests call Load and Save on plain strings, while the list tests save to
 * or load from a CMemIniFile held in memory. Save puts quotes around the whole entry, but Load
 * takes the text without the outermost pair.
 */
#include "format/CCompoundOptions.h"
#include "host/controls/CMemIniFile.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

TEST(CCompoundOption, EntryStringsOfBothVersions) {
    struct Case {
        const char* text;
        unsigned version;
        bool ok;
        const char* name;
        double start;
        double end;
        bool enabled;
        const char* alias; // as GetCompoundAlias gives it
    };
    // Version 0 needs four fields and ignores a fifth; version 1 needs five and ignores a sixth. A
    // text that is too short fails but keeps the fields it had, while version 2 or an empty text
    // leaves the defaults, -1 for both times. Numbers are read as far as they go: "5.5abc" gives
    // 5.5 and "x" gives 0. Only FALSE, in any case, disables, so "0", "yes" and an empty field
    // enable. In the row with outer quotes the last field is FALSE with a quote after it, which
    // therefore counts as enabled.
    const Case cases[] = {
        {R"(N","-1.000000","5.500000","TRUE","N)", 1, true, "N", -1.0, 5.5, true, "N"},
        {R"(N","-1.000000","5.500000","TRUE","Alias)", 0, true, "N", -1.0, 5.5, true, "N"},
        {R"(N","1","2","TRUE","Alias","extra)", 1, true, "N", 1, 2, true, "Alias"},
        {R"(N","1","2)", 0, false, "N", 1, 2, false, "N"},
        {R"(N","1","2)", 1, false, "N", 1, 2, false, "N"},
        {R"(N","1","2","TRUE)", 1, false, "N", 1, 2, true, "N"},
        {R"(N","1","2","TRUE","A)", 2, false, "", -1, -1, false, ""},
        {R"(N","x","5.5abc","fAlSe)", 0, true, "N", 0.0, 5.5, false, "N"},
        {R"(N","  7e1","+.5","yes)", 0, true, "N", 70.0, 0.5, true, "N"},
        {R"(N","1","2","0)", 0, true, "N", 1, 2, true, "N"},
        {R"(N","1","2","","A)", 1, true, "N", 1, 2, true, "A"},
        {R"("N","1","2","FALSE")", 0, true, "\"N", 1, 2, true, "\"N"},
        {"", 0, false, "", -1, -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCompoundOption option;
        EXPECT_EQ(option.Load(c.text, c.version), c.ok);
        EXPECT_EQ(option.GetCompoundName(), c.name);
        EXPECT_DOUBLE_EQ(option.GetStartPrintTime(), c.start);
        EXPECT_DOUBLE_EQ(option.GetEndPrintTime(), c.end);
        EXPECT_EQ(option.GetEnabled(), c.enabled);
        EXPECT_EQ(option.GetCompoundAlias(), c.alias);
    }
}

TEST(CCompoundOption, SaveWritesVersionOneWithTheAliasOrTheName) {
    CCompoundOption option("N");
    option.SetStartPrintTime(-1.0);
    option.SetEndPrintTime(5.5);
    option.SetEnabled(true);
    // No alias was set, so the last field repeats the name.
    const CString expected = R"("N","-1.000000","5.500000","TRUE","N")";
    EXPECT_EQ(option.Save(), expected);

    // The stored form does not depend on the process locale.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        // German uses a decimal comma, so a locale-bound format would write -1,000000 here, and a
        // locale-bound parse of 1.25 below would stop at the point and give 1.
        EXPECT_EQ(option.Save(), expected);
        CCompoundOption read;
        EXPECT_TRUE(read.Load(R"(N","1.25","2","TRUE)", 0));
        EXPECT_DOUBLE_EQ(read.GetStartPrintTime(), 1.25);
        // The locale belongs to the whole process, so it must go back before later tests run.
        std::setlocale(LC_ALL, "C");
    }

    option.SetCompoundAlias("Shown");
    option.SetEnabled(false);
    EXPECT_EQ(option.Save(), CString(R"("N","-1.000000","5.500000","FALSE","Shown")"));
}

// The times are left at their default of -1, and an empty alias makes GetCompoundAlias fall back
// to the name.
CCompoundOption* entry(const char* name, bool enabled, const char* alias = "") {
    auto* option = new CCompoundOption(name);
    option->SetEnabled(enabled);
    option->SetCompoundAlias(alias);
    return option;
}

TEST(CCompoundOptions, SaveKeepsEnabledEntriesAndLoadReadsThemBack) {
    CCompoundOptions list;
    list.Add(entry("Atrazine", true));
    list.Add(entry("Simazine", false));
    list.Add(entry("Diuron", true, "DCMU"));
    EXPECT_EQ(list.Add(nullptr), -1);
    CMemIniFile ini;
    // A leftover key from a longer list: saving has to clear the section, or Column7 would be a
    // fourth key below.
    ASSERT_TRUE(ini.WriteString("P(CompoundHeadingOrder)", "Column7", "stale"));
    list.SaveCompoundOptionsToFile(ini, "P");

    CStringArray keys;
    ini.GetKeyNames("P(CompoundHeadingOrder)", keys);
    ASSERT_EQ(keys.GetSize(), 3);
    EXPECT_EQ(keys[0], "Version");
    EXPECT_EQ(keys[1], "Column1");
    // Simazine is disabled and not written, and the numbers close up: Diuron, third in the list,
    // becomes Column2. A gap would end the next load early.
    EXPECT_EQ(keys[2], "Column2");
    CString value;
    ini.GetString("P(CompoundHeadingOrder)", "Column2", "", value);
    EXPECT_EQ(value, CString(R"("Diuron","-1.000000","-1.000000","TRUE","DCMU")"));

    CCompoundOptions loaded;
    // Loading replaces the content instead of adding to it, so this entry must be gone afterwards.
    loaded.Add(entry("Old", true));
    loaded.LoadCompoundOptionsFromFile(ini, "P");
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded.GetAt(0)->GetCompoundAlias(), "Atrazine");
    EXPECT_EQ(loaded.GetAt(1)->GetCompoundAlias(), "DCMU");
    // The lookup ignores case, unlike the column names of the heading order.
    EXPECT_EQ(loaded.FindCompound("DIURON"), 1);
    EXPECT_EQ(loaded.FindCompound("Old"), -1);
    EXPECT_EQ(loaded.GetAt(2), nullptr);
    loaded.RemoveAt(0);
    EXPECT_EQ(loaded.GetAt(0)->GetCompoundName(), "Diuron");
    EXPECT_EQ(CCompoundOptions().FindCompound("x"), -1);
}

TEST(CCompoundOptions, LoadSkipsWhatDoesNotParse) {
    struct Case {
        const char* text;
        int size;
    };
    const Case cases[] = {
        // Gap: only Column1 is read.
        {"[(CompoundHeadingOrder)]\nVersion=1\nColumn1=\"A\",\"1\",\"2\",\"TRUE\",\"A\"\n"
         "Column3=\"C\",\"1\",\"2\",\"TRUE\",\"C\"\n",
         1},
        // A bad entry is skipped and the next one still read.
        {"[(CompoundHeadingOrder)]\nVersion=1\nColumn1=\"A\",\"1\"\n"
         "Column2=\"B\",\"1\",\"2\",\"TRUE\",\"B\"\n",
         1},
        // Without Version the entries are version 0.
        {"[(CompoundHeadingOrder)]\nColumn1=\"A\",\"1\",\"2\",\"TRUE\"\n", 1},
        // An unknown version reads nothing.
        {"[(CompoundHeadingOrder)]\nVersion=2\nColumn1=\"A\",\"1\",\"2\",\"TRUE\",\"A\"\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMemIniFile ini;
        ASSERT_TRUE(ini.ReadText(c.text, "o.ini"));
        CCompoundOptions list;
        list.Add(entry("Old", true));
        // The section name is the prefix plus "(CompoundHeadingOrder)", so an empty prefix matches
        // the texts above. "Old" disappears even when nothing is read, hence the size 0 for the
        // empty file.
        list.LoadCompoundOptionsFromFile(ini, "");
        EXPECT_EQ(list.GetSize(), c.size);
    }
}

} // namespace
