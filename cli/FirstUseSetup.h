// What installing the program sets up in the user's configuration folder:
// a printers file offering the "Adobe PDF" printer as the default, and the
// printer's job-control key, which the print job only opens. Nothing that
// exists already is changed.
#pragma once

#include <string>

namespace qr::cli {

// The printers file written when there is none.
std::string DefaultPrintersFileText();

// Creates what is missing; false with error naming the file on failure.
bool EnsureFirstUseSetup(std::string& error);

} // namespace qr::cli
