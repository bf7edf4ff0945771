#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qr::os {

namespace {

// ".XXXXXX", what mkostemp adds to the temporary file's name.
constexpr size_t kTempSuffixLength = 7;

// The longest file name the folder takes.
size_t longestName(const std::string& folder) {
    const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return most > static_cast<long>(kTempSuffixLength) ? static_cast<size_t>(most) : NAME_MAX;
}

// The mode the new file gets: the replaced file's, so a private file stays
// private; for a new file the usual permissions rather than mkstemp's 0600.
mode_t replacedMode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// An unnamed file in the folder (O_TMPFILE): a job killed while writing
// leaves nothing behind. -1 where the file system or kernel lacks it, or
// where the file could never be named (no /proc to link it from).
int openUnnamed(const std::string& folder) {
    if (::access("/proc/self/fd", X_OK) != 0) {
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the open unnamed file a name; fails with EEXIST when it is taken.
bool linkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Six letters or digits for a temporary name, different on every call.
std::string freshSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        suffix += kLetters[random() % (sizeof kLetters - 1)];
    }
    return suffix;
}

} // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_errno(other.m_errno), m_path(std::move(other.m_path)),
      m_tempPath(std::move(other.m_tempPath)), m_tempStem(std::move(other.m_tempStem)) {
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        Abort();
        m_fd = std::exchange(other.m_fd, -1);
        m_errno = other.m_errno;
        m_path = std::move(other.m_path);
        m_tempPath = std::move(other.m_tempPath);
        m_tempStem = std::move(other.m_tempStem);
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    Abort();
}

bool AtomicFile::fail(const char* what, std::string& error) {
    m_errno = errno;
    error = std::string(what) + " " + m_path + ": " + std::strerror(m_errno);
    Abort();
    return false;
}

bool AtomicFile::Open(const std::string& path, std::string& error) {
    Abort();
    m_path = path;
    const std::string folder = ParentFolder(path);
    const size_t longest = longestName(folder);
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() > longest) {
        errno = ENAMETOOLONG;
        return fail("Cannot write", error);
    }
    // A temporary name adds its suffix to the file's name; a long name is
    // cut so that the temporary one still fits the folder's limit.
    m_tempStem = path.substr(0, path.size() - name.size()) +
                 name.substr(0, std::min(name.size(), longest - kTempSuffixLength));
    m_fd = openUnnamed(folder);
    if (m_fd < 0) {
        m_tempPath = m_tempStem + ".XXXXXX";
        m_fd = mkostemp(m_tempPath.data(), O_CLOEXEC);
    }
    if (m_fd < 0) {
        m_tempPath.clear();
        return fail("Cannot write", error);
    }
    fchmod(m_fd, replacedMode(path));
    return true;
}

bool AtomicFile::nameUnnamed(std::string& error) {
    if (linkUnnamed(m_fd, m_path)) {
        return true;
    }
    // An existing file is replaced by a rename, which needs a name: the
    // complete file gets one for only as long as the rename takes.
    for (int attempt = 0; errno == EEXIST && attempt < 100; ++attempt) {
        const std::string temp = m_tempStem + freshSuffix();
        if (linkUnnamed(m_fd, temp)) {
            m_tempPath = temp;
            return true;
        }
    }
    return fail("Cannot write", error);
}

bool AtomicFile::Write(const void* data, size_t size, std::string& error) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("Cannot write", error);
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(std::string& error) {
    if (m_fd < 0) {
        error = "Cannot write " + m_path + ": the file was not opened";
        return false;
    }
    if (::fsync(m_fd) != 0) {
        return fail("Cannot write", error);
    }
    if (m_tempPath.empty() && !nameUnnamed(error)) {
        return false;
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        m_fd = -1;
        return fail("Cannot write", error);
    }
    if (!m_tempPath.empty() && std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        return fail("Cannot replace", error);
    }
    m_tempPath.clear();
    // Make the rename itself durable.
    const int dir = ::open(ParentFolder(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error) {
    AtomicFile file;
    return file.Open(path, error) && file.Write(content.data(), content.size(), error) &&
           file.Commit(error);
}

namespace {

std::string readError(const std::string& path, std::string_view reason) {
    std::string error = "Cannot read ";
    error.append(path).append(": ").append(reason);
    return error;
}

// "" when the open file may be read within the limit; else why not.
std::string checkBeforeReading(int fd, const ReadLimit& limit) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "not a regular file";
    }
    if (static_cast<unsigned long long>(info.st_size) <= limit.maxSize) {
        return "";
    }
    std::string reason = "the file has ";
    reason.append(std::to_string(info.st_size))
        .append(" bytes, more than the ")
        .append(std::to_string(limit.maxSize))
        .append(" that ")
        .append(limit.fileKind)
        .append(" may have");
    return reason;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& content, std::string& error,
                   const std::optional<ReadLimit>& limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = readError(path, std::strerror(errno));
        return false;
    }
    content.clear();
    std::string problem = limit ? checkBeforeReading(fd, *limit) : "";
    // Up to one byte past the limit, in case the file grew since it was checked.
    const size_t most = limit ? limit->maxSize : content.max_size();
    char buffer[1 << 16];
    while (problem.empty() && content.size() <= most) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            problem = std::strerror(errno);
        } else if (n == 0) {
            break;
        } else {
            content.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (problem.empty() && content.size() > most) {
        problem = "the file is larger than the ";
        problem.append(std::to_string(most)).append(" bytes that ").append(limit->fileKind);
        problem.append(" may have");
    }
    if (!problem.empty()) {
        error = readError(path, problem);
        return false;
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace qr::os
