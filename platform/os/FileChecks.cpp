/*
 * Judges whether a report file can be written over and whether a folder counts as shared. The
 * write check goes from the folder to the file and then to its locks, stopping at the first
 * obstacle. It opens the file without creating or truncating it, so the content stays as it was.
 * The folder check compares the path with the shared folders first and asks the installed probe
 * for a file system number only when none matches. One mutex guards the probe pointer and the
 * folder list.
 */
#include "platform/os/FileChecks.h"

#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qr::os {

namespace {

class StatfsProbe : public FileSystemProbe {
public:
    bool FileSystemType(const std::string& folder, unsigned long& magic) const override {
        struct statfs info {};
        if (::statfs(folder.c_str(), &info) != 0) {
            return false;
        }
        // Keeps the low 32 bits: where f_type is a signed 32-bit value, 0xFF534D42 would widen to
        // a number with all upper bits set and not equal kCifsMagic.
        magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
        return true;
    }
};

const StatfsProbe g_statfsProbe;
// Guards g_probe and g_sharedFolders.
std::mutex g_mutex;
// Never null, so IsNetworkFolder can call through it unchecked.
const FileSystemProbe* g_probe = &g_statfsProbe;
std::vector<std::string> g_sharedFolders;

// Stores the code and returns it in one step, so the last error and the return value cannot
// differ.
DWORD result(DWORD code) {
    SetLastError(code);
    return code;
}

bool hasWriteBit(const struct stat& info) {
    return (info.st_mode & 0222) != 0;
}

bool readOnlyFileSystem(const std::string& path) {
    struct statvfs info {};
    return ::statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

DWORD accessError(int error) {
    return error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
}

// The zeroed l_start and l_len make the probe cover the whole file. F_OFD_GETLK takes no lock: it
// sets l_type to F_UNLCK when nothing conflicts, else describes the conflicting lock.
bool locked(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
        return true;
    }
    // flock locks are invisible to fcntl; try one without waiting and let go.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK;
    }
    ::flock(fd, LOCK_UN);
    return false;
}

// The path, and where it leads when it is a symbolic link.
std::string named(const std::string& path) {
    char target[PATH_MAX];
    // Fails for anything but a symbolic link, which leaves the plain path. The target comes
    // without a terminator, hence the explicit length. This call can change errno, so callers save
    // theirs first.
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) {
        return path;
    }
    return path + " (a link to " + std::string(target, static_cast<size_t>(n)) + ")";
}

// Compares text, on whole path components: base "/srv/share/" becomes "/srv/share" and covers
// "/srv/share/x", but not "/srv/shared", whose next character is 'd'. An empty base covers
// nothing.
bool isUnder(const std::string& folder, std::string base) {
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return !base.empty() && folder.compare(0, base.size(), base) == 0 &&
           (folder.size() == base.size() || folder[base.size()] == '/' || base == "/");
}

} // namespace

DWORD OpenExistingForWrite(const std::string& path) {
    std::string reason;
    return OpenExistingForWrite(path, reason);
}

DWORD OpenExistingForWrite(const std::string& path, std::string& reason) {
    const std::string folder = ParentFolder(path);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        const int error = errno;
        reason = folder + ": " + std::strerror(error);
        return result(accessError(error));
    }
    if (!S_ISDIR(folderInfo.st_mode)) {
        reason = folder + " is not a folder";
        return result(ERROR_PATH_NOT_FOUND);
    }
    // Writing replaces the file through a temporary file in its folder, so
    // the folder must take new files as well.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = "the folder " + folder + ": " + std::strerror(errno);
        return result(ERROR_ACCESS_DENIED);
    }
    if (!hasWriteBit(folderInfo) || readOnlyFileSystem(folder)) {
        reason = "the folder " + folder + " is read-only";
        return result(ERROR_ACCESS_DENIED);
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        reason = named(path) + ": " + std::strerror(error);
        return result(error == ENOENT ? ERROR_FILE_NOT_FOUND : accessError(error));
    }
    // Anything but a regular file (a folder, a FIFO, a device) would be
    // replaced by the PDF, or would block the job.
    if (!S_ISREG(info.st_mode)) {
        reason = named(path) + (S_ISDIR(info.st_mode) ? " is a folder" : " is not a regular file");
        return result(ERROR_ACCESS_DENIED);
    }
    if (!hasWriteBit(info)) {
        reason = named(path) + " is read-only";
        return result(ERROR_ACCESS_DENIED);
    }
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the file's place since the
    // stat.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        reason = named(path) + ": " + std::strerror(error);
        // ETXTBSY means the file is a program being run, which counts as in use rather than
        // forbidden.
        return result(error == ETXTBSY ? ERROR_SHARING_VIOLATION : accessError(error));
    }
    const bool busy = locked(fd);
    ::close(fd);
    if (busy) {
        reason = named(path) + " is locked by another program";
        return result(ERROR_SHARING_VIOLATION);
    }
    reason.clear();
    return result(ERROR_SUCCESS);
}

bool IsNetworkFileSystem(unsigned long magic) {
    return magic == kCifsMagic || magic == kSmb2Magic || magic == kSmbMagic || magic == kNfsMagic;
}

void SetFileSystemProbe(const FileSystemProbe* probe) {
    std::lock_guard guard(g_mutex);
    g_probe = probe ? probe : &g_statfsProbe;
}

void SetSharedFolders(std::vector<std::string> folders) {
    std::lock_guard guard(g_mutex);
    g_sharedFolders = std::move(folders);
}

// Copies the shared state under the mutex and works on the copies, so a slow file system does not
// hold up the setters.
bool IsNetworkFolder(const std::string& folder) {
    std::vector<std::string> shared;
    const FileSystemProbe* probe = nullptr;
    {
        std::lock_guard guard(g_mutex);
        shared = g_sharedFolders;
        probe = g_probe;
    }
    if (const char* list = std::getenv("QUANREPORT_SHARED_FOLDERS")) {
        const std::string text = list;
        size_t start = 0;
        // For "/a:/b" the pieces are "/a" (colon at 2) and "/b" (no colon, so the end, 5); start
        // then becomes 6 and the loop ends. Empty pieces are harmless, as isUnder rejects them.
        while (start <= text.size()) {
            const size_t colon = std::min(text.find(':', start), text.size());
            shared.push_back(text.substr(start, colon - start));
            start = colon + 1;
        }
    }
    for (const std::string& base : shared) {
        if (isUnder(folder, base)) {
            return true;
        }
    }
    unsigned long magic = 0;
    return probe->FileSystemType(folder, magic) && IsNetworkFileSystem(magic);
}

} // namespace qr::os
