/*
 * Holds an exclusive lock on a file through an open descriptor, which is the object's only state:
 * moving hands the descriptor over, and releasing or destroying closes it.
 */
#include "platform/os/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace qr::os {

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Acquire(const std::string& path, std::string& error) {
    Release();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "Cannot open lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Zero l_start and l_len cover the whole file; l_pid must be 0 for OFD commands.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int rc;
    // A signal can interrupt the wait, which is then started again.
    do {
        rc = ::fcntl(fd, F_OFD_SETLKW, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error = "Cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Stored only once locked, so IsHeld never reports a descriptor still waiting.
    m_fd = fd;
    return true;
}

void FileLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the description drops its lock
        m_fd = -1;
    }
}

} // namespace qr::os
