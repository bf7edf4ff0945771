/*
 * Finds written files by comparing two directory scans. Watch collects pairs of folder and
 * extension, Snapshot stores one scan of them, and WrittenFiles scans again and keeps the states
 * without an exact equal in the stored scan. Watch has to come before Snapshot: the files of a
 * folder added later have no stored state and would all count as written.
 */
#include "cli/OutputWatch.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace qr::cli {
namespace {

bool endsWith(const std::string& name, const std::string& suffix) {
    // The strict comparison leaves out a name that is nothing but the suffix, and keeps the
    // subtraction below from wrapping.
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

long long nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

void OutputWatch::Watch(const std::string& folder, const std::string& extension) {
    const std::string path = folder.empty() ? "." : folder;
    for (const Folder& f : m_folders) {
        if (f.path == path && f.extension == extension) {
            return;
        }
    }
    m_folders.push_back(Folder{path, extension});
}

void OutputWatch::Snapshot() {
    m_before = scan();
}

std::vector<OutputWatch::FileState> OutputWatch::scan() const {
    std::vector<FileState> files;
    for (const Folder& folder : m_folders) {
        DIR* dir = opendir(folder.path.c_str());
        if (!dir) {
            continue; // a folder that does not exist holds nothing yet
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (!endsWith(name, folder.extension)) {
                continue;
            }
            FileState state;
            state.path = folder.path == "." ? name : folder.path + "/" + name;
            struct stat info {};
            // stat follows symbolic links, so a link to a regular file counts. A file that
            // vanishes between readdir and stat is skipped.
            if (stat(state.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
            state.device = info.st_dev;
            state.inode = info.st_ino;
            state.mtimeNs = nanoseconds(info.st_mtim);
            state.ctimeNs = nanoseconds(info.st_ctim);
            state.size = info.st_size;
            files.push_back(state);
        }
        closedir(dir);
    }
    return files;
}

std::vector<std::string> OutputWatch::WrittenFiles() const {
    std::vector<FileState> written;
    for (const FileState& now : scan()) {
        // Equality covers the path, inode, both times and size, so a file rewritten in place
        // counts as well as a replaced one.
        const bool unchanged = std::find(m_before.begin(), m_before.end(), now) != m_before.end();
        // Two names of one inode, such as hard links or one folder watched under two spellings,
        // give one entry, under the name scanned first.
        const bool seen = std::any_of(written.begin(), written.end(), [&](const FileState& w) {
            return w.device == now.device && w.inode == now.inode;
        });
        if (!unchanged && !seen) {
            written.push_back(now);
        }
    }
    std::sort(written.begin(), written.end(), [](const FileState& a, const FileState& b) {
        // Files with equal times are ordered by path, so the result does not depend on readdir's
        // order.
        return a.mtimeNs != b.mtimeNs ? a.mtimeNs < b.mtimeNs : a.path < b.path;
    });
    std::vector<std::string> paths;
    for (const FileState& f : written) {
        paths.push_back(f.path);
    }
    return paths;
}

} // namespace qr::cli
