// Checks made before a report file is written over: may the file be
// written, is another program holding it, and does it sit on a network share.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>
#include <vector>

namespace qr::os {

// Whether `path` may be opened for writing, only if it exists:
//   ERROR_SUCCESS            the file exists and may be written;
//   ERROR_FILE_NOT_FOUND     the file does not exist, its folder does and is writable;
//   ERROR_PATH_NOT_FOUND     the folder does not exist;
//   ERROR_ACCESS_DENIED      the file or its folder may not be written (see below);
//   ERROR_SHARING_VIOLATION  another program holds a lock on the file.
// "May not be written" means the permission check of the calling user fails,
// the file system is mounted read-only, or the file or folder has no write
// bit at all in its mode. The last rule holds for root too, who otherwise
// passes every permission check: a file marked read-only for everybody is
// treated as read-only, as the framework treats its read-only attribute.
// A lock is an fcntl lock (open-file-description or classic record lock)
// or a flock lock, shared or exclusive, held through another open file.
// Anything but a regular file (a folder, a FIFO, a device) may not be
// written. The code is also stored as the last error.
DWORD OpenExistingForWrite(const std::string& path);
// The same, with what stands in the way as a phrase that names the file or
// folder ("/r/a.pdf is locked by another program", "/r/a.pdf: File name too
// long"); "" on success. ERROR_FILE_NOT_FOUND has one as well.
DWORD OpenExistingForWrite(const std::string& path, std::string& reason);

// File system magic numbers (statfs f_type) of network file systems.
constexpr unsigned long kCifsMagic = 0xFF534D42;
constexpr unsigned long kSmb2Magic = 0xFE534D42;
constexpr unsigned long kSmbMagic = 0x517B;
constexpr unsigned long kNfsMagic = 0x6969;

bool IsNetworkFileSystem(unsigned long magic);

// Tells the file system type of a folder; replaceable so tests can pretend
// a folder is on a network share.
class FileSystemProbe {
public:
    virtual ~FileSystemProbe() = default;
    // False when the folder cannot be examined.
    virtual bool FileSystemType(const std::string& folder, unsigned long& magic) const = 0;
};

// The probe in use; null restores the statfs probe. The caller keeps the
// probe alive while it is installed.
void SetFileSystemProbe(const FileSystemProbe* probe);

// Folders treated as shared whatever their file system (a folder or any
// folder below it). QUANREPORT_SHARED_FOLDERS, a ':'-separated list, adds
// to the list, so a whole program can be run against a pretend share.
void SetSharedFolders(std::vector<std::string> folders);

// True when the folder is on a network file system or listed as shared.
bool IsNetworkFolder(const std::string& folder);

} // namespace qr::os
