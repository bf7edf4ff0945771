// Any bytes as the printers file: loading gives exactly one default and the
// built-in PDF printer, a refusal names the file, and every printer offered
// opens and answers GetPrinter and DocumentProperties within the buffers it
// asked for.
#include "fuzz/support/PrivateFolder.h"
#include "platform/spool/Spooler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

void checkList(const std::vector<qr::spool::Printer>& printers, bool ok, const std::string& error) {
    const auto defaults = std::count_if(printers.begin(), printers.end(),
                                        [](const qr::spool::Printer& p) { return p.isDefault; });
    const auto pdf = std::count_if(printers.begin(), printers.end(), [](const auto& p) {
        return p.name == qr::spool::kAdobePdfPrinter;
    });
    // The counts must hold for a refused file too: a failed load still has to fill the list, and
    // the error text is empty exactly when loading succeeded.
    if (defaults != 1 || pdf != 1 || ok != error.empty() ||
        (!ok && error.rfind(qr::spool::PrintersFile(), 0) != 0)) {
        std::abort();
    }
    for (size_t i = 0; i < printers.size(); ++i) {
        // A name needs room for its final zero in a CCHDEVICENAME buffer, so with 32 characters
        // the longest allowed is 31.
        if (printers[i].name.empty() || printers[i].name.size() >= CCHDEVICENAME) {
            std::abort();
        }
        // Names that differ only in case count as duplicates, because OpenPrinter is given nothing
        // but the name to tell printers apart.
        for (size_t j = i + 1; j < printers.size(); ++j) {
            if (strcasecmp(printers[i].name.c_str(), printers[j].name.c_str()) == 0) {
                std::abort();
            }
        }
    }
}

void checkSpooler(const qr::spool::Printer& printer) {
    std::string name = printer.name;
    HANDLE handle = nullptr;
    if (!OpenPrinter(name.data(), &handle, nullptr)) {
        std::abort();
    }
    DWORD needed = 0;
    // Without a buffer the call must fail and still report the size, which covers at least the
    // fixed structure; the strings it points to come on top.
    if (GetPrinter(handle, 2, nullptr, 0, &needed) || needed < sizeof(PRINTER_INFO_2)) {
        std::abort();
    }
    std::vector<BYTE> buffer(needed);
    if (!GetPrinter(handle, 2, buffer.data(), needed, &needed)) {
        std::abort();
    }
    // The structure's string pointers lead into the same buffer, so it has to outlive their use.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());
    if (!info->pPrinterName || strcasecmp(info->pPrinterName, name.c_str()) != 0) {
        std::abort();
    }
    // Mode 0 asks only for the size; a negative result means failure and is caught by the same
    // comparison.
    const LONG modeSize = DocumentProperties(nullptr, handle, name.data(), nullptr, nullptr, 0);
    if (modeSize < static_cast<LONG>(sizeof(DEVMODE))) {
        std::abort();
    }
    std::vector<BYTE> mode(static_cast<size_t>(modeSize));
    auto* devMode = reinterpret_cast<DEVMODE*>(mode.data());
    constexpr LONG kIdOk = 1;
    // The paper size ties the spooler's answer, found by name alone, back to the entry that was
    // loaded.
    if (DocumentProperties(nullptr, handle, name.data(), devMode, nullptr, DM_OUT_BUFFER) !=
            kIdOk ||
        devMode->dmPaperSize != printer.paperSize) {
        std::abort();
    }
    ClosePrinter(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qr::fuzz::PrivateFolder& folder = qr::fuzz::PrivateFolder::Get();
    // Get has already pointed the configuration at the folder, so the file must be written before
    // LoadPrinters looks for it.
    folder.WriteOnly("printers.ini", data, size);
    std::vector<qr::spool::Printer> printers;
    std::string error;
    const bool ok = qr::spool::LoadPrinters(printers, error);
    checkList(printers, ok, error);
    for (const qr::spool::Printer& printer : printers) {
        checkSpooler(printer);
    }
    char name[CCHDEVICENAME];
    DWORD length = sizeof name;
    if (!GetDefaultPrinter(name, &length)) {
        std::abort();
    }
    folder.Clear();
    return 0;
}
