// Whole-file replacement: what the replaced file keeps, names near the file
// system's limit, and what a writer killed in the middle leaves.
#include "platform/os/AtomicFile.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The mask 07777 drops the file type bits and keeps the permissions with setuid, setgid and
// sticky. A file that cannot be examined gives 0, a mode that none of the cases below expects, so
// it shows up as a failed comparison.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The names in the folder: what a failed or finished write left there.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives names in no particular order; sorted, they can be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, AReplacedFileKeepsItsModeANewOneFollowsTheUmask) {
    qr::test::TempDir dir;
    const mode_t modes[] = {0600, 0640, 0644, 0660, 0755};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        const std::string path = dir.file("private.pdf");
        qr::test::WriteFile(path, "old");
        // Set with chmod because the mode of a freshly written file would depend on the umask the
        // test happens to run under.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(qr::os::WriteFileAtomically(path, "new", error)) << error;
        EXPECT_EQ(qr::test::ReadFile(path), "new");
        EXPECT_EQ(modeOf(path), mode);
    }
    const mode_t masks[] = {022, 077, 002};
    for (const mode_t mask : masks) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process, so it is put back right after the write. The
        // write is checked with EXPECT, since a failed ASSERT would return with the changed mask
        // still in force.
        const mode_t saved = ::umask(mask);
        // to_string prints the mask in decimal, 022 as new-18.pdf, so each pass creates a file of
        // its own instead of replacing the last one.
        const std::string path = dir.file("new-" + std::to_string(mask) + ".pdf");
        std::string error;
        EXPECT_TRUE(qr::os::WriteFileAtomically(path, "new", error)) << error;
        ::umask(saved);
        // A new file starts from 0666 and loses the bits of the mask: 022 gives 0644, 077 gives
        // 0600 and 002 gives 0664.
        EXPECT_EQ(modeOf(path), 0666 & ~mask);
    }
}

TEST(AtomicFile, NamesUpToTheLimitAreWrittenLongerOnesNamedTooLong) {
    qr::test::TempDir dir;
    // The temporary file's suffix would take a name of 249 or more over 255.
    const size_t lengths[] = {200, 248, 249, 250, 255};
    for (const size_t length : lengths) {
        SCOPED_TRACE(length);
        // The four characters of ".pdf" count towards the length: 255 is 251 times n and the
        // ending.
        const std::string name = std::string(length - 4, 'n') + ".pdf";
        std::string error;
        EXPECT_TRUE(qr::os::WriteFileAtomically(dir.file(name), "first", error)) << error;
        EXPECT_TRUE(qr::os::WriteFileAtomically(dir.file(name), "second", error)) << error;
        EXPECT_EQ(qr::test::ReadFile(dir.file(name)), "second");
        // The name alone in the folder proves that no temporary file outlived the two writes. The
        // removal below empties the folder for the next length and for the last check of the test.
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
        std::filesystem::remove(dir.file(name));
    }
    // 252 + 4 = 256 bytes, one more than a file name may have.
    const std::string tooLong = dir.file(std::string(252, 'n') + ".pdf");
    qr::os::AtomicFile file;
    std::string error;
    EXPECT_FALSE(file.Open(tooLong, error));
    EXPECT_EQ(file.LastErrno(), ENAMETOOLONG);
    EXPECT_EQ(error, "Cannot write " + tooLong + ": File name too long");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

} // namespace

// The child reports through a pipe once its data is written and then waits, uncommitted, to be
// killed. SIGKILL cannot be caught, so no destructor or exit handler of the child gets to tidy up.
TEST(AtomicFile, AWriterKilledBeforeItCommitsLeavesNothing) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("old.pdf"), "old");
    for (const char* name : {"new.pdf", "old.pdf"}) {
        SCOPED_TRACE(name);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            qr::os::AtomicFile file;
            std::string error;
            const std::string half(1 << 20, 'x');
            const bool written =
                file.Open(dir.file(name), error) && file.Write(half.data(), half.size(), error);
            const char done = written ? 'y' : 'n';
            (void)!write(ready[1], &done, 1);
            pause(); // killed here, in the middle of the file
            _exit(0);
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // below return 0 instead of blocking.
        close(ready[1]);
        char done = 0;
        ASSERT_EQ(read(ready[0], &done, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting first makes sure the child is gone before the folder is listed.
        waitpid(child, &status, 0);
        EXPECT_EQ(done, 'y');
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"old.pdf"});
        EXPECT_EQ(qr::test::ReadFile(dir.file("old.pdf")), "old");
    }
}

TEST(AtomicFile, CommitNamesANewFileAndReplacesAnOldOneWithNothingElseLeft) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("old.txt"), "old");
    for (const char* name : {"new.txt", "old.txt"}) {
        qr::os::AtomicFile file;
        std::string error;
        ASSERT_TRUE(file.Open(dir.file(name), error)) << error;
        ASSERT_TRUE(file.Write("fresh", 5, error)) << error;
        ASSERT_TRUE(file.Commit(error)) << error;
        EXPECT_EQ(qr::test::ReadFile(dir.file(name)), "fresh");
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}
