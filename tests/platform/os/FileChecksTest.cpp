/*
 * Tries the check made before a file is overwritten, and the question whether a folder lies on a
 * network share. The first test lays out awkward targets in a temporary folder and runs a table of
 * expected error codes and reasons over them. Locks have to come from a second process, which
 * LockingChild forks and steers through two pipes. The network tests alter settings of the whole
 * process, namely the file system probe, the list of shared folders and an environment variable,
 * and reset them before they end so that later tests do not inherit them.
 */
#include "platform/os/FileChecks.h"

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qr::os::OpenExistingForWrite;

// ClassicShared takes a read lock and the others exclusive ones. The kinds matter because Linux
// keeps flock locks apart from fcntl locks: looking for one sort does not find the other.
enum class LockKind { OpenFileDescription, ClassicRecord, ClassicShared, Flock };

// A child process that holds a lock on a file until the object goes.
class LockingChild {
public:
    // Forks a child that takes the lock, answers y or n through the ready pipe and then holds on
    // until m_release is closed. It has to be another process, since classic record locks belong
    // to a process and do not conflict with its own requests. If a pipe or the fork fails,
    // m_locked stays false, so the caller must ask locked() before relying on the lock.
    LockingChild(const std::string& path, LockKind kind) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_release) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // The child inherits this write end too. Left open, it would keep the read on
            // m_release from ever reaching the end of the pipe, and the destructor would wait
            // forever.
            close(m_release[1]);
            // Opened for both, because fcntl wants a readable descriptor for a read lock and a
            // writable one for a write lock.
            const int fd = open(path.c_str(), O_RDWR);
            // Zeroed, so l_start and l_len of 0 cover the file from its start to its end however
            // long it grows, and l_pid is 0 as F_OFD_SETLK demands.
            struct flock lock {};
            lock.l_type = kind == LockKind::ClassicShared ? F_RDLCK : F_WRLCK;
            lock.l_whence = SEEK_SET;
            bool ok = fd >= 0;
            if (ok && kind == LockKind::OpenFileDescription) {
                ok = fcntl(fd, F_OFD_SETLK, &lock) == 0;
            } else if (ok && kind == LockKind::Flock) {
                ok = flock(fd, LOCK_EX) == 0;
            } else if (ok) {
                ok = fcntl(fd, F_SETLK, &lock) == 0;
            }
            const char status = ok ? 'y' : 'n';
            (void)!write(ready[1], &status, 1);
            char ignored;
            (void)!read(m_release[0], &ignored, 1); // returns when the parent closes its end
            // Ends the child without running the destructors and gtest code it copied from the
            // parent; its descriptors close and the lock goes with them.
            _exit(0);
        }
        close(ready[1]);
        close(m_release[0]);
        char status = 'n';
        // Blocks until the child has tried its lock. A child that died first gives a read of 0
        // bytes, which counts as not locked.
        m_locked = read(ready[0], &status, 1) == 1 && status == 'y';
        close(ready[0]);
    }
    // Closing the pipe must come before waitpid, as it is what lets the child finish. After the
    // wait the lock is certainly gone, which the caller's next check depends on.
    ~LockingChild() {
        close(m_release[1]);
        if (m_pid > 0) {
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_locked = false;
};

TEST(FileChecks, ExistenceAndPermissionsEachWithTheFileAndTheReason) {
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("writable.pdf"), "x");
    qr::test::WriteFile(dir.file("readonly.pdf"), "x");
    chmod(dir.file("readonly.pdf").c_str(), 0444);
    // The folder is writable until inside.pdf exists in it and loses its write permission only
    // afterwards.
    mkdir(dir.file("locked-folder").c_str(), 0755);
    qr::test::WriteFile(dir.file("locked-folder/inside.pdf"), "x");
    chmod(dir.file("locked-folder").c_str(), 0555);
    mkdir(dir.file("sub").c_str(), 0755);
    symlink(dir.file("sub").c_str(), dir.file("to-folder.pdf").c_str());
    symlink(dir.file("readonly.pdf").c_str(), dir.file("to-readonly.pdf").c_str());
    mkfifo(dir.file("fifo.pdf").c_str(), 0644);
    mkfifo(dir.file("read-fifo.pdf").c_str(), 0644);
    // Someone reads this one: opening it for writing would succeed.
    const int reader = open(dir.file("read-fifo.pdf").c_str(), O_RDONLY | O_NONBLOCK);
    // 260 characters, past the 255 that a name may have.
    const std::string longName = dir.file(std::string(256, 'n') + ".pdf");

    struct Case {
        std::string path;
        DWORD expected;
        std::string reason; // a part of it
    };
    const Case cases[] = {
        {dir.file("writable.pdf"), ERROR_SUCCESS, ""},
        {dir.file("new.pdf"), ERROR_FILE_NOT_FOUND, "No such file"},
        {dir.file("missing/new.pdf"), ERROR_PATH_NOT_FOUND, dir.file("missing: No such file")},
        {dir.file("writable.pdf/new.pdf"), ERROR_PATH_NOT_FOUND,
         dir.file("writable.pdf is not a folder")},
        // Read-only by its mode: refused for root as well as for a user.
        {dir.file("readonly.pdf"), ERROR_ACCESS_DENIED, dir.file("readonly.pdf is read-only")},
        // A folder that takes no new files: the file could not be replaced.
        {dir.file("locked-folder/inside.pdf"), ERROR_ACCESS_DENIED,
         "the folder " + dir.file("locked-folder")},
        {dir.file("locked-folder/new.pdf"), ERROR_ACCESS_DENIED,
         "the folder " + dir.file("locked-folder")},
        {dir.file("sub"), ERROR_ACCESS_DENIED, dir.file("sub is a folder")},
        {dir.file("to-folder.pdf"), ERROR_ACCESS_DENIED,
         dir.file("to-folder.pdf (a link to ") + dir.file("sub) is a folder")},
        {dir.file("to-readonly.pdf"), ERROR_ACCESS_DENIED,
         dir.file("to-readonly.pdf (a link to ") + dir.file("readonly.pdf) is read-only")},
        {dir.file("fifo.pdf"), ERROR_ACCESS_DENIED, dir.file("fifo.pdf is not a regular file")},
        {dir.file("read-fifo.pdf"), ERROR_ACCESS_DENIED,
         dir.file("read-fifo.pdf is not a regular file")},
        {longName, ERROR_ACCESS_DENIED, longName + ": File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand, so the successful case also proves that the reason is cleared.
        std::string reason = "not set";
        EXPECT_EQ(OpenExistingForWrite(c.path, reason), c.expected);
        // The code must come back as the result and through GetLastError alike; the overload
        // without a reason has to agree.
        EXPECT_EQ(GetLastError(), c.expected);
        EXPECT_EQ(OpenExistingForWrite(c.path), c.expected);
        // An empty text is found in any string, so success needs an exact comparison instead of
        // find.
        if (c.reason.empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
    close(reader);
    // In a folder without write permission an ordinary user can delete nothing, so it is given
    // back before the temporary folder goes out of scope.
    chmod(dir.file("locked-folder").c_str(), 0755);
}

TEST(FileChecks, FileLockedByAnotherProcessIsASharingViolation) {
    const LockKind kinds[] = {LockKind::OpenFileDescription, LockKind::ClassicRecord,
                              LockKind::ClassicShared, LockKind::Flock};
    for (const LockKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        qr::test::TempDir dir;
        const std::string path = dir.file("report.pdf");
        qr::test::WriteFile(path, "%PDF");
        {
            // The inner block bounds the life of the lock: its end runs the destructor, which
            // waits for the child, and the same path must then be accepted.
            LockingChild child(path, kind);
            ASSERT_TRUE(child.locked());
            std::string reason;
            EXPECT_EQ(OpenExistingForWrite(path, reason), ERROR_SHARING_VIOLATION);
            EXPECT_EQ(reason, path + " is locked by another program");
        }
        EXPECT_EQ(OpenExistingForWrite(path), ERROR_SUCCESS); // the lock went with the child
    }
}

// Answers with a fixed file system type whatever folder is asked about. The type is filled in even
// when the probe reports failure, so the last case below shows that a failed probe outweighs a
// network type.
class FakeProbe : public qr::os::FileSystemProbe {
public:
    explicit FakeProbe(unsigned long magic, bool works = true) : m_magic(magic), m_works(works) {}
    bool FileSystemType(const std::string&, unsigned long& magic) const override {
        magic = m_magic;
        return m_works;
    }

private:
    unsigned long m_magic;
    bool m_works;
};

TEST(FileChecks, NetworkFolderByFileSystemType) {
    struct Case {
        unsigned long magic;
        bool works;
        bool network;
    };
    const Case cases[] = {
        {qr::os::kCifsMagic, true, true},
        {qr::os::kSmb2Magic, true, true},
        {qr::os::kSmbMagic, true, true},
        {qr::os::kNfsMagic, true, true},
        {0xEF53, true, false},              // ext4
        {0x01021994, true, false},          // tmpfs
        {qr::os::kCifsMagic, false, false}, // the folder could not be examined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        const FakeProbe probe(c.magic, c.works);
        // Registered by address, and the probe lives for one pass of the loop. The next pass or
        // the null after the loop replaces the pointer before another folder is looked at.
        qr::os::SetFileSystemProbe(&probe);
        EXPECT_EQ(qr::os::IsNetworkFolder("/srv/reports"), c.network);
    }
    qr::os::SetFileSystemProbe(nullptr);
    qr::test::TempDir local;
    EXPECT_FALSE(qr::os::IsNetworkFolder(local.path()));
}

TEST(FileChecks, SharedFolderOverride) {
    // The slash at the end of the setting must not matter: the folder itself and all below it
    // match, but by whole path parts.
    qr::os::SetSharedFolders({"/srv/share/"});
    EXPECT_TRUE(qr::os::IsNetworkFolder("/srv/share"));
    EXPECT_TRUE(qr::os::IsNetworkFolder("/srv/share/lab/2025"));
    EXPECT_FALSE(qr::os::IsNetworkFolder("/srv/shared")); // a different folder, same prefix
    qr::os::SetSharedFolders({});
    EXPECT_FALSE(qr::os::IsNetworkFolder("/srv/share"));

    // The list is separated by colons and the second entry is the one tried. The answer changes as
    // soon as the variable is unset, so its value must not be kept from an earlier call.
    setenv("QUANREPORT_SHARED_FOLDERS", "/a:/srv/env", 1);
    EXPECT_TRUE(qr::os::IsNetworkFolder("/srv/env/x"));
    unsetenv("QUANREPORT_SHARED_FOLDERS");
    EXPECT_FALSE(qr::os::IsNetworkFolder("/srv/env/x"));
}

} // namespace
