/*
 * Checks how column definitions turn into text and back, alone and as sets in an ini section. One
 * column becomes a comma-separated line with quoted strings, read according to a version number; a
 * set stores such lines under numbered keys beside a "Version" key. Parsing is all or nothing for
 * a column, while a set skips a bad line and goes on. The tests also fix the index rules for
 * getting, setting and removing columns.
 */
#include "host/controls/CColumns.h"

#include "host/controls/CMemIniFile.h"

#include <gtest/gtest.h>

namespace {

// The strings carry quotes, commas and a semicolon, the characters that could break the quoting of
// the property string. Most other values are distinctive as well, so a field read from the wrong
// place shows up.
CColumn unusual() {
    return CColumn("Conc, \"ng/ml\"", 42, false, "He said \"x\"", CColumn::eAlignRight, 250,
                   CColumn::eAlignCentre, CColumn::eInfoReal, 3, 20, CColumn::eEditList, "a;b,c",
                   "tip", 80, CColumn::eFormatCustom, "%.3f", false);
}

TEST(CColumn, PropertyStringGivesBackEveryProperty) {
    const CColumn original = unusual();
    CColumn read;
    // The version goes in beside the text because the string itself does not carry it.
    ASSERT_TRUE(read.SetProperties(original.GetProperties(), CColumn::m_nPropertiesVersion))
        << original.GetProperties().str();
    EXPECT_EQ(read.GetName(), "Conc, \"ng/ml\"");
    EXPECT_EQ(read.GetIdentifier(), 42);
    EXPECT_FALSE(read.GetShown());
    EXPECT_EQ(read.GetHeading(), "He said \"x\"");
    EXPECT_EQ(read.GetEditChoices(), "a;b,c");
    EXPECT_EQ(read.GetFormat(), "%.3f");
    EXPECT_EQ(read.GetWidth(), 250);
    EXPECT_EQ(read.GetFormatType(), CColumn::eFormatCustom);
    EXPECT_FALSE(read.GetSortable());
    // Equality is the check for properties not read one by one above, such as the alignments, the
    // edit length and the tip.
    EXPECT_TRUE(read == original);
}

TEST(CColumn, VersionZeroHoldsTheFirstFourProperties) {
    // Starting from a column full of other values shows that fields missing from version 0 are
    // reset: the width goes from 250 to the default and the edit list is dropped.
    CColumn read = unusual();
    ASSERT_TRUE(read.SetProperties("\"Vial\",6,0,\"Vial No.\"", 0));
    EXPECT_EQ(read.GetName(), "Vial");
    EXPECT_EQ(read.GetIdentifier(), 6);
    EXPECT_FALSE(read.GetShown());
    EXPECT_EQ(read.GetHeading(), "Vial No.");
    EXPECT_EQ(read.GetWidth(), CColumn::m_nDefaultColumnWidth);
    EXPECT_EQ(read.GetEditType(), CColumn::eEditNone);
}

TEST(CColumn, StringsThatDoNotParseLeaveTheColumnAlone) {
    const std::string good = unusual().GetProperties().str();
    struct Case {
        std::string text;
        int version;
    };
    // The first two rows hold good text with a version that is not known, which is refused before
    // the content can matter. The others break the field count, a number, a flag, the quoting or a
    // range.
    const Case cases[] = {
        {good, 2},
        {good, -1},
        {"\"a\",1,1,\"h\"", 1},                                      // too few fields for version 1
        {good, 0},                                                   // too many for version 0
        {"\"a\",x,1,\"h\"", 0},                                      // identifier not a number
        {"\"a\",1,2,\"h\"", 0},                                      // shown flag neither 0 nor 1
        {"\"a,1,1,\"h\"", 0},                                        // unterminated quote
        {"\"a\"b,1,1,\"h\"", 0},                                     // text after a closing quote
        {"\"a\",1,1,\"h\",9,100,0,0,0,0,0,\"\",\"\",0,0,\"\",1", 1}, // alignment out of range
        {"\"a\",1,1,\"h\",1,100,0,0,-1,0,0,\"\",\"\",0,0,\"\",1", 1}, // negative unsigned
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CColumn column("Kept", 7, true, "Kept", CColumn::eAlignCentre, 100, CColumn::eAlignLeft,
                       CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                       CColumn::eFormatGeneral, "", true);
        // The text taken beforehand reveals a half-applied parse. In "\"a\",x,1,\"h\"" the name is
        // fine and the identifier is not, yet the name must stay "Kept".
        const CString before = column.GetProperties();
        EXPECT_FALSE(column.SetProperties(c.text, c.version));
        EXPECT_EQ(column.GetProperties(), before);
    }
}

TEST(CColumns, EditsByIndexAndName) {
    CColumn named;
    named.SetName("Named");
    CColumn end;
    end.SetIdentifier(CColumns::m_lEndOfColumns);
    // The array is read up to the entry with the end identifier. The column after it must not be
    // taken, so the total is 2 and not 3 or 4.
    const CColumn terminated[] = {named, unusual(), end, CColumn()};
    CColumns set(terminated);
    ASSERT_EQ(set.GetTotal(), 2);

    CColumn found;
    // Lookup by name returns the index, and the total when nothing matches. Since 0 is a valid
    // hit, the result must be compared with GetTotal() and not tested as a flag, unlike the lookup
    // by index, which returns true or false.
    EXPECT_EQ(set.Get("Named", found), 0);
    EXPECT_EQ(found.GetName(), "Named");
    EXPECT_EQ(set.Get("named", found), 2) << "names match byte for byte";
    EXPECT_EQ(set.Get("Absent", found), set.GetTotal());
    EXPECT_FALSE(set.Get(2, found));
    EXPECT_FALSE(set.Get(-1, found));

    // An index equal to the total appends, so the set grows from 2 to 3. Index 3 would then append
    // again, while 4 would leave a gap and is refused.
    EXPECT_TRUE(set.Set(2, CColumn()));  // appends
    EXPECT_TRUE(set.Set(0, unusual()));  // replaces
    EXPECT_FALSE(set.Set(4, CColumn())); // beyond the end
    EXPECT_EQ(set.GetTotal(), 3);
    // Removal moves the later columns down. Two remain, so index 2 is now out of range.
    EXPECT_TRUE(set.Remove(1));
    EXPECT_FALSE(set.Remove(2));
    ASSERT_TRUE(set.Get(0, found));
    EXPECT_TRUE(found == unusual());

    const CColumns copy = set;
    EXPECT_TRUE(copy == set);
    set.RemoveAll();
    EXPECT_EQ(copy.GetTotal(), 2);
}

TEST(CColumns, SavedSetsLoadBackAndPartialSectionsLoadWhatTheyHold) {
    CColumns saved;
    saved.Add(unusual());
    saved.Add(CColumn());
    CMemIniFile ini;
    // Loading stops at the first missing number and would never reach Column9, so the leftover key
    // has to be looked up directly.
    ASSERT_TRUE(ini.WriteString("T", "Column9", "stale"));
    ASSERT_TRUE(saved.SavePropertiesToFile(ini, "T"));
    CString stale;
    EXPECT_FALSE(ini.GetString("T", "Column9", "", stale)) << "the section is replaced";
    CColumns loaded;
    ASSERT_TRUE(loaded.LoadPropertiesFromFile(ini, "T"));
    EXPECT_TRUE(loaded == saved);

    // A missing section leaves the set as it was.
    EXPECT_FALSE(loaded.LoadPropertiesFromFile(ini, "Absent"));
    EXPECT_EQ(loaded.GetTotal(), 2);

    // Without "Version" the strings are version 0; a bad string is skipped;
    // reading stops at the first missing number.
    ASSERT_TRUE(ini.ReadText("[P]\nColumn1=\"A\",1,1,\"A\"\nColumn2=junk\nColumn3=\"C\",3,0,\"C\"\n"
                             "Column5=\"E\",5,1,\"E\"\n",
                             "p.ini"));
    // Column2 is skipped and the missing Column4 ends the reading before Column5, which leaves A
    // and C.
    ASSERT_TRUE(loaded.LoadPropertiesFromFile(ini, "P"));
    ASSERT_EQ(loaded.GetTotal(), 2);
    CColumn c;
    // C sits at index 1 although its key says 3, because a skipped line leaves no empty slot.
    loaded.Get(1, c);
    EXPECT_EQ(c.GetName(), "C");
    EXPECT_FALSE(c.GetShown());

    // A section holding only its version is an empty set.
    ASSERT_TRUE(CColumns().SavePropertiesToFile(ini, "E"));
    // The set still holds A and C here. A section that exists replaces them even when it has no
    // columns, whereas a missing one does not touch them.
    ASSERT_TRUE(loaded.LoadPropertiesFromFile(ini, "E"));
    EXPECT_EQ(loaded.GetTotal(), 0);
}

} // namespace
