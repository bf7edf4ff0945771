/*
 * Converts what the spooler reports about a printer into the two global memory blocks that
 * describe it, and reads names back out of such a block. MakePrinterHandles gathers everything
 * into local buffers first and copies it to global memory at the end. The name readers share one
 * helper that locks the block, follows a stored offset and copies the text out.
 */
#include "platform/app/PrinterHandles.h"

#include "platform/gdi/PrinterTypes.h"
#include "platform/spool/Spooler.h"

#include <cstring>
#include <vector>

namespace qr::app {

namespace {
HGLOBAL copyToBlock(const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    // A failed allocation also ends up below, since locking a null handle gives null.
    if (void* target = GlobalLock(block)) {
        std::memcpy(target, data, size);
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

CString devNamesString(HGLOBAL devNames, WORD DEVNAMES::*offset) {
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(devNames));
    if (!names) {
        return CString();
    }
    const size_t size = GlobalSize(devNames);
    const WORD at = names->*offset;
    CString text;
    // The offset comes from the block itself, so it is checked against the block's size, and
    // strnlen stops at the block's end if a name has no terminator.
    if (at < size) {
        const char* start = reinterpret_cast<const char*>(names) + at;
        text = CString(start, static_cast<int>(strnlen(start, size - at)));
    }
    // The text must be copied before this, as the pointer is valid only while the block is locked.
    GlobalUnlock(devNames);
    return text;
}
} // namespace

bool MakePrinterHandles(const char* printerName, HGLOBAL& devNames, HGLOBAL& devMode) {
    HANDLE printer = nullptr;
    if (!printerName || !OpenPrinter(const_cast<LPSTR>(printerName), &printer, nullptr)) {
        return false;
    }
    DWORD needed = 0;
    // The first call has no buffer and only reports the size needed; the second fills a buffer of
    // that size.
    GetPrinter(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    const bool read = needed > 0 && GetPrinter(printer, 2, buffer.data(), needed, &needed);
    ClosePrinter(printer);
    if (!read) {
        return false;
    }
    // The strings and the DEVMODE it points to lie inside buffer, which must therefore outlive the
    // copying below.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());
    if (!info->pDevMode) {
        return false;
    }
    const std::string driver = info->pDriverName ? info->pDriverName : "";
    const std::string device = info->pPrinterName ? info->pPrinterName : printerName;
    const std::string port = info->pPortName ? info->pPortName : "";
    // The 3 is for the terminators. With an 8-byte header, driver "drv", device "Laser" and port
    // "LPT1" give offsets 8, 12 and 18 and a size of 23.
    std::vector<char> names(sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3);
    DEVNAMES header{};
    header.wDriverOffset = sizeof(DEVNAMES);
    header.wDeviceOffset = static_cast<WORD>(header.wDriverOffset + driver.size() + 1);
    header.wOutputOffset = static_cast<WORD>(header.wDeviceOffset + device.size() + 1);
    std::memcpy(names.data(), &header, sizeof header);
    std::memcpy(names.data() + header.wDriverOffset, driver.c_str(), driver.size() + 1);
    std::memcpy(names.data() + header.wDeviceOffset, device.c_str(), device.size() + 1);
    std::memcpy(names.data() + header.wOutputOffset, port.c_str(), port.size() + 1);

    HGLOBAL newNames = copyToBlock(names.data(), names.size());
    // The driver's private data follows the DEVMODE structure directly and has to be copied with
    // it.
    HGLOBAL newMode = copyToBlock(info->pDevMode, sizeof(DEVMODE) + info->pDevMode->dmDriverExtra);
    if (!newNames || !newMode) {
        GlobalFree(newNames);
        GlobalFree(newMode);
        return false;
    }
    // Assigned only when both blocks exist, so the caller never gets a new block paired with an
    // old one. Blocks the handles held before are not freed here.
    devNames = newNames;
    devMode = newMode;
    return true;
}

CString DefaultPrinterName() {
    DWORD size = 0;
    // Asks for the size alone, terminator included; it stays 0 when there is no default printer.
    GetDefaultPrinter(nullptr, &size);
    if (size == 0) {
        return CString();
    }
    std::vector<char> name(size);
    if (!GetDefaultPrinter(name.data(), &size)) {
        return CString();
    }
    return CString(name.data());
}

CString DevNamesDriver(HGLOBAL devNames) {
    return devNamesString(devNames, &DEVNAMES::wDriverOffset);
}
CString DevNamesDevice(HGLOBAL devNames) {
    return devNamesString(devNames, &DEVNAMES::wDeviceOffset);
}
CString DevNamesPort(HGLOBAL devNames) {
    return devNamesString(devNames, &DEVNAMES::wOutputOffset);
}

} // namespace qr::app
