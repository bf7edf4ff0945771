/*
 * Checks an ini file held in memory: text is parsed into sections and keys, read through typed
 * getters, changed by writes and turned back into text or a file. Damaged lines are skipped with a
 * warning that names file and line, whereas an unsuitable file is refused as a whole with an error
 * text. Names match without regard to case, and the first spelling and position are kept. Values
 * may hold any bytes, but names the format could not give back are rejected on writing.
 */
#include "host/controls/CMemIniFile.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Copies into standard strings so that a whole list can be compared with one expectation.
std::vector<std::string> names(const CStringArray& array) {
    std::vector<std::string> out;
    for (const CString& s : array) {
        out.push_back(s.str());
    }
    return out;
}

TEST(CMemIniFile, AnyByteStringSurvivesWriteAndRead) {
    // The NUL entry states its length, 4 + 1 + 7 = 12, since a string built from the bare literal
    // would end at the NUL. The entries with a written-out "\n" or "\x41" check that a literal
    // backslash is not taken for an escape on reading.
    const std::string values[] = {"",
                                  "two\nlines",
                                  "crlf\r\nend\r",
                                  "  leading blanks",
                                  "trailing blank ",
                                  " ",
                                  "tab\there",
                                  "back\\slash \\n not an escape",
                                  "\\x41 literal",
                                  "ctrl \x01\x1f\x7f",
                                  std::string("nul \0 inside", 12),
                                  "high bytes \xe9\xff",
                                  "=[x];#",
                                  "ends with backslash\\"};
    qr::test::TempDir dir;
    CMemIniFile out;
    for (size_t i = 0; i < std::size(values); ++i) {
        ASSERT_TRUE(out.WriteString("S", qr::test::Numbered("K", i).c_str(), values[i]));
    }
    ASSERT_TRUE(out.WriteFile(dir.file("v.ini").c_str())) << out.GetErrorText().str();
    const std::string text = qr::test::ReadFile(dir.file("v.ini"));
    // One header line and one line per value make 15 for the 14 values. More would mean that a
    // line break inside a value had reached the file as it is.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + std::ssize(values));

    CMemIniFile in;
    ASSERT_TRUE(in.ReadFile(dir.file("v.ini").c_str())) << in.GetErrorText().str();
    // A value that spilled onto a second line would be reported here as a skipped line.
    EXPECT_TRUE(in.GetWarnings().empty());
    for (size_t i = 0; i < std::size(values); ++i) {
        CString value;
        // The default "?" equals none of the values, so a lost key cannot pass for the empty
        // string.
        ASSERT_TRUE(in.GetString("S", qr::test::Numbered("K", i).c_str(), "?", value));
        EXPECT_EQ(value.str(), values[i]) << "value " << i;
    }
}

