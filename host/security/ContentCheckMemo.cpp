#include "host/security/ContentCheckMemo.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

namespace qr::security {

namespace {

// Far more than the file times' granularity and the clock's lag behind them.
constexpr std::int64_t kSettled = 2'000'000'000;
// A process prints a few files; the oldest outcomes make room.
constexpr size_t kMaxEntries = 16;

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

bool IdentityOf(int fd, FileIdentity& identity) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                nanoseconds(info.st_ctim)};
    return true;
}

std::int64_t SystemNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ContentCheckMemo& ContentCheckMemo::Shared() {
    static ContentCheckMemo memo;
    return memo;
}

std::optional<SignatureContent>
ContentCheckMemo::Find(const FileIdentity& file, const std::string& hash, size_t hashEnd) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& e : m_entries) {
        if (e.file == file && e.hash == hash && e.hashEnd == hashEnd) {
            return e.content;
        }
    }
    return std::nullopt;
}

void ContentCheckMemo::Keep(const FileIdentity& file, const std::string& hash, size_t hashEnd,
                            SignatureContent content, std::int64_t checkStart) {
    // A change in the same tick as the check could leave the times as they
    // were; only a file settled before the check is known by its times.
    if (std::max(file.modified, file.changed) > checkStart - kSettled) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) {
        return e.file.device == file.device && e.file.inode == file.inode;
    });
    if (m_entries.size() == kMaxEntries) {
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back({file, hash, hashEnd, content});
}

} // namespace qr::security
