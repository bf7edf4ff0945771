// Whole-file replacement that never leaves a half-written target: data goes
// to a temporary file in the target's folder, is flushed, and takes the
// target's name only when everything was written. The temporary file is
// unnamed (O_TMPFILE) where the file system allows, so a process killed while
// writing leaves nothing behind: a new target is linked to its name, an
// existing one replaced through a name the complete file holds only for the
// rename. Elsewhere it is a named file beside the target, renamed over it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qr::os {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();

    // Creates the temporary file next to `path`, with the mode of the file it
    // will replace (a new file: 0666 less the umask). Its name fits the
    // folder's limit on name length whenever `path`'s own name does; a name
    // over the limit fails here with ENAMETOOLONG. On failure returns false and
    // sets error to a sentence naming the file and the reason.
    bool Open(const std::string& path, std::string& error);
    bool Write(const void* data, size_t size, std::string& error);
    // Flushes and names or renames; the target keeps its old content when
    // this fails.
    bool Commit(std::string& error);
    void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // errno of the last failure (ENOSPC for a full disk, EACCES, ...), 0 if none.
    int LastErrno() const { return m_errno; }

private:
    bool fail(const char* what, std::string& error);
    // Links the unnamed file to the target, or (the target exists) to a
    // fresh temporary name in m_tempPath for the rename.
    bool nameUnnamed(std::string& error);

    int m_fd = -1;
    int m_errno = 0;
    std::string m_path;
    std::string m_tempPath; // the named temporary file; empty while unnamed
    std::string m_tempStem; // the temporary names' start, fitted to the folder
};

// Replaces `path` with `content` in one step; false with error set on failure.
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error);

// A file read whole only up to a size: it must be a regular file, the one
// kind whose size is known before reading, of at most maxSize bytes. The
// messages call it fileKind ("an INI file").
struct ReadLimit {
    size_t maxSize;
    const char* fileKind;
};

// Reads a whole file, within the limit when there is one; false with error
// ("Cannot read PATH: REASON") when it cannot be read or is refused.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error,
                   const std::optional<ReadLimit>& limit = std::nullopt);

// The folder part of a path ("." when it has none).
std::string ParentFolder(const std::string& path);

} // namespace qr::os