TEST(CMemIniFile, ReadsHandWrittenFilesAndNamesWhatItSkips) {
    // The warnings expected below count these lines from 1, so adding or removing one shifts the
    // numbers after it. Both kinds of line ending are mixed on purpose of the check, and the last
    // line has none.
    const std::string text = "; comment\r\n"
                             "orphan=1\r\n"
                             "[Alpha]\r\n"
                             "  Key One =  spaced value  \r\n"
                             "garbage line\n"
                             "[Beta]\n"
                             "x=1\n"
                             "[alpha]\n"
                             "key one=second\n"
                             "Two=2\n"
                             "[broken\n"
                             "lost=1\n"
                             "=novalue\n"
                             "[Beta]\n"
                             "last=no newline";
    CMemIniFile ini;
    ASSERT_TRUE(ini.ReadText(text, "f.ini"));
    CString value;
    EXPECT_TRUE(ini.GetString("ALPHA", "KEY ONE", "", value));
    // Blanks around key and value are trimmed. The later "key one=second" under [alpha] loses to
    // this first value.
    EXPECT_EQ(value, "spaced value");
    EXPECT_TRUE(ini.GetString("Alpha", "two", "", value));
    EXPECT_EQ(value, "2");
    EXPECT_TRUE(ini.GetString("Beta", "last", "", value));
    EXPECT_EQ(value, "no newline");
    // A broken header ends the section before it. Otherwise "lost" would silently join the section
    // that was open.
    EXPECT_FALSE(ini.GetString("Beta", "lost", "dflt", value));
    EXPECT_EQ(value, "dflt");

    CStringArray list;
    ini.GetSectionNames(list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Alpha", "Beta"}));
    // The list proves that "lost" did not slip into Alpha, the section open before the broken
    // header. It also shows that a key keeps the spelling of its first appearance.
    ini.GetKeyNames("alpha", list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Key One", "Two"}));

    const std::vector<std::string> expected = {
        "f.ini:2: key outside any section; skipped",
        "f.ini:5: not a \"key=value\" line; skipped",
        "f.ini:8: section [alpha] appears again; its keys join the first one",
        "f.ini:9: key key one appears again in [Alpha]; the first value is kept",
        "f.ini:11: not a section header; the keys that follow are skipped",
        "f.ini:12: key outside any section; skipped",
        "f.ini:13: not a \"key=value\" line; skipped",
        "f.ini:14: section [Beta] appears again; its keys join the first one"};
    EXPECT_EQ(ini.GetWarnings(), expected);
}

TEST(CMemIniFile, TypedReadsTakeTheDefaultForTextOfAnotherType) {
    // Each read has a flag for whether the text was of its type, and the value left in the output
    // afterwards. The defaults are true for the boolean and 7 for both numbers.
    struct Case {
        const char* text;
        bool boolOk;
        bool boolValue;
        bool intOk;
        int intValue;
        bool dwordOk;
        DWORD dwordValue;
    };
    // The limits differ by type: -1 fits the int but not the DWORD, 2147483648 is one above the
    // largest int and still fits the DWORD, and 4294967296 is one above the largest DWORD and fits
    // neither. A number followed by other text is refused whole, so "12abc" gives 7 and not 12.
    const Case cases[] = {
        {"TRUE", true, true, false, 7, false, 7},
        {"false", true, false, false, 7, false, 7},
        {"Yes", true, true, false, 7, false, 7},
        {"off", true, false, false, 7, false, 7},
        {"1", true, true, true, 1, true, 1},
        {"0", true, false, true, 0, true, 0},
        {"2", false, true, true, 2, true, 2},
        {"-1", false, true, true, -1, false, 7},
        {"+5", false, true, true, 5, true, 5},
        {"12abc", false, true, false, 7, false, 7},
        {"1.5", false, true, false, 7, false, 7},
        {"0x10", false, true, false, 7, false, 7},
        {"2147483647", false, true, true, 2147483647, true, 2147483647u},
        {"2147483648", false, true, false, 7, true, 2147483648u},
        {"-2147483648", false, true, true, INT32_MIN, false, 7},
        {"4294967296", false, true, false, 7, false, 7},
        {"", false, true, false, 7, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMemIniFile ini;
        ASSERT_TRUE(ini.ReadText(std::string("[S]\nk=") + c.text + "\n", "t.ini"));
        // The outputs start at values other than the defaults, so a failed read that leaves its
        // output unset is noticed.
        bool b = false;
        int i = 0;
        DWORD d = 0;
        EXPECT_EQ(ini.GetBoolString("S", "k", true, b), c.boolOk);
        EXPECT_EQ(b, c.boolValue);
        EXPECT_EQ(ini.GetIntString("S", "k", 7, i), c.intOk);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(ini.GetDWORDString("S", "k", 7, d), c.dwordOk);
        EXPECT_EQ(d, c.dwordValue);
    }
    CMemIniFile ini;
    ASSERT_TRUE(ini.ReadText("[S]\nk=abc\n", "t.ini"));
    LONG l = 0;
    EXPECT_FALSE(ini.GetLongString("S", "k", 240, l));
    EXPECT_EQ(l, 240);
    // Falling back to the default is not silent: the warning gives the line of the key, the
    // accepted range and the value used instead.
    ASSERT_EQ(ini.GetWarnings().size(), 1u);
    EXPECT_EQ(ini.GetWarnings()[0], "t.ini:2: [S] k=abc is not a whole number from -2147483648 "
                                    "to 2147483647; 240 is used");
}

TEST(CMemIniFile, WritesKeepOrderAndRefuseNamesTheFileCannotHold) {
    CMemIniFile ini;
    ASSERT_TRUE(ini.WriteIntString("B", "n", 1));
    ASSERT_TRUE(ini.WriteBoolString("A", "flag", true));
    ASSERT_TRUE(ini.WriteDWORDString("B", "d", 4294967295u));
    // The key "N" in "b" is the "n" already in [B]. Its value changes from 1 to -5 while its
    // spelling and its place before "d" stay.
    ASSERT_TRUE(ini.WriteLongString("b", "N", -5)); // same key, replaced in place
    ASSERT_TRUE(ini.WriteString("A", "s", "x"));
    // Sections stand in the order of their first write, although the writes to A and B alternate.
    // A blank line separates them and none follows the last.
    EXPECT_EQ(ini.GetText(), "[B]\nn=-5\nd=4294967295\n\n[A]\nflag=TRUE\ns=x\n");

    // These names would not come back from the file as they went in: "a=b" would be split at its
    // own "=", "[k" would look like a header, outer blanks would be trimmed and a line break would
    // cut the line.
    for (const auto& [section, key] :
         std::vector<std::pair<const char*, const char*>>{{"", "k"},
                                                          {"S", ""},
                                                          {"S", "a=b"},
                                                          {"S", "[k"},
                                                          {"S", ";k"},
                                                          {"S", "#k"},
                                                          {"S", " k"},
                                                          {"S", "k "},
                                                          {"a\nb", "k"},
                                                          {"S", "k\r"},
                                                          {" S", "k"}}) {
        EXPECT_FALSE(ini.WriteString(section, key, "v")) << section << "/" << key;
    }
    // The text is unchanged, so a refused write does not leave an empty section [S] behind either.
    EXPECT_EQ(ini.GetText(), "[B]\nn=-5\nd=4294967295\n\n[A]\nflag=TRUE\ns=x\n");

    EXPECT_TRUE(ini.RemoveValue("b", "N"));
    // The key is already gone, and removing nothing reports false.
    EXPECT_FALSE(ini.RemoveValue("B", "N"));
    EXPECT_TRUE(ini.RemoveSection("a"));
    EXPECT_FALSE(ini.HasSection("A"));
    // A removed name has lost its place. Written again, "n" goes behind "d", and [A] is created
    // anew with none of its old keys.
    ASSERT_TRUE(ini.WriteString("B", "n", "back"));
    ASSERT_TRUE(ini.WriteString("A", "x", "1"));
    EXPECT_EQ(ini.GetText(), "[B]\nd=4294967295\nn=back\n\n[A]\nx=1\n");
}

TEST(CMemIniFile, RefusesFilesThatAreNotSmallTextFiles) {
    qr::test::TempDir dir;
    // The explicit length of 13 keeps the bytes after the NUL, which sits on the third line as the
    // error text must say.
    qr::test::WriteFile(dir.file("binary.ini"), std::string("[S]\nk=1\nab\0cd", 13));
    std::filesystem::create_directory(dir.file("folder.ini"));
    { std::ofstream big(dir.file("big.ini")); }
    // Extending an empty file sets its size without writing 16 MB of data. One byte above the
    // limit, 16777216 + 1, is the smallest size that must be refused.
    ASSERT_EQ(::truncate(dir.file("big.ini").c_str(), CMemIniFile::kMaxFileSize + 1), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"missing.ini", "No such file"},
        {"folder.ini", "not a regular file"},
        {"binary.ini", "line 3 holds a NUL byte"},
        {"big.ini", "the file has 16777217 bytes"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        CMemIniFile ini;
        // Content is loaded first to show that a failed read drops it. A caller that ignores the
        // error then finds nothing, and not the values of another file.
        ASSERT_TRUE(ini.ReadText("[Old]\nk=1\n", "old"));
        EXPECT_FALSE(ini.ReadFile(dir.file(name).c_str()));
        EXPECT_NE(ini.GetErrorText().str().find(dir.file(name)), std::string::npos);
        EXPECT_NE(ini.GetErrorText().str().find(reason), std::string::npos)
            << ini.GetErrorText().str();
        EXPECT_FALSE(ini.HasSection("Old"));
    }
}

TEST(CMemIniFile, FailedWriteNamesTheFileAndKeepsWhatWasThere) {
    qr::test::TempDir dir;
    const std::string target = dir.file("taken");
    std::filesystem::create_directory(target);
    // A file cannot take the place of a directory that has something in it, so the write fails
    // whatever rights the user running the test has.
    qr::test::WriteFile(target + "/inside", "kept");
    CMemIniFile ini;
    ASSERT_TRUE(ini.WriteString("S", "k", "v"));
    EXPECT_FALSE(ini.WriteFile(target.c_str()));
    EXPECT_NE(ini.GetErrorText().str().find(target), std::string::npos);
    EXPECT_EQ(qr::test::ReadFile(target + "/inside"), "kept");
    // The one entry counted is the directory "taken" itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind
}

} // namespace
