/*
 * Basic system services in portable form: scaling an integer by a fraction with rounding, a
 * last-error code, and fixed English texts for such codes. The error code is kept per thread, so a
 * failure in one thread does not overwrite what another is about to read.
 */
#include "platform/core/BaseTypes.h"

#include <cstdint>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        // A valid result can also be -1, as in MulDiv(-1, 1, 1), so callers that need to tell the
        // cases apart must check the denominator themselves.
        return -1;
    }
    // Widened before multiplying, since the product of two ints can exceed the range of int.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = (denominator > 0 ? denominator : -denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Rounding works on the magnitude and the sign is put back afterwards, so halves go away from
    // zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
    const std::int64_t magnitude = (product < 0 ? -product : product) + half;
    const std::int64_t quotient = magnitude / (denominator > 0 ? denominator : -denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}

DWORD GetLastError() {
    // Reading does not reset the code; it stays until the same thread calls SetLastError again.
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
}

const char* SystemErrorText(DWORD error) {
    // Each text is a string literal, so the pointer stays valid and must not be freed. Codes not
    // listed share the general text, so the result is never null.
    switch (error) {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
        return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory resources are available to process this command.";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_DISK_FULL:
        return "There is not enough space on the disk.";
    case ERROR_INSUFFICIENT_BUFFER:
        return "The data area passed to a system call is too small.";
    case ERROR_ALREADY_EXISTS:
        return "Cannot create a file when that file already exists.";
    case ERROR_MORE_DATA:
        return "More data is available.";
    case ERROR_INVALID_PRINTER_NAME:
        return "The printer name is invalid.";
    case ERROR_FONT_NOT_FOUND:
        return "A font that the document needs is not installed.";
    default:
        return "An unexpected error occurred.";
    }
}
