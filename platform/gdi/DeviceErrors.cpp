/*
 * Keeps a failure's message per thread beside the framework's error code, so it must be read on
 * the thread that set it.
 */
#include "platform/gdi/DeviceErrors.h"

#include "platform/gdi/GdiApi.h"

#include <cerrno>

namespace qr::gdi {
namespace {
thread_local std::string t_message;
} // namespace

void SetDeviceError(DWORD code, std::string message) {
    t_message = std::move(message);
    SetLastError(code);
}

// Empties the message only; the code from the last SetLastError stays as it was.
void ClearDeviceError() {
    t_message.clear();
}

const std::string& LastDeviceErrorMessage() {
    return t_message;
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

} // namespace qr::gdi
