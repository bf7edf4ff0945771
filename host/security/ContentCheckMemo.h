// What the content checks of signature records found, kept for the
// process: the page header asks for a file's signature on every page, and a
// large dataset file is not to be hashed once per page. An outcome is kept
// by the file's identity and change times and is only trusted for a file
// whose last change was well before the check began, since file times are
// coarser than the clock: a file changed during or just before its check
// is hashed again the next time.
#pragma once

#include "host/security/SignatureFileReader.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qr::security {

// An open file's device, inode, size and change times (nanoseconds).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const FileIdentity&) const = default;
};

// False when the file cannot be examined.
bool IdentityOf(int fd, FileIdentity& identity);

// Nanoseconds since 1970 by the system clock (never the pinned one: file
// times are the system's).
std::int64_t SystemNanoseconds();

class ContentCheckMemo {
public:
    static ContentCheckMemo& Shared();

    // The outcome found for the file against the hash at hashEnd, if kept.
    std::optional<SignatureContent> Find(const FileIdentity& file, const std::string& hash,
                                         size_t hashEnd) const;
    // Keeps the outcome of a check that began at checkStart (SystemNanoseconds)
    // when the file had not changed for a while before it.
    void Keep(const FileIdentity& file, const std::string& hash, size_t hashEnd,
              SignatureContent content, std::int64_t checkStart);

private:
    struct Entry {
        FileIdentity file;
        std::string hash;
        size_t hashEnd;
        SignatureContent content;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace qr::security
