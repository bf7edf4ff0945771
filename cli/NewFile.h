// A file created only when none of its name exists, even when another
// process creates one at the same moment: the content goes to a complete
// temporary file in the same folder, which is then hard-linked to the name.
// link(2) never replaces a file, so of two processes exactly one creates it.
#pragma once

#include <functional>
#include <string>

namespace qr::cli {

enum class NewFileResult {
    Created,
    Exists, // a file (or anything else) of that name was there first: it is untouched
    Failed, // error says why
};

// write fills the temporary file whose path it gets; false with error set
// when it cannot.
using NewFileWriter = std::function<bool(const std::string& temporary, std::string& error)>;

// Nothing but the new file is left behind. When it fails, error is write's
// or "cannot create <what> <path>: <reason>".
NewFileResult CreateNewFile(const std::string& path, const char* what, const NewFileWriter& write,
                            std::string& error);

} // namespace qr::cli
