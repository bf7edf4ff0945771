/*
 * Gives a fuzzing process a temporary configuration folder of its own and points
 * QUANREPORT_CONFIG_DIR at it. The first Get call clears out folders of dead processes, makes the
 * new one and sets the variable, so it has to run before code that reads the configuration. After
 * that, WriteOnly leaves one input as the folder's sole content and Clear empties it again.
 */
#include "fuzz/support/PrivateFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qr::fuzz {

namespace {

constexpr const char* kPrefix = "quanreport-fuzz.";

// A crashing input ends its process without exit handlers, leaving that
// process's folder; the next harness removes the folders of this user whose
// process ("quanreport-fuzz.PID.XXXXXX") is gone.
void removeLeftovers(const std::filesystem::path& temp) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ignored)) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        // lstat does not follow links, so a symbolic link with a matching name is skipped as not
        // being a directory.
        if (name.rfind(kPrefix, 0) != 0 || lstat(entry.path().c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
            continue;
        }
        // Parsing stops at the dot after the number: "quanreport-fuzz.4711.aB3xYz" gives 4711. No
        // digits give 0, which is skipped because kill treats 0 and negative values as process
        // groups.
        const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), nullptr, 10);
        // Signal 0 only tests for existence; a failure other than ESRCH, such as EPERM, keeps the
        // folder.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

} // namespace

const PrivateFolder& PrivateFolder::Get() {
    static const PrivateFolder folder;
    return folder;
}

PrivateFolder::PrivateFolder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    removeLeftovers(temp);
    // mkdtemp replaces the X characters in place, hence the writable string.
    std::string pattern = (temp / (kPrefix + std::to_string(getpid()) + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("quanreport fuzz: cannot make a private configuration folder");
        std::abort(); // never fall back to the user's configuration
    }
    m_path = pattern;
    setenv("QUANREPORT_CONFIG_DIR", m_path.c_str(), 1);
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string PrivateFolder::File(const std::string& name) const {
    return m_path + "/" + name;
}

std::string PrivateFolder::WriteOnly(const std::string& name, const std::uint8_t* data,
                                     std::size_t size) const {
    Clear();
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes first, so the check below also sees a write that fails late, as on a full
    // disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "quanreport fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void PrivateFolder::Clear() const {
    std::error_code ignored;
    // Paths are collected first so that nothing is removed while the iterator is still reading the
    // folder.
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored)) {
        entries.push_back(entry.path());
    }
    for (const auto& entry : entries) {
        std::filesystem::remove_all(entry, ignored);
    }
}

} // namespace qr::fuzz
