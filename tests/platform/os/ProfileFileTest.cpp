/*
 * Exercises the reading and writing of an INI file: what a rewrite preserves, how integers are
 * read, what is refused, and several processes writing at once. Most tests follow a write with a
 * look at the raw file, because a change rewrites text that the user may have edited by hand. An
 * error must leave that text as it was.
 */
#include "platform/os/ProfileFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qr::os::ProfileFile;

// Section and entry names match in any case, and the first equals sign ends the name, so the rest
// of them belong to the value. Lines that are no entries survive a rewrite.
TEST(ProfileFile, RoundTripKeepsSectionsCommentsAndOrder) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("app.ini"),
                        "; kept comment\r\n[Printing]\r\nPrintAll = 1\r\n"
                        "garbage line\r\n[Other]\r\nName=value with = sign\r\n");
    ProfileFile profile(dir.file("app.ini"));
    EXPECT_EQ(profile.GetInt("printing", "printall", 7), 1);
    EXPECT_EQ(profile.GetString("Other", "Name").value_or("?"), "value with = sign");
    EXPECT_EQ(profile.GetInt("Printing", "UseSeperateSamples", 0), 0);

    std::string error;
    ASSERT_TRUE(profile.WriteInt("Printing", "UseSeperateSamples", 1, error)) << error;
    ASSERT_TRUE(profile.WriteInt("PRINTING", "PrintAll", 0, error)) << error;
    ASSERT_TRUE(profile.WriteString("New", "Entry", "  spaced", error)) << error;
    // The CRLF endings come out as LF, and the changed entry loses the spaces around its equals
    // sign but keeps its spelling. The new entry goes behind the last entry of its section, ahead
    // of the garbage line.
    EXPECT_EQ(qr::test::ReadFile(dir.file("app.ini")),
              "; kept comment\n[Printing]\nPrintAll=0\nUseSeperateSamples=1\ngarbage line\n"
              "[Other]\nName=value with = sign\n[New]\nEntry=  spaced\n");
    // Leading spaces are written to the file but trimmed when read.
    EXPECT_EQ(profile.GetString("New", "Entry").value_or("?"), "spaced");

    ASSERT_TRUE(profile.DeleteEntry("Printing", "PrintAll", error));
    EXPECT_EQ(profile.GetInt("Printing", "PrintAll", -1), -1);
    ASSERT_TRUE(profile.DeleteSection("Other", error));
    EXPECT_FALSE(profile.GetString("Other", "Name").has_value());
}

TEST(ProfileFile, IntegerReadingAsTheFramework) {
    struct Case {
        const char* stored;
        int expected;
    };
    // Digits are read up to the first other character. Text without a number gives 0 and not the
    // default, and 99999999999 is held at the largest 32-bit value, 2147483647.
    const Case cases[] = {{"42", 42}, {"-3", -3}, {"12abc", 12},
                          {"abc", 0}, {"", 0},    {"99999999999", INT32_MAX}};
    qr::test::TempDir dir;
    ProfileFile profile(dir.file("ints.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string error;
        ASSERT_TRUE(profile.WriteString("S", "n", c.stored, error)) << error;
        // The default 5 is none of the expected values, so falling back to it would show.
        EXPECT_EQ(profile.GetInt("S", "n", 5), c.expected);
    }
}

// A line break would split the value over two lines, and a bracket would blur the end of the
// section header. An entry b=c with the value 1 would read back as b with the value c=1.
TEST(ProfileFile, RefusesWhatAnIniFileCannotHoldAndKeepsTheFile) {
    qr::test::TempDir dir;
    ProfileFile profile(dir.file("bad.ini"));
    std::string error;
    ASSERT_TRUE(profile.WriteString("S", "a", "1", error));
    EXPECT_FALSE(profile.WriteString("S", "b", "two\nlines", error));
    EXPECT_NE(error.find("bad.ini"), std::string::npos) << error;
    EXPECT_FALSE(profile.WriteString("S]x", "b", "1", error));
    EXPECT_FALSE(profile.WriteString("S", "b=c", "1", error));
    EXPECT_EQ(qr::test::ReadFile(dir.file("bad.ini")), "[S]\na=1\n");
}

TEST(ProfileFile, AProfileThatCannotBeReadIsAnErrorAndIsKept) {
    qr::test::TempDir dir;
    const std::string path = dir.file("locked.ini");
    qr::test::WriteFile(path, "[S]\na=1\n");
    chmod(path.c_str(), 0);
    // Root may read the file in spite of mode 0, so the failure cannot be provoked; the mode is
    // restored before skipping.
    if (access(path.c_str(), R_OK) == 0) {
        chmod(path.c_str(), 0644);
        GTEST_SKIP() << "running as a user who may read anything";
    }
    ProfileFile profile(path);
    std::string error;
    // A write starts from the present content. Taking an unreadable file for an empty one would
    // replace it with the new entry alone.
    EXPECT_FALSE(profile.WriteString("S", "b", "2", error));
    EXPECT_NE(error.find("locked.ini"), std::string::npos) << error;
    EXPECT_FALSE(profile.DeleteSection("S", error));
    chmod(path.c_str(), 0644);
    EXPECT_EQ(qr::test::ReadFile(path), "[S]\na=1\n");
}

TEST(ProfileFile, ApplicationProfileLivesInTheConfigFolder) {
    // QUANREPORT_CONFIG_DIR must be set in the environment of the test, since a std::string cannot
    // be built from a null getenv result.
    const ProfileFile profile = ProfileFile::ForApplication("quanreport");
    EXPECT_EQ(profile.Path(), std::string(getenv("QUANREPORT_CONFIG_DIR")) + "/quanreport.ini");
}

// Three processes write 20 entries each into one file. As a write replaces the whole file, reading
// and replacing must happen under one lock, or a writer would put back a state without its
// neighbour's latest entry; all 60 have to be there at the end.
TEST(ProfileFile, ConcurrentWritersKeepBothEntries) {
    qr::test::TempDir dir;
    const std::string path = dir.file("shared.ini");
    constexpr int kWriters = 3;
    constexpr int kEntries = 20;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            ProfileFile mine(path);
            int failures = 0;
            std::string error;
            for (int i = 0; i < kEntries; ++i) {
                failures += !mine.WriteInt(qr::test::Numbered("W", w), qr::test::Numbered("e", i),
                                           i, error);
            }
            // Without leaving here the child would go on with the parent's loop and fork children
            // of its own.
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ProfileFile profile(path);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEntries; ++i) {
            // The stored numbers run from 0 to 19, so -1 can only mean a lost entry.
            EXPECT_EQ(profile.GetInt(qr::test::Numbered("W", w), qr::test::Numbered("e", i), -1),
                      i);
        }
    }
}

} // namespace
