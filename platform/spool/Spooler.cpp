/*
 * Answers the Win32 printer calls from the list that ListPrinters assembles. Opening a printer
 * copies its entry and a fresh DEVMODE block into a handle, and the calls that query or change
 * settings work on that copy until it is closed. Device contexts do not go through a handle: the
 * printer is looked up by name, and its entry and the caller's DEVMODE are turned into job
 * settings. Callbacks in those settings decide later, per document, whether the output goes to a
 * CUPS queue or to a file, and to which one.
 */
#include "platform/spool/Spooler.h"

#include "platform/gdi/Devices.h"
#include "platform/spool/CupsJob.h"
#include "platform/spool/JobControl.h"

#include <cstring>
#include <memory>
#include <strings.h>
#include <unistd.h>
#include <unordered_set>

namespace qr::spool {
namespace {

// Private settings after the fixed DEVMODE: a tag and a version, so that a
// block handed back can be told from foreign data.
struct DriverExtra {
    char tag[4] = {'Q', 'R', 'D', 'M'};
    DWORD version = 1;
};
constexpr WORD kDriverExtra = sizeof(DriverExtra);
// The size of each settings block made here. DocumentProperties reports it and copies this many
// bytes, so it is more than sizeof(DEVMODE).
constexpr DWORD kDevModeSize = sizeof(DEVMODE) + kDriverExtra;

// A snapshot taken when the printer was opened: later edits of the printers file do not reach it.
// The block keeps its size for the handle's lifetime, so pointers from Settings() hold until the
// handle is closed.
struct PrinterHandle {
    Printer printer;
    std::vector<BYTE> devMode; // kDevModeSize bytes: the handle's working settings
    DEVMODE* Settings() { return reinterpret_cast<DEVMODE*>(devMode.data()); }
};

// Allocated once and never destroyed, so that handles can still be closed by code that runs during
// program exit.
std::unordered_set<PrinterHandle*>& openHandles() {
    static auto* handles = new std::unordered_set<PrinterHandle*>;
    return *handles;
}

// The value is looked up in the set before anything is read through it, so a null, foreign or
// already closed handle ends in ERROR_INVALID_HANDLE rather than in a read of freed memory.
PrinterHandle* handleOf(HANDLE printer) {
    auto* h = static_cast<PrinterHandle*>(printer);
    if (!h || openHandles().count(h) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

// Builds the list afresh and ignores case. Moving the entry out is fine because the list is a
// temporary of this loop; out is untouched when nothing matches.
bool findPrinter(const char* name, Printer& out) {
    if (!name) {
        return false;
    }
    for (Printer& p : ListPrinters()) {
        if (strcasecmp(p.name.c_str(), name) == 0) {
            out = std::move(p);
            return true;
        }
    }
    return false;
}

std::vector<BYTE> defaultDevMode(const Printer& printer) {
    std::vector<BYTE> block(kDevModeSize, 0);
    auto* dm = reinterpret_cast<DEVMODE*>(block.data());
    // The block starts as zeros and at most CCHDEVICENAME - 1 characters are copied, so the name
    // is terminated at any length.
    std::strncpy(dm->dmDeviceName, printer.name.c_str(), CCHDEVICENAME - 1);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmDriverVersion = 1;
    dm->dmSize = sizeof(DEVMODE);
    dm->dmDriverExtra = kDriverExtra;
    dm->dmFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION;
    dm->dmOrientation = printer.orientation;
    dm->dmPaperSize = printer.paperSize;
    int width = 0;
    int height = 0;
    qr::gdi::PaperDimensions(printer.paperSize, width, height);
    dm->dmPaperWidth = static_cast<short>(width);
    dm->dmPaperLength = static_cast<short>(height);
    dm->dmScale = 100;
    dm->dmCopies = 1;
    dm->dmPrintQuality = static_cast<short>(printer.dpi);
    dm->dmYResolution = static_cast<short>(printer.dpi);
    dm->dmColor = printer.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm->dmCollate = 1;
    std::strncpy(dm->dmFormName, printer.paperSize == DMPAPER_LETTER ? "Letter" : "A4",
                 CCHFORMNAME - 1);
    const DriverExtra extra;
    // The private part begins right behind the fixed structure, at the offset that dmSize gives
    // and with the length that dmDriverExtra gives.
    std::memcpy(block.data() + sizeof(DEVMODE), &extra, sizeof extra);
    return block;
}

// Merges the fields that input flags, each checked, into settings.
void mergeDevMode(DEVMODE& settings, const DEVMODE& input) {
    // A flagged field with a value out of range is passed over without an error and the old
    // setting stays. Flags other than the five tested here have no effect.
    const DWORD f = input.dmFields;
    if ((f & DM_ORIENTATION) &&
        (input.dmOrientation == DMORIENT_PORTRAIT || input.dmOrientation == DMORIENT_LANDSCAPE)) {
        settings.dmOrientation = input.dmOrientation;
    }
    int width = 0;
    int height = 0;
    // Paper code, width and length change together or not at all, so the three cannot contradict
    // each other.
    if ((f & DM_PAPERSIZE) && qr::gdi::PaperDimensions(input.dmPaperSize, width, height)) {
        settings.dmPaperSize = input.dmPaperSize;
        settings.dmPaperWidth = static_cast<short>(width);
        settings.dmPaperLength = static_cast<short>(height);
    }
    if ((f & DM_COPIES) && input.dmCopies > 0) {
        settings.dmCopies = input.dmCopies;
    }
    // Win32 also allows negative quality codes such as DMRES_HIGH; they fail the range check and
    // leave the resolution alone. A valid number sets both directions: 600 means 600 by 600.
    if ((f & DM_PRINTQUALITY) && input.dmPrintQuality >= 72 && input.dmPrintQuality <= 2400) {
        settings.dmPrintQuality = settings.dmYResolution = input.dmPrintQuality;
    }
    if ((f & DM_COLOR) && (input.dmColor == DMCOLOR_COLOR || input.dmColor == DMCOLOR_MONOCHROME)) {
        settings.dmColor = input.dmColor;
    }
}

// With no folder the bare name is returned, which is relative to the working directory. "/out" and
// "/out/" give the same path.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The job goes to the queue as a PDF stream; it starts only while the queue
// takes jobs.
void setQueueJob(qr::gdi::PrinterJobSettings& settings, const std::string& queue) {
    // The callbacks hold their own copy of the queue's name because they run after the caller's
    // Printer is gone. No output path is set, as nothing is written to a file; an empty problem
    // text means the document may start.
    settings.resolveOutput = [queue](const DOCINFO&, std::string&, DWORD& code,
                                     std::string& message) {
        message = CupsQueueProblem(queue, code);
        return message.empty();
    };
    settings.submit = [queue](const std::string& title, const std::string& pdf,
                              const qr::gdi::PageFormat& job, std::string& request, DWORD& code,
                              std::string& message) {
        return SubmitCupsJob(queue, title, pdf, job, request, code, message);
    };
}

// Builds the page in layers: the printer's defaults first, then the caller's DEVMODE over them.
// The unprintable margin is set last, from the printer, so it holds whatever the DEVMODE
// contained.
qr::gdi::PrinterJobSettings jobSettings(const Printer& printer, const DEVMODE* devMode) {
    qr::gdi::PrinterJobSettings settings;
    settings.deviceName = printer.name;
    // A queue counts as Pdf here, since its job is rendered to a PDF document before it is
    // submitted.
    settings.kind =
        printer.kind == PrinterKind::Png ? qr::gdi::OutputKind::Png : qr::gdi::OutputKind::Pdf;
    const std::vector<BYTE> defaults = defaultDevMode(printer);
    settings.page = qr::gdi::ApplyDevMode(qr::gdi::PageFormat{},
                                          *reinterpret_cast<const DEVMODE*>(defaults.data()));
    if (devMode) {
        settings.page = qr::gdi::ApplyDevMode(settings.page, *devMode);
    }
    settings.page.unprintableMm10 = printer.unprintableMm10;
    settings.pdfa = printer.pdfa;
    // Queues leave here with their own callbacks; folder, file naming and the job-control value
    // concern printers that write files.
    if (printer.kind == PrinterKind::Queue) {
        setQueueJob(settings, printer.name);
        return settings;
    }
    const bool adobe = printer.name == kAdobePdfPrinter;
    const std::string folder = printer.folder;
    const bool png = printer.kind == PrinterKind::Png;
    settings.resolveOutput = [adobe, folder, png](const DOCINFO& info, std::string& path,
                                                  DWORD& code, std::string& message) {
        // A path that is already given wins, and the job-control value is then not taken. For the
        // Adobe PDF printer an armed job whose value is lost fails here instead of writing to some
        // other place; a job nobody armed may come back with an empty path and gets a name below.
        if (path.empty() && adobe && !TakeJobControlPath(path, code, message)) {
            return false;
        }
        if (path.empty()) {
            const std::string name = SafeFileName(info.lpszDocName ? info.lpszDocName : "");
            // With folder "/out" the document "Q1/Q2" goes to "/out/Q1_Q2.pdf"; a PNG printer gets
            // "/out/Q1_Q2", without an extension. A document without a name becomes "Untitled".
            path = joinPath(folder, png ? name : name + ".pdf");
        }
        return true;
    };
    return settings;
}

// Has the parameters the device factory calls for; driver and port are ignored and the device name
// alone chooses the printer. A null name is reported like an unknown one.
HDC createPrinterDC(LPCSTR, LPCSTR device, LPCSTR, const DEVMODE* devMode) {
    Printer printer;
    if (!findPrinter(device, printer)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    return qr::gdi::CreatePrinterJobDC(jobSettings(printer, devMode));
}

} // namespace

// Only queues can be unready. Printers that write files, and names that are not in the list, give
// "" as well, so an empty answer does not prove that the printer exists.
std::string PrinterNotReady(const std::string& name) {
    Printer printer;
    DWORD code = 0;
    return findPrinter(name.c_str(), printer) && printer.kind == PrinterKind::Queue
               ? CupsQueueProblem(printer.name, code)
               : "";
}

void Start() {
    qr::gdi::SetPrinterDeviceFactory(createPrinterDC);
}

} // namespace qr::spool

using qr::spool::PrinterHandle;

BOOL OpenPrinter(LPSTR printerName, HANDLE* printer, void*) {
    qr::spool::Printer found;
    // The output pointer is tested first, so that a null one is reported as a bad parameter and
    // not as a wrong printer name.
    if (!printer || !qr::spool::findPrinter(printerName, found)) {
        SetLastError(printer ? ERROR_INVALID_PRINTER_NAME : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Owned by the caller from here on: it stays in the set until ClosePrinter removes and deletes
    // it.
    auto* handle = new PrinterHandle{found, qr::spool::defaultDevMode(found)};
    qr::spool::openHandles().insert(handle);
    *printer = handle;
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
    PrinterHandle* h = qr::spool::handleOf(printer);
    if (!h) {
        return FALSE;
    }
    // Taken out of the set before it is deleted, so a second close of the same handle finds
    // nothing and fails in handleOf.
    qr::spool::openHandles().erase(h);
    delete h;
    return TRUE;
}

// Meant to be called twice: needed is filled in before the buffer is looked at, so a first call
// with no buffer fails with ERROR_INSUFFICIENT_BUFFER but tells the size. The buffer then holds
// the structure, the DEVMODE block and the strings, with pointers from the first into the other
// two.
BOOL GetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    PrinterHandle* h = qr::spool::handleOf(printer);
    if (!h) {
        return FALSE;
    }
    if (level != 2 || !needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const qr::spool::Printer& p = h->printer;
    const char* datatype = "RAW";
    const char* processor = "quanreport";
    const std::string* strings[] = {&p.name, &p.port, &p.driver, &p.comment, &p.location};
    size_t total = sizeof(PRINTER_INFO_2);
    // Rounds up to a multiple of 8 so that the DEVMODE block is aligned within the buffer: 132
    // would become 136, and 136 stays.
    total = (total + 7) & ~size_t{7};
    const size_t devModeAt = total;
    total += h->devMode.size();
    for (const std::string* s : strings) {
        total += s->size() + 1;
    }
    // This sum has to cover each put() below. A string added there but not counted here would be
    // written past the size the caller was told.
    total += std::strlen(datatype) + 1 + std::strlen(processor) + 1 + 1; // + the empty string
    *needed = static_cast<DWORD>(total);
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(buffer, 0, total);
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(buffer);
    std::memcpy(buffer + devModeAt, h->devMode.data(), h->devMode.size());
    info->pDevMode = reinterpret_cast<DEVMODE*>(buffer + devModeAt);
    char* next = reinterpret_cast<char*>(buffer + devModeAt + h->devMode.size());
    // Copies a text to the next free place, moves on past its terminator and returns where the
    // copy starts. It checks no bounds and relies on total.
    auto put = [&next](const char* text) {
        char* at = next;
        std::strcpy(at, text);
        next += std::strlen(text) + 1;
        return at;
    };
    info->pPrinterName = put(p.name.c_str());
    info->pPortName = put(p.port.c_str());
    info->pDriverName = put(p.driver.c_str());
    info->pComment = put(p.comment.c_str());
    info->pLocation = put(p.location.c_str());
    info->pDatatype = put(datatype);
    info->pPrintProcessor = put(processor);
    info->pServerName = nullptr; // a local printer
    // Three fields share one empty string, which is why a single byte was counted for them.
    info->pShareName = info->pSepFile = info->pParameters = put("");
    info->Attributes = PRINTER_ATTRIBUTE_LOCAL | (p.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
    info->Status = PRINTER_STATUS_READY;
    return TRUE;
}

// Mode 0 only asks for the size of a settings block. Otherwise input is merged first and the
// result copied out after, so a call with both flags returns the merged settings. They also stay
// in the handle and show in a later GetPrinter, but CreateDC sees them only if the caller passes
// the block on.
LONG DocumentProperties(void*, HANDLE printer, LPSTR, DEVMODE* output, DEVMODE* input, DWORD mode) {
    PrinterHandle* h = qr::spool::handleOf(printer);
    if (!h) {
        return -1;
    }
    if (mode == 0) {
        return static_cast<LONG>(h->devMode.size());
    }
    if ((mode & DM_IN_BUFFER) && input) {
        // Accepts a structure up to 32 bytes shorter than this DEVMODE; a smaller one is refused
        // before any other field is read.
        if (input->dmSize < sizeof(DEVMODE) - sizeof(DWORD) * 8) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        qr::spool::mergeDevMode(*h->Settings(), *input);
    }
    if ((mode & DM_OUT_BUFFER) && output) {
        // Copies the private part too, so output needs the size that mode 0 returned, not just
        // sizeof(DEVMODE).
        std::memcpy(output, h->devMode.data(), h->devMode.size());
    }
    return 1; // IDOK: there is no dialog to cancel
}

BOOL GetDefaultPrinter(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = qr::spool::kAdobePdfPrinter;
    for (const qr::spool::Printer& p : qr::spool::ListPrinters()) {
        if (p.isDefault) {
            name = p.name;
        }
    }
    // Counts the terminating zero: a name of 9 characters needs 10. size receives this number both
    // when the buffer is too small and on success.
    const DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = needed;
    return TRUE;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* devMode) {
    return qr::spool::createPrinterDC(driver, device, port, devMode);
}
