/*
 * Finds the running executable through /proc and hands its path out as a string or, in the
 * framework's manner, through a caller's buffer and the last error.
 */
#include "platform/os/Process.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace qr::os {

std::string ExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return {};
        }
        // readlink cuts silently, so a completely filled buffer counts as cut: a path of exactly
        // 256 bytes is read again with 512.
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2); // the link may have been cut: try a larger buffer
    }
}

} // namespace qr::os

DWORD GetModuleFileName(void*, char* buffer, DWORD size) {
    const std::string path = qr::os::ExecutablePath();
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs room too: a 10-character path with size 10 is cut to 9 characters and
    // 10 is returned.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
