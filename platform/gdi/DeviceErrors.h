// Failures of devices and fonts: the framework's error code (GetLastError)
// and a sentence for the user (qr::gdi::LastDeviceErrorMessage).
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>

namespace qr::gdi {
void SetDeviceError(DWORD code, std::string message);
void ClearDeviceError();
// The framework's code for a failed file operation's errno: a full disk
// (ENOSPC, EFBIG, EDQUOT) is ERROR_DISK_FULL, a refused write
// ERROR_ACCESS_DENIED, a missing folder ERROR_PATH_NOT_FOUND.
DWORD ErrorFromErrno(int error);
} // namespace qr::gdi

#include "platform/gdi/Devices.h"
namespace qr::gdi {
PrinterDeviceFactory CurrentPrinterDeviceFactory();
} // namespace qr::gdi
