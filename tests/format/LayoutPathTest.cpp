// Where a report format's sample template pages find their layouts: a
// relative name beside the format file, an absolute one where it says,
// the stored name saved back as written; a layout that cannot be read is
// one of the format file's problems.
#include "format/CReportFormat.h"
#include "host/controls/CMemIniFile.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

const char* const kLayout =
    "<BREVANT_TEMPLATE><PAGE width=\"10\" height=\"10\" />"
    "<WINDOW name=\"W1\" x=\"0\" y=\"0\" w=\"5\" h=\"5\" /></BREVANT_TEMPLATE>";

std::string onePage(const std::string& layout) {
    return "[(SampleTemplate)]\nReportSampleTemplatePages=1\nCompoundTemplate(p0)=" + layout +
           "\n[(SampleTemplate)Window1(p0)]\nCompoundItem(p0)=Aldrin;;Acquisition;0;0\n"
           "CompoundTemplate(p0)=W1;Overlay\n";
}

TEST(LayoutPath, RelativeNamesAreFoundBesideTheFormatFile) {
    qr::test::TempDir dir;
    std::filesystem::create_directories(dir.file("formats/layouts"));
    qr::test::WriteFile(dir.file("formats/beside.xml"), kLayout);
    qr::test::WriteFile(dir.file("formats/layouts/below.xml"), kLayout);
    qr::test::WriteFile(dir.file("elsewhere.xml"), kLayout);
    struct Case {
        std::string stored;
        std::string opened;
    } const cases[] = {
        {"beside.xml", dir.file("formats/beside.xml")},
        {"layouts/below.xml", dir.file("formats/layouts/below.xml")},
        {"../elsewhere.xml", dir.file("formats/../elsewhere.xml")},
        {dir.file("elsewhere.xml"), dir.file("elsewhere.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string formatFile = dir.file("formats/format.ini");
        qr::test::WriteFile(formatFile, onePage(c.stored));
        CReportFormat format;
        ASSERT_TRUE(format.LoadReportFormatFromFile(formatFile.c_str(), ""));
        EXPECT_TRUE(format.GetFileProblems().empty()) << format.GetFileProblems().front();
        CCompoundTemplate& page = format.m_SampleTemplatePages.front();
        EXPECT_TRUE(page.IsTemplateLoaded()) << page.GetTemplateError().str();
        EXPECT_EQ(page.GetLayoutPath().str(), c.opened);
        // Each print reads the layout again from the same place.
        EXPECT_TRUE(page.Initialise());
        // A copy opens the same file.
        const CCompoundTemplate copy(page);
        EXPECT_TRUE(copy.IsTemplateLoaded());
        // The name goes back as the file wrote it.
        CMemIniFile saved;
        format.SaveReportFormatToIni(saved, "");
        CString name;
        saved.GetString("(SampleTemplate)", "CompoundTemplate(p0)", "", name);
        EXPECT_EQ(name.str(), c.stored);
    }
}

TEST(LayoutPath, AFormatReadFromMemoryOpensRelativeNamesFromTheWorkingFolder) {
    CMemIniFile file;
    ASSERT_TRUE(file.ReadText(onePage("beside.xml"), "memory.ini"));
    CReportFormat format;
    format.LoadReportFormatFromIni(file, "");
    EXPECT_EQ(format.m_SampleTemplatePages.front().GetLayoutPath().str(), "beside.xml");
}

TEST(LayoutPath, UnreadableLayoutsAreAmongTheFilesProblems) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("bad.xml"), "<BREVANT_TEMPLATE>\n<WINDOW\n");
    struct Case {
        std::string text;
        std::string problem;
    } const cases[] = {
        {onePage("missing.xml"),
         dir.file("f.ini") +
             ":3: [(SampleTemplate)] CompoundTemplate(p0): layout missing.xml "
             "could not be read: Cannot read " +
             dir.file("missing.xml")},
        {onePage("bad.xml"), dir.file("f.ini") +
                                 ":3: [(SampleTemplate)] CompoundTemplate(p0): "
                                 "layout bad.xml could not be read: " +
                                 dir.file("bad.xml") + ":2:8: not well-formed XML"},
        // The single-page form names its key without a page number.
        {"[(SampleTemplate)]\nCompoundTemplate=missing.xml\n",
         dir.file("f.ini") +
             ":2: [(SampleTemplate)] CompoundTemplate: layout missing.xml could "
             "not be read: Cannot read " +
             dir.file("missing.xml")},
    };
    for (const Case& c : cases) {
        qr::test::WriteFile(dir.file("f.ini"), c.text);
        CReportFormat format;
        // Still a format: the page and its layout name are kept.
        ASSERT_TRUE(format.LoadReportFormatFromFile(dir.file("f.ini").c_str(), ""));
        ASSERT_EQ(format.GetFileProblems().size(), 1u) << c.problem;
        EXPECT_EQ(format.GetFileProblems().front().rfind(c.problem, 0), 0u)
            << format.GetFileProblems().front();
    }
}

} // namespace
