/*
 * Helpers for files, text and processes that the tests share. TempDir and FileLockedByChild tie a
 * folder and a locking child process to an object's lifetime, while the rest are plain functions
 * without shared state. Failing to create a folder or pipe, or to start a command, throws.
 */
#include "tests/support/TestSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace qr::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so pattern then holds
    // the real path.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qrtest.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away its own rights to the folder, which would stop the removal.
    // Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

// A file that cannot be opened reads as "".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Empty parts are kept: "a,b," split at "," gives "a", "b" and "". The separator must not be
// empty, or start would never advance.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string Numbered(const std::string& name, long long number) {
    // Appended rather than "K" + std::to_string(n): GCC 12 warns falsely
    // (-Wrestrict) about that concatenation in an optimised build.
    std::string text = name;
    text.append(std::to_string(number));
    return text;
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

FileLockedByChild::FileLockedByChild(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) {
        throw std::runtime_error("cannot create a pipe");
    }
    // A process never conflicts with its own fcntl locks, so another process has to hold this one.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        fcntl(fd, F_SETLK, &lock);
        (void)!write(ready[1], "x", 1);
        // The lock lasts as long as the child, which sleeps here until the destructor kills it.
        pause();
        _exit(0);
    }
    char byte;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    close(ready[1]);
    m_child = child;
}

FileLockedByChild::~FileLockedByChild() {
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
}

std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("cannot run " + command);
    }
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, so a command with much output does not block on a full pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    // pclose returns a wait status, not the exit code: exit 3 arrives as 768 and is unpacked to 3.
    // A command ended by a signal gives -1.
    const int rc = pclose(pipe);
    if (status) {
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return output;
}

std::string SourceDir() {
    return QR_SOURCE_DIR;
}

} // namespace qr::test
