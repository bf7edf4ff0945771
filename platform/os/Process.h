// The running program: its executable's path and the framework's module
// handles. The whole program is one module here (everything is linked
// statically), so every module handle names the executable.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>

using HMODULE = struct QrModule*;
using HINSTANCE = HMODULE;

namespace qr::os {
// Full path of the executable (/proc/self/exe); "" when it cannot be read.
std::string ExecutablePath();
} // namespace qr::os

// Copies the executable's path into buffer. As the framework: returns the
// length copied without the terminator; when the path does not fit it is cut
// to size - 1 characters, terminated, size is returned and the last error is
// ERROR_INSUFFICIENT_BUFFER. Returns 0 (with the last error set) on failure.
DWORD GetModuleFileName(void* module, char* buffer, DWORD size);
