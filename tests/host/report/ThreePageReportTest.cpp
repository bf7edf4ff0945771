// The three-page example end to end: what a user gets in the PDF file.
#include "examples/three_page_report/ThreePageReport.h"

#include "tests/support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using qr::test::ReadFile;
using qr::test::RunCommand;
using qr::test::TempDir;

namespace {

struct PdfPages {
    // Stays 0 when pdfinfo fails or prints no page count, so a broken file cannot pass for a
    // three-page one.
    int count = 0;
    std::vector<std::pair<double, double>> sizes; // points, per page
};

PdfPages pdfPages(const std::string& pdf) {
    PdfPages pages;
    // With a page range pdfinfo prints a size line per page instead of a single one for the
    // document. The upper bound of 99 may lie past the last page.
    std::istringstream info(RunCommand("pdfinfo -f 1 -l 99 '" + pdf + "'"));
    for (std::string line; std::getline(info, line);) {
        int page = 0;
        double width = 0, height = 0;
        if (std::sscanf(line.c_str(), "Pages: %d", &pages.count) == 1) {
            continue;
        }
        // Requiring three matches drops the rotation lines, which also start with "Page" and a
        // number but match only that number. A blank in the format accepts the padding pdfinfo
        // puts before it.
        if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &width, &height) == 3) {
            pages.sizes.emplace_back(width, height);
        }
    }
    return pages;
}

std::string pageText(const std::string& pdf, int page) {
    // Giving the same number as first and last page limits the text to that page, and the closing
    // "-" sends it to standard output, where RunCommand picks it up.
    return RunCommand("pdftotext -layout -f " + std::to_string(page) + " -l " +
                      std::to_string(page) + " '" + pdf + "' -");
}

} // namespace

TEST(ThreePageReport, ThreePagesWithTheSecondInLandscape) {
    TempDir dir;
    const auto result = qr::examples::PrintThreePageReport(dir.path());
    ASSERT_TRUE(result.ok) << result.error;
    const PdfPages pages = pdfPages(result.pdfPath);
    EXPECT_EQ(pages.count, 3);
    ASSERT_EQ(pages.sizes.size(), 3u);
    // Each pair is width, then height, so portrait means first < second.
    EXPECT_LT(pages.sizes[0].first, pages.sizes[0].second) << "page 1 portrait";
    EXPECT_GT(pages.sizes[1].first, pages.sizes[1].second) << "page 2 landscape";
    EXPECT_LT(pages.sizes[2].first, pages.sizes[2].second) << "page 3 portrait";
    // The long side of A4, 297 mm, is 297 / 25.4 × 72 = 841.9 points; on the landscape page it is
    // the width.
    EXPECT_NEAR(pages.sizes[1].first, 841.9, 0.5) << "A4";
    for (int page = 1; page <= 3; ++page) {
        const std::string text = pageText(result.pdfPath, page);
        EXPECT_NE(text.find("Three-page report, page " + std::to_string(page)), std::string::npos)
            << text;
        EXPECT_NE(text.find("Bold heading on page " + std::to_string(page)), std::string::npos);
        EXPECT_NE(text.find("Atrazine"), std::string::npos);
        EXPECT_NE(text.find("Footer of the example report"), std::string::npos);
        // Finding a page's own number is not enough: text of a neighbouring page drawn here as
        // well would show up as that page's number.
        for (int other = 1; other <= 3; ++other) {
            if (other != page) {
                EXPECT_EQ(text.find("page " + std::to_string(other)), std::string::npos);
            }
        }
    }
}

// The two runs write to different folders, so an output path stored in the PDF would already make
// the bytes differ.
TEST(ThreePageReport, SameInputsAndClockGiveTheSameBytes) {
    TempDir first, second;
    const auto a = qr::examples::PrintThreePageReport(first.path());
    const auto b = qr::examples::PrintThreePageReport(second.path());
    // Checked before the comparison, because two failed runs could otherwise compare as equal.
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(ReadFile(a.pdfPath), ReadFile(b.pdfPath));
}

TEST(ThreePageReport, AnUnwritableFolderIsAClearErrorAndLeavesNoFile) {
    TempDir dir;
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    // Mode 0555 takes away writing but keeps listing and entering, which is_empty needs at the
    // end.
    chmod(locked.c_str(), 0555);
    // Root is not bound by the mode bits, so for root the folder stays writable and the expected
    // error could not arise.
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
    // Two ways for a folder to be absent: nothing has that name, or its parent is a regular file,
    // below which no folder can exist.
    for (const std::string& folder : {dir.file("missing"), dir.file("plain-file") + "/below"}) {
        const auto result = qr::examples::PrintThreePageReport(folder);
        EXPECT_FALSE(result.ok) << folder;
        EXPECT_NE(result.error.find(folder), std::string::npos) << result.error;
    }
    // The one entry left is plain-file, so neither a report nor the missing folder was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}
