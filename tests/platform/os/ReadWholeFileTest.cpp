/*
 * Reads small files with and without a size limit and compares the exact error texts. With a limit
 * the target has to be a regular file whose size is known beforehand; without one, the read itself
 * decides.
 */
#include "platform/os/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using qr::os::ReadLimit;
using qr::os::ReadWholeFile;

TEST(ReadWholeFile, TheLimitRefusesWhatItCannotSizeAndWhatIsTooLarge) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("four"), "1234");
    qr::test::WriteFile(dir.file("five"), "12345");
    std::filesystem::create_directory(dir.file("folder"));
    // The limit is inclusive: four bytes pass and five do not. The text becomes part of the
    // message about the size.
    const ReadLimit four{4, "a small file"};
    const struct {
        const char* name;
        const char* reason; // "" when the read succeeds
    } cases[] = {
        {"four", ""},
        {"five", ": the file has 5 bytes, more than the 4 that a small file may have"},
        {"folder", ": not a regular file"},
        {"missing", ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old content must be replaced, not added to.
        std::string content = "old";
        std::string error;
        const std::string path = dir.file(c.name);
        const bool read = ReadWholeFile(path, content, error, four);
        EXPECT_EQ(read, *c.reason == '\0') << error;
        if (read) {
            EXPECT_EQ(content, "1234");
        } else {
            EXPECT_EQ(error, "Cannot read " + path + c.reason);
        }
    }
    // Without a limit any size is read, and a folder fails only at reading.
    std::string content;
    std::string error;
    EXPECT_TRUE(ReadWholeFile(dir.file("five"), content, error)) << error;
    EXPECT_EQ(content, "12345");
    // The same folder was turned down above as not a regular file; here the message is the
    // system's own for a read from a folder.
    EXPECT_FALSE(ReadWholeFile(dir.file("folder"), content, error));
    EXPECT_EQ(error, "Cannot read " + dir.file("folder") + ": Is a directory");
}

} // namespace
