/*
 * Checks how the sample template pages of a report format, with their windows, compounds and
 * traces, are read from an ini file and written back. Pages have numbered keys such as
 * CompoundTemplate(p0) and sections such as Window1(p0), or an older-looking single form without
 * page numbers. The tests load text through CReportFormat, look at m_SampleTemplatePages and then
 * at the saved keys or the reported problems. Loading yields at least one page in each case here,
 * while a new record has an empty list.
 */
#include "format/CReportFormat.h"
#include "host/controls/CMemIniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Defines window W1 only. The test text also places a compound in W2, and the page still loads and
// counts both compounds.
const char* const kLayout = R"(<BREVANT_TEMPLATE>
  <PAGE width="200" height="100" />
  <WINDOW name="W1" x="0" y="0" w="100" h="100" />
</BREVANT_TEMPLATE>
)";

// Two pages of windows under the prefix P; layoutPath is page 0's layout.
std::string twoPages(const std::string& layoutPath) {
    // The second page's layout key has to stay on the fourth line, because the expected problem
    // quotes that number. Times are written with six decimals since they are compared as text
    // after saving, so "1.5" would not match. Trace keys repeat the full section name, prefix
    // included.
    return "[P(SampleTemplate)]\n"
           "ReportSampleTemplatePages=2\n"
           "CompoundTemplate(p0)=" +
           layoutPath +
           "\n"
           "CompoundTemplate(p1)=/nowhere/plate-96.xml\n"
           "[P(SampleTemplate)Window1(p0)]\n"
           "CompoundItem(p0)=Aldrin;;User-Defined;1.500000;2.250000\n"
           "CompoundTemplate(p0)=W1;Overlay\n"
           "P(SampleTemplate)Window1(p0)Trace(p0)1=TIC;\n"
           "P(SampleTemplate)Window1(p0)Trace(p0)2=m/z 263;SIM\n"
           "[P(SampleTemplate)Window2(p0)]\n"
           "CompoundItem(p0)=Dieldrin;Diel;Integration;0.000000;0.000000\n"
           "CompoundTemplate(p0)=W2;Combined\n"
           "[P(SampleTemplate)Window1(p1)]\n"
           "CompoundItem(p1)=Endrin;;Peak-Centering;0.000000;0.000000\n"
           "CompoundTemplate(p1)=W1;Combined\n"
           "P(SampleTemplate)Window1(p1)Trace(p1)1=m/z 81;\n";
}

// Every section and key of the file with its value.
std::set<std::string> entries(const CMemIniFile& file) {
    // A set drops the order of sections and keys, so two files can be compared by content alone.
    std::set<std::string> out;
    CStringArray sections;
    file.GetSectionNames(sections);
    for (const CString& section : sections) {
        CStringArray keys;
        file.GetKeyNames(section, keys);
        for (const CString& key : keys) {
            CString value;
            file.GetString(section, key, "", value);
            out.insert("[" + section.str() + "]" + key.str() + "=" + value.str());
        }
    }
    return out;
}

// Loads two pages, one with a readable layout and one without, and checks that every entry of the
// original text is in the saved file.
TEST(SampleTemplatePages, LoadAndSaveKeepEveryTemplateKey) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("plate.xml"), kLayout);
    const std::string text = twoPages(dir.file("plate.xml"));
    qr::test::WriteFile(dir.file("format.ini"), text);
    CReportFormat format;
    ASSERT_TRUE(format.LoadReportFormatFromFile(dir.file("format.ini").c_str(), "P"));
    // The one problem: the second page's layout, named where the file names it.
    ASSERT_EQ(format.GetFileProblems().size(), 1u);
    // Finding the text at position 0 is a starts-with check; whatever follows the path in the
    // message is left open.
    EXPECT_EQ(format.GetFileProblems().front().rfind(
                  dir.file("format.ini") + ":4: [P(SampleTemplate)] CompoundTemplate(p1): layout "
                                           "/nowhere/plate-96.xml could not be read: Cannot read "
                                           "/nowhere/plate-96.xml",
                  0),
              0u)
        << format.GetFileProblems().front();
    ASSERT_EQ(format.m_SampleTemplatePages.size(), 2u);
    EXPECT_TRUE(format.m_SampleTemplatePages.front().IsTemplateLoaded());
    // The second page's layout cannot be read; its name still goes back.
    EXPECT_FALSE(format.m_SampleTemplatePages.back().IsTemplateLoaded());
    EXPECT_EQ(format.m_SampleTemplatePages.front().GetCompoundCount(), 2);

    ASSERT_TRUE(format.SaveReportFormatToFile(dir.file("saved.ini").c_str(), "P"));
    CMemIniFile in;
    ASSERT_TRUE(in.ReadText(text, "in.ini"));
    CMemIniFile saved;
    ASSERT_TRUE(saved.ReadFile(dir.file("saved.ini").c_str()));
    const std::set<std::string> out = entries(saved);
    // Goes one way only: each original entry must be in the saved file, which may hold more, as it
    // also has the format's other sections.
    for (const std::string& entry : entries(in)) {
        EXPECT_EQ(out.count(entry), 1u) << entry;
    }
}

