// Which files a print job wrote. The printers write their files through a
// temporary file that is renamed over the target, so a file the job wrote is
// new or has a new inode afterwards; a snapshot of the output folders taken
// before the job, compared with the folders after it, names exactly the
// files the job wrote, including files it replaced.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace qr::cli {

class OutputWatch {
public:
    // Watches files ending in `extension` (".pdf", ".png") in `folder`.
    void Watch(const std::string& folder, const std::string& extension);
    // Remembers what the watched folders hold now.
    void Snapshot();
    // Files of the watched folders that are new or were replaced since the
    // snapshot, oldest first; paths as folder + "/" + name.
    std::vector<std::string> WrittenFiles() const;

private:
    struct FileState {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        long long mtimeNs = 0;
        long long ctimeNs = 0;
        off_t size = 0;
        bool operator==(const FileState&) const = default;
    };
    struct Folder {
        std::string path;
        std::string extension;
    };
    std::vector<FileState> scan() const;

    std::vector<Folder> m_folders;
    std::vector<FileState> m_before;
};

} // namespace qr::cli
