/*
 * Drives the registry calls against the file that stands behind them. The tests go through keys
 * and handles as a program would, and several also read or write the file directly, so its text
 * format and the moment it is read are part of what they fix. That file is shared by all tests
 * here and by the processes they fork, which is why the fixture deletes it before each test. Keys
 * are opened or created first, used through the handle and then closed.
 */
#include "platform/os/Registry.h"

#include "platform/os/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qr::os::RegistryFile;

class Registry : public ::testing::Test {
protected:
    // The result is ignored, as there may be no file yet. A test can therefore count on its keys
    // being absent until it creates them.
    void SetUp() override { ::unlink(RegistryFile().c_str()); }

    // Uses EXPECT because an ASSERT cannot return from a function that has a result; after a
    // failure the caller gets whatever the call left in key, null at first. The caller has to
    // close the handle.
    static HKEY create(const char* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // The size passed on counts the terminator, as REG_SZ data does.
    static LONG setString(HKEY key, const char* name, const std::string& text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }
    // A failed query gives an empty string, the same as an empty value, so a test that cares about
    // the difference passes rc. The zeroed buffer holds texts of up to 511 characters.
    static std::string getString(HKEY key, const char* name, LONG* rc = nullptr) {
        char buffer[512] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        const LONG result =
            RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        if (rc) {
            *rc = result;
        }
        return result == ERROR_SUCCESS ? std::string(buffer) : std::string();
    }
};

TEST_F(Registry, OpenFindsOnlyExistingKeysCreateMakesParents) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Lab\\Printing", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Lab\\Printing", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // The same path in other letters must find the existing key, which the disposition tells apart
    // from a second creation.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\LAB\\printing", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // Parent opened, then a child relative to it, in another spelling.
    HKEY parent = nullptr;
    // Lab was not created by name; it exists because creating Printing made its parents.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Lab", 0, KEY_READ, &parent),
              ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(parent, "PRINTING", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(parent);
    // The file keeps the spelling of the first creation.
    EXPECT_NE(qr::test::ReadFile(RegistryFile()).find("[SOFTWARE\\Lab\\Printing]"),
              std::string::npos);
}

TEST_F(Registry, TypedValuesRoundTripThroughTheFile) {
    HKEY key = create("SOFTWARE\\Values");
    // Quotes, backslashes, a tab, a line break, brackets and an equals sign all mean something in
    // the text file or would break its lines, so they survive only if they are escaped on writing
    // and restored on reading.
    const std::string awkward = "C:\\out \"quoted\"\ttab\nline=[x];";
    const DWORD number = 0xDEADBEEF;
    // Contains a zero byte and values above 0x7F, so the length must come from the size given and
    // not from a terminator.
    const BYTE blob[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    ASSERT_EQ(setString(key, "/usr/bin/quanreport", awkward), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                            sizeof number),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // The empty name stands for the default value of the key, which is read below with a null
    // name.
    ASSERT_EQ(setString(key, "", "default"), ERROR_SUCCESS);
    RegCloseKey(key);

    // Read through a second handle after the first is closed, and with the value names in other
    // letters.
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Values", 0, KEY_READ, &reader),
              ERROR_SUCCESS);
    EXPECT_EQ(getString(reader, "/USR/BIN/QUANREPORT"), awkward);
    EXPECT_EQ(getString(reader, nullptr), "default");

    DWORD type = 0, read = 0, size = sizeof read;
    ASSERT_EQ(
        RegQueryValueEx(reader, "number", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read, number);

    // Larger than the five bytes stored, so the size must be corrected to the real length. It is
    // asserted before memcmp relies on it.
    BYTE back[8] = {};
    size = sizeof back;
    ASSERT_EQ(RegQueryValueEx(reader, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(back, blob, sizeof blob), 0);
    RegCloseKey(reader);

    // The stored form is fixed too: a dword as eight lower-case hex digits, binary data as hex(3),
    // where 3 is the number of REG_BINARY, with the bytes separated by commas.
    const std::string text = qr::test::ReadFile(RegistryFile());
    EXPECT_NE(text.find("\"Number\"=dword:deadbeef"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Blob\"=hex(3):00,01,7f,80,ff"), std::string::npos) << text;
}

TEST_F(Registry, SizeQueryAndTooSmallBuffer) {
    HKEY key = create("SOFTWARE\\Sizes");
    ASSERT_EQ(setString(key, "Path", "/tmp/report.pdf"), ERROR_SUCCESS);
    const DWORD needed = 16; // 15 characters and the terminator

    // Without a buffer the call is a question about the size and succeeds, even though the size
    // passed in is 0.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed);

    char small[4] = {'x', 'x', 'x', 'x'};
    // Set again because the query above changed it to 16. With a buffer that is too small the call
    // fails but still reports the size needed, so a caller can allocate that and repeat the call.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);

    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, AccessRightsAndHandles) {
    HKEY key = create("SOFTWARE\\Rights");
    RegCloseKey(key);
    HKEY reader = nullptr;
    // The rights asked for on opening stay with the handle: this one may read but not write, and
    // the next one the reverse, although both name the same key.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Rights", 0, KEY_QUERY_VALUE, &reader),
              ERROR_SUCCESS);
    EXPECT_EQ(setString(reader, "x", "y"), ERROR_ACCESS_DENIED);
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Rights", 0, KEY_SET_VALUE, &writer),
              ERROR_SUCCESS);
    EXPECT_EQ(setString(writer, "x", "y"), ERROR_SUCCESS);
    // 0 is ERROR_SUCCESS, so a query that wrongly succeeded would be noticed.
    LONG rc = 0;
    getString(writer, "x", &rc);
    EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(writer), ERROR_INVALID_HANDLE); // closed twice
    EXPECT_EQ(setString(writer, "x", "y"), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, DeleteValueAndKey) {
    HKEY key = create("SOFTWARE\\Job\\Child");
    ASSERT_EQ(setString(key, "a", "1"), ERROR_SUCCESS);
    // Value names ignore case here as well: deleting A removes a, and the second attempt finds
    // nothing.
    EXPECT_EQ(RegDeleteValue(key, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "a"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // A key that still has a child is refused, so a tree has to be taken down from its leaves:
    // Child first, then Job.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\Job"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\Job\\Child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\Job\\Child"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\Job"), ERROR_SUCCESS);
    // An empty path would mean the root key itself.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, HandleStaysSafeAfterItsKeyIsDeleted) {
    HKEY key = create("SOFTWARE\\Gone");
    ASSERT_EQ(setString(key, "v", "1"), ERROR_SUCCESS);
    // An open handle does not prevent the deletion. From here on the handle answers
    // ERROR_KEY_DELETED to reading, writing and creating below it, yet it must still be closed.
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\Gone"), ERROR_SUCCESS);

    LONG rc = 0;
    getString(key, "v", &rc);
    EXPECT_EQ(rc, ERROR_KEY_DELETED);
    // A write through the stale handle must not bring the key back.
    EXPECT_EQ(setString(key, "v", "2"), ERROR_KEY_DELETED);
    // Creating a key makes its missing parents, so without a check of the handle this call would
    // bring Gone back as the parent of Sub.
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyEx(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_KEY_DELETED);
    // Looks the key up afresh by its path, independent of the stale handle.
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Gone", 0, KEY_READ, &probe),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, CorruptFileReadsAsEmptyAndKeepsWhatParses) {
    struct Case {
        const char* name;
        std::string content;
        bool survivorExpected;
    };
    // The first content has its length given because it begins with a zero byte, where a plain C
    // string would end. The survivor flag says whether the key Keep can still be read from the
    // damaged text.
    const Case cases[] = {
        {"binary garbage", std::string("\x00\xff\x13garbage\n\x01", 12), false},
        {"value before any key", "\"x\"=\"y\"\n", false},
        {"broken lines around a good key",
         "[SOFTWARE\\Keep]\n\"ok\"=\"kept\"\n\"bad\"=dword:12\n\"open=\"\n[unclosed\n", true},
        {"truncated in the middle of a string", "[SOFTWARE\\Keep]\n\"ok\"=\"kept\"\n\"p\"=\"abc",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written behind the back of the registry calls, so the next open has to read the file
        // again.
        qr::test::WriteFile(RegistryFile(), c.content);
        HKEY key = nullptr;
        const LONG opened = RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Keep", 0, KEY_READ, &key);
        EXPECT_EQ(opened == ERROR_SUCCESS, c.survivorExpected);
        if (opened == ERROR_SUCCESS) {
            EXPECT_EQ(getString(key, "ok"), "kept");
            RegCloseKey(key);
        }
        // A write keeps every key that parsed and sets the damaged file aside.
        HKEY other = create("SOFTWARE\\New");
        ASSERT_EQ(setString(other, "n", "1"), ERROR_SUCCESS);
        RegCloseKey(other);
        // Both the creation and the value have been written by now, and the copy set aside must
        // still match the damaged content byte for byte. It is deleted at the end of the pass so
        // that the next case cannot be satisfied by an old copy.
        EXPECT_EQ(qr::test::ReadFile(RegistryFile() + ".corrupt"), c.content);
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Keep", 0, KEY_READ, &key) ==
                      ERROR_SUCCESS,
                  c.survivorExpected);
        if (c.survivorExpected) {
            RegCloseKey(key);
        }
        ::unlink((RegistryFile() + ".corrupt").c_str());
    }
}

// Differs from a damaged file: here nothing is known about the content, so starting from an empty
// registry would wipe out the keys in it. The creation has to fail instead.
TEST_F(Registry, ARegistryThatCannotBeReadIsAnErrorAndIsKept) {
    qr::test::WriteFile(RegistryFile(), "[SOFTWARE\\Keep]\n\"ok\"=\"kept\"\n");
    chmod(RegistryFile().c_str(), 0);
    // Mode 0 does not stop root, and the test would then prove nothing.
    if (access(RegistryFile().c_str(), R_OK) == 0) {
        chmod(RegistryFile().c_str(), 0600);
        GTEST_SKIP() << "running as a user who may read anything";
    }
    HKEY key = nullptr;
    // No particular error code is required, just a failure.
    EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    chmod(RegistryFile().c_str(), 0600);
    EXPECT_EQ(qr::test::ReadFile(RegistryFile()), "[SOFTWARE\\Keep]\n\"ok\"=\"kept\"\n");
}

// Four processes store 25 values each under one key. A write that worked from an old reading of
// the file would drop values of the others, so all 100 must be found afterwards.
TEST_F(Registry, ConcurrentProcessesKeepEachOthersWrites) {
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    HKEY key = create("SOFTWARE\\Concurrent");
    // Closed before the fork, so that each child opens a handle of its own.
    RegCloseKey(key);
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            HKEY mine = nullptr;
            // A failed open counts as the first failure, and the child's exit status carries the
            // outcome to the parent, since gtest results recorded in a child would be lost with
            // it.
            int failures = RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Concurrent", 0, KEY_SET_VALUE,
                                        &mine) != ERROR_SUCCESS;
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = qr::test::Numbered(qr::test::Numbered("w", w) + "_", i);
                failures += setString(mine, name.c_str(), name) != ERROR_SUCCESS;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        // All writers have to be finished before the values are counted.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Concurrent", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = qr::test::Numbered(qr::test::Numbered("w", w) + "_", i);
            // Each value holds its own name, so a value stored under the wrong name is caught as
            // well as a missing one.
            EXPECT_EQ(getString(key, name.c_str()), name);
        }
    }
    RegCloseKey(key);
}

} // namespace