// Shows how the stated page count and the keys present together decide the number of pages.
TEST(SampleTemplatePages, PageCounts) {
    const auto pageKeys = [](int count, int pages, bool single) {
        std::string text =
            "[(SampleTemplate)]\nReportSampleTemplatePages=" + std::to_string(count) + "\n";
        for (int p = 0; p < pages; ++p) {
            text += "CompoundTemplate(p" + std::to_string(p) + ")=\n";
        }
        // The unnumbered layout key must come before the window heading, while the text is still
        // inside (SampleTemplate); after it the key would belong to the window.
        if (single) {
            text += "CompoundTemplate=\n[(SampleTemplate)Window1]\nCompoundItem=A;;;0;0\n"
                    "CompoundTemplate=W1;Overlay\n";
        }
        return text;
    };
    struct Case {
        int count;
        int pages; // numbered pages in the file
        bool single;
        size_t loaded;
        int singleWindows; // of the first page
    };
    // With a positive count the numbered keys decide: a count of 2 with three keys gives 3 pages,
    // and 3 with one key gives 1. With none of them, or a count of 0, the single form supplies one
    // page and its window. A negative count with two numbered keys also gives just one page.
    for (const Case& c :
         {Case{2, 3, false, 3, 0}, Case{3, 1, false, 1, 0}, Case{2, 0, true, 1, 1},
          Case{0, 2, true, 1, 1}, Case{0, 0, false, 1, 0}, Case{-4, 2, false, 1, 0}}) {
        CMemIniFile file;
        ASSERT_TRUE(file.ReadText(pageKeys(c.count, c.pages, c.single), "f.ini"));
        CReportFormat format;
        format.LoadReportFormatFromIni(file, "");
        EXPECT_EQ(format.m_SampleTemplatePages.size(), c.loaded) << c.count << "/" << c.pages;
        EXPECT_EQ(format.m_SampleTemplatePages.front().GetCompoundCount(), c.singleWindows)
            << c.count << "/" << c.pages;
    }
}

// An empty list is saved as a count of 0 with no page keys, and reading that back gives one page
// without a layout name.
TEST(SampleTemplatePages, EmptyListSavesZeroAndLoadsOnePage) {
    CReportFormat fresh;
    EXPECT_TRUE(fresh.m_SampleTemplatePages.empty());
    CMemIniFile file;
    fresh.SaveReportFormatToIni(file, "");
    // Neither the starting -1 nor the fallback 7 can be mistaken for the 0 that must come from the
    // file.
    int count = -1;
    EXPECT_TRUE(file.GetIntString("(SampleTemplate)", "ReportSampleTemplatePages", 7, count));
    EXPECT_EQ(count, 0);
    CString name;
    EXPECT_FALSE(file.GetString("(SampleTemplate)", "CompoundTemplate(p0)", "", name));

    // Fills the record with two pages first, so the second load has something to replace.
    CReportFormat format;
    CMemIniFile two;
    ASSERT_TRUE(two.ReadText("[(SampleTemplate)]\nReportSampleTemplatePages=2\n"
                             "CompoundTemplate(p0)=a.xml\nCompoundTemplate(p1)=b.xml\n",
                             "two.ini"));
    format.LoadReportFormatFromIni(two, "");
    ASSERT_EQ(format.m_SampleTemplatePages.size(), 2u);
    // Loading again leaves exactly the second file's pages.
    format.LoadReportFormatFromIni(file, "");
    ASSERT_EQ(format.m_SampleTemplatePages.size(), 1u);
    EXPECT_EQ(format.m_SampleTemplatePages.front().GetTemplateFileName().str(), "");
}

// Names that only resemble template keys are reported, while well-formed ones are accepted even
// when no such page is loaded.
TEST(SampleTemplatePages, UnknownTemplateLikeNamesAreStillReported) {
    CMemIniFile file;
    qr::test::TempDir dir;
    // "(px)" and "(p)" lack a page number and "Window" lacks a window number. "(p1)" and
    // "Window3(p4)" are well formed, so they pass although the file gives no page count.
    qr::test::WriteFile(dir.file("f.ini"), "[(SampleTemplate)]\nCompoundTemplate(p1)=a.xml\n"
                                           "CompoundTemplate(px)=b\n[(SampleTemplate)Window]\n"
                                           "[(SampleTemplate)Window2(p)]\n"
                                           "[(SampleTemplate)Window3(p4)]\n");
    CReportFormat format;
    ASSERT_TRUE(format.LoadReportFormatFromFile(dir.file("f.ini").c_str(), ""));
    std::string problems;
    for (const std::string& p : format.GetFileProblems()) {
        problems += p + "\n";
    }
    // The names are searched with their closing brackets, so "Window]" cannot be satisfied by the
    // message about Window2(p).
    EXPECT_NE(problems.find("CompoundTemplate(px)"), std::string::npos) << problems;
    EXPECT_NE(problems.find("[(SampleTemplate)Window]"), std::string::npos) << problems;
    EXPECT_NE(problems.find("[(SampleTemplate)Window2(p)]"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("CompoundTemplate(p1)"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("Window3(p4)"), std::string::npos) << problems;
}

} // namespace
