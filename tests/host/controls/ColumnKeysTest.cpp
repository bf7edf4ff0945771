/*
 * Checks the helpers that store a list of strings in an ini section under numbered keys, Column1
 * onwards, and read it back. The number alone gives the order, and the first gap ends the list.
 */
#include "host/controls/ColumnKeys.h"

#include "host/controls/CMemIniFile.h"

#include <gtest/gtest.h>

namespace {

using qr::controls::ReadColumnKeys;
using qr::controls::WriteColumnKeys;

TEST(ColumnKeys, WrittenValuesAreNumberedFromOneAndReadBack) {
    CMemIniFile ini;
    ASSERT_TRUE(ini.WriteIntString("Set", "Version", 2));
    // The empty middle value still gets its key. Without Column2, reading would stop there and
    // lose "C". The "Version" key written earlier survives.
    ASSERT_TRUE(WriteColumnKeys(ini, "Set", {"\"A\",1", "", "C"}));
    EXPECT_EQ(ini.GetText(), "[Set]\nVersion=2\nColumn1=\"A\",1\nColumn2=\nColumn3=C\n");
    EXPECT_EQ(ReadColumnKeys(ini, "Set"), (std::vector<CString>{"\"A\",1", "", "C"}));
    EXPECT_TRUE(WriteColumnKeys(ini, "Empty", {}));
    EXPECT_FALSE(ini.HasSection("Empty"));
}

TEST(ColumnKeys, ReadingStopsAtTheFirstMissingNumber) {
    // The second case shows that number decides and not file order, in any letter case. "Column0"
    // and "Column01" do not count as the first key.
    const std::pair<const char*, std::vector<CString>> cases[] = {
        {"[S]\nColumn1=a\nColumn2=b\nColumn4=d\n", {"a", "b"}},
        {"[S]\ncolumn2=b\nCOLUMN1=a\n", {"a", "b"}},
        {"[S]\nColumn2=b\n", {}},
        {"[S]\nColumn0=z\nColumn01=y\nColumn1=a\n", {"a"}},
        {"[Other]\nColumn1=a\n", {}},
    };
    for (const auto& [text, expected] : cases) {
        CMemIniFile ini;
        ASSERT_TRUE(ini.ReadText(text, "test.ini"));
        EXPECT_EQ(ReadColumnKeys(ini, "S"), expected) << text;
    }
}

TEST(ColumnKeys, ASectionNameTheFileCannotHoldWritesNothing) {
    CMemIniFile ini;
    // The blanks around the name would be lost on reading, so the write fails and leaves no keys
    // behind.
    EXPECT_FALSE(WriteColumnKeys(ini, " padded ", {"a", "b"}));
    EXPECT_EQ(ini.GetText(), "");
}

} // namespace
