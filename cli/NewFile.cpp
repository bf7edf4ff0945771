/*
 * Runs the caller's writer on a temporary name beside the target, links the result to the target
 * name, and removes the temporary name whatever the outcome.
 */
#include "cli/NewFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qr::cli {

NewFileResult CreateNewFile(const std::string& path, const char* what, const NewFileWriter& write,
                            std::string& error) {
    // The process ID keeps two processes' temporary files apart.
    const std::string temporary = path + ".new." + std::to_string(getpid());
    if (!write(temporary, error)) {
        unlink(temporary.c_str());
        return NewFileResult::Failed;
    }
    const int linked = link(temporary.c_str(), path.c_str());
    // unlink may overwrite errno, so link's value is saved first; EEXIST below depends on it.
    const int linkErrno = errno;
    unlink(temporary.c_str());
    if (linked == 0) {
        return NewFileResult::Created;
    }
    if (linkErrno == EEXIST) {
        return NewFileResult::Exists;
    }
    error = std::string("cannot create ") + what + " " + path + ": " + std::strerror(linkErrno);
    return NewFileResult::Failed;
}

} // namespace qr::cli
