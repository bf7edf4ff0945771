/*
 * Copies the compiled-in version text to the caller whole, or not at all.
 */
#include "host/security/Version.h"

#include <cstring>

BOOL GetVersionTextA(char* buffer, int size) {
    static constexpr char kText[] = " " QR_SECURITY_VERSION;
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The check above keeps a negative size from turning huge in this cast; sizeof counts the
    // terminator.
    if (static_cast<size_t>(size) < sizeof kText) {
        buffer[0] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, kText, sizeof kText);
    return TRUE;
}
