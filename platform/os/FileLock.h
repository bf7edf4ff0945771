// An exclusive open-file-description lock (fcntl F_OFD_SETLKW) on a lock
// file, held for the object's lifetime. OFD locks belong to the open file,
// not the process, so two threads of one process exclude each other too, and
// they see classic POSIX record locks of other programs.
#pragma once

#include <string>

namespace qr::os {

class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

    // Opens (creating) `path` and waits for the exclusive lock. On failure
    // returns false with error naming the file and the reason.
    bool Acquire(const std::string& path, std::string& error);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace qr::os
