// Helpers shared by the test suites: temporary folders, files and running
// the command-line tools (pdfinfo, pdftotext) that check what a user sees.
#pragma once

#include <string>
#include <vector>

namespace qr::test {

// A fresh folder under the test binary's private temporary folder, removed
// with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);

// The parts of text between separators ("a\tb" at "\t": "a", "b"); an
// empty text is one empty part.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator);

// A name with a number after it ("K", 3: "K3"), for keys and values made in
// a loop.
std::string Numbered(const std::string& name, long long number);

// A child process that holds an fcntl write lock on a file, as another
// program holding the file open would, until the object goes.
class FileLockedByChild {
public:
    explicit FileLockedByChild(const std::string& path);
    ~FileLockedByChild();
    FileLockedByChild(const FileLockedByChild&) = delete;
    FileLockedByChild& operator=(const FileLockedByChild&) = delete;

private:
    int m_child = -1;
};

// Runs a shell command; returns its standard output, and its exit status in status.
std::string RunCommand(const std::string& command, int* status = nullptr);

// The source tree, for fixtures kept in the repository.
std::string SourceDir();

} // namespace qr::test
