/*
 * Pins down how CString behaves at its edges: slices beyond the ends, searches that fail,
 * formatting of long text, editing in place, tokenizing, direct buffer access and null pointers.
 * Each test builds its own string and shares no state with the others.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>

TEST(CString, SlicesClampToTheString) {
    const CString s("results.dat");
    EXPECT_EQ(s.Left(7), "results");
    EXPECT_EQ(s.Left(99), "results.dat");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(3), "dat");
    EXPECT_EQ(s.Right(99), "results.dat");
    EXPECT_EQ(s.Mid(8), "dat");
    EXPECT_EQ(s.Mid(8, 99), "dat");
    EXPECT_EQ(s.Mid(99), "");
    // A negative start is moved to 0 and the count still applies, giving two characters.
    EXPECT_EQ(s.Mid(-3, 2), "re");
}

TEST(CString, FindAndReverseFind) {
    const CString s("my.data_1_1_4");
    EXPECT_EQ(s.Find('.'), 2);
    EXPECT_EQ(s.Find("_1"), 7);
    // Starting at 8 skips the match at 7, and the result still counts from the start of the
    // string.
    EXPECT_EQ(s.Find("_1", 8), 9);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find('m', 99), -1);
    EXPECT_EQ(s.ReverseFind('_'), 11);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.FindOneOf("_."), 2);
}

TEST(CString, FormatGrowsBeyondTheSmallBuffer) {
    CString s;
    s.Format("Page %d of %d", 2, 3);
    EXPECT_EQ(s, "Page 2 of 3");
    const std::string longText(1000, 'x');
    s.Format("[%s]", longText.c_str());
    EXPECT_EQ(s.GetLength(), 1002);
    s.AppendFormat("%s", "!");
    EXPECT_EQ(s.Right(2), "]!");
}

TEST(CString, EditingOperations) {
    CString s("  a,b,,c  ");
    s.Trim();
    EXPECT_EQ(s, "a,b,,c");
    EXPECT_EQ(s.Replace(",,", ","), 1);
    EXPECT_EQ(s, "a,b,c");
    EXPECT_EQ(s.Remove(','), 2);
    EXPECT_EQ(s, "abc");
    s.Insert(1, "XY");
    EXPECT_EQ(s, "aXYbc");
    s.Delete(1, 2);
    EXPECT_EQ(s, "abc");
    s.MakeUpper();
    EXPECT_EQ(s, "ABC");
    EXPECT_EQ(s.CompareNoCase("abc"), 0);
    EXPECT_LT(s.Compare("ABD"), 0);
}

TEST(CString, TokenizeSkipsEmptyTokens) {
    const CString s("1,,2;3");
    int pos = 0;
    std::vector<std::string> tokens;
    // Tokenize moves pos past each token and makes it negative once none is left, so pos has to be
    // tested after the call and before the token is used.
    for (CString t = s.Tokenize(",;", pos); pos >= 0; t = s.Tokenize(",;", pos)) {
        tokens.push_back(t.str());
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(CString, BufferAccess) {
    CString s;
    char* buffer = s.GetBuffer(16);
    std::snprintf(buffer, 16, "%s", "Adobe PDF");
    // Text written through the raw pointer does not update the length. ReleaseBuffer takes it from
    // the terminator, here 9.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "Adobe PDF");
    EXPECT_EQ(s.GetLength(), 9);
}

TEST(CString, NullPointersReadAsEmpty) {
    CString s(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    s += static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
}
