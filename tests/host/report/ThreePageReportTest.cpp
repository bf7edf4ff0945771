// The three-page example end to end: what a user gets in the PDF file.
#include "examples/three_page_report/ThreePageReport.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using qr::test::ReadFile;
using qr::test::RunCommand;
using qr::test::TempDir;

namespace {

std::string pageText(const std::string& pdf, int page) {
    return RunCommand("pdftotext -layout -f " + std::to_string(page) + " -l " +
                      std::to_string(page) + " '" + pdf + "' -");
}

} // namespace

TEST(ThreePageReport, ThreePagesWithTheSecondInLandscape) {
    TempDir dir;
    const auto result = qr::examples::PrintThreePageReport(dir.path());
    ASSERT_TRUE(result.ok) << result.error;
    const std::string info = RunCommand("pdfinfo -f 1 -l 3 '" + result.pdfPath + "'");
    EXPECT_NE(info.find("Pages:          3"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    1 size: 595.2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size: 841.8"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    3 size: 595.2"), std::string::npos) << info;
    for (int page = 1; page <= 3; ++page) {
        const std::string text = pageText(result.pdfPath, page);
        EXPECT_NE(text.find("Three-page report, page " + std::to_string(page)), std::string::npos)
            << text;
        EXPECT_NE(text.find("Bold heading on page " + std::to_string(page)), std::string::npos);
        EXPECT_NE(text.find("Atrazine"), std::string::npos);
        EXPECT_NE(text.find("Footer of the example report"), std::string::npos);
        for (int other = 1; other <= 3; ++other) {
            if (other != page) {
                EXPECT_EQ(text.find("page " + std::to_string(other)), std::string::npos);
            }
        }
    }
}

TEST(ThreePageReport, SameInputsAndClockGiveTheSameBytes) {
    TempDir first, second;
    const auto a = qr::examples::PrintThreePageReport(first.path());
    const auto b = qr::examples::PrintThreePageReport(second.path());
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(ReadFile(a.pdfPath), ReadFile(b.pdfPath));
}

TEST(ThreePageReport, AnUnwritableFolderIsAClearErrorAndLeavesNoFile) {
    TempDir dir;
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0555);
    if (access(locked.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running as a user who may write anywhere";
    }
    const auto result = qr::examples::PrintThreePageReport(locked);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(locked), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST(ThreePageReport, AMissingFolderIsAClearErrorAndLeavesNoFile) {
    TempDir dir;
    qr::test::WriteFile(dir.file("plain-file"), "x");
    for (const std::string& folder : {dir.file("missing"), dir.file("plain-file") + "/below"}) {
        const auto result = qr::examples::PrintThreePageReport(folder);
        EXPECT_FALSE(result.ok) << folder;
        EXPECT_NE(result.error.find(folder), std::string::npos) << result.error;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}
