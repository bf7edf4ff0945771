// Printer settings blocks for a printer by name, as the framework keeps the
// printer in use: a DEVNAMES block (driver, device and port names) and a
// DEVMODE block, each in movable global memory.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/GlobalMemory.h"

namespace qr::app {

// False (and both handles untouched) when no printer has the name; the
// caller owns the new blocks.
bool MakePrinterHandles(const char* printerName, HGLOBAL& devNames, HGLOBAL& devMode);
// The user's default printer, "" when there is none.
CString DefaultPrinterName();
// The three names of a DEVNAMES block ("" when the handle is null).
CString DevNamesDriver(HGLOBAL devNames);
CString DevNamesDevice(HGLOBAL devNames);
CString DevNamesPort(HGLOBAL devNames);

} // namespace qr::app
