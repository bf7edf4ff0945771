// The print spooler stand-in: printers by name from the printers file in the
// configuration folder (docs/printers.md), the system's print queues (CUPS)
// and the built-in "Adobe PDF" printer, their settings (PRINTER_INFO_2, DEVMODE) and device
// contexts for print jobs.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PrinterTypes.h"

#include <string>
#include <vector>

using HANDLE = void*;
using LPHANDLE = HANDLE*;

// Printer status and attribute bits reported in PRINTER_INFO_2.
constexpr DWORD PRINTER_STATUS_READY = 0;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

struct PRINTER_INFO_2 {
    LPSTR pServerName;
    LPSTR pPrinterName;
    LPSTR pShareName;
    LPSTR pPortName;
    LPSTR pDriverName;
    LPSTR pComment;
    LPSTR pLocation;
    DEVMODE* pDevMode;
    LPSTR pSepFile;
    LPSTR pPrintProcessor;
    LPSTR pDatatype;
    LPSTR pParameters;
    void* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};
using LPPRINTER_INFO_2 = PRINTER_INFO_2*;

// FALSE with ERROR_INVALID_PRINTER_NAME for a name no printer has (names
// compare without regard to case). defaults is accepted and ignored.
BOOL OpenPrinter(LPSTR printerName, HANDLE* printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);
// Level 2 only. With a buffer too small (or null) returns FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed in *needed; the strings and
// the DEVMODE live in the caller's buffer after the structure.
BOOL GetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// mode 0: the size of the printer's DEVMODE (fixed part plus driver extra).
// DM_IN_BUFFER merges the fields that input's dmFields flags into the
// printer's settings; DM_OUT_BUFFER writes the result to output. Returns
// IDOK (1) on success, a negative value on failure.
LONG DocumentProperties(void* window, HANDLE printer, LPSTR deviceName, DEVMODE* output,
                        DEVMODE* input, DWORD mode);
// size in: the buffer's size; out: the size needed including the terminator.
BOOL GetDefaultPrinter(LPSTR buffer, LPDWORD size);
// A printer job device context for the printer named device, with devMode's
// flagged fields over the printer's defaults; null with the last error set.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* devMode);

namespace qr::spool {

constexpr const char* kAdobePdfPrinter = "Adobe PDF";
// The job-control key that names the next PDF file per executable.
constexpr const char* kJobControlKey = "SOFTWARE\\Adobe\\Acrobat Distiller\\PrinterJobControl";

// Pdf and Png printers write files; a Queue is a print queue of the system.
enum class PrinterKind { Pdf, Png, Queue };
enum class PrinterSource { PrintersFile, BuiltIn, Cups };

// A quarter of an inch, the unprintable band of common office printers: a
// report printed without margins of its own still keeps off the paper's edge.
constexpr int kDefaultUnprintableMm10 = 64;

struct Printer {
    std::string name;
    PrinterKind kind = PrinterKind::Pdf;
    std::string folder; // output folder; "" = the current folder
    short paperSize = DMPAPER_A4;
    short orientation = DMORIENT_PORTRAIT;
    int dpi = 600;
    bool color = true;
    // Band along each edge the printer does not print on, tenths of a mm.
    int unprintableMm10 = kDefaultUnprintableMm10;
    // A pdf printer writes PDF/A-2b (docs/pdf.md).
    bool pdfa = false;
    std::string port;
    std::string driver;
    std::string comment;
    std::string location;
    bool isDefault = false;
    PrinterSource source = PrinterSource::PrintersFile;
    // A queue's media names as it gives them, and whether it prints both sides.
    std::vector<std::string> media;
    bool duplex = false;
};

// All printers: the printers file's, then the system's queues whose names
// the file does not use, then "Adobe PDF" (unless the file defines a
// printer of that name, which then replaces the built-in one). The default
// is the file's [General] Default, else the system's default queue, else
// "Adobe PDF". A printers file that cannot be read or has a bad line gives
// false with error naming the file and the line; printers is then the
// system's queues and the built-in one.
bool LoadPrinters(std::vector<Printer>& printers, std::string& error);
// The printers for listing (errors in the printers file leave only the
// built-in printer; see LoadPrinters for the message).
std::vector<Printer> ListPrinters();
// "" when a job to the printer named name can start now; otherwise why not,
// in one line naming the printer (a stopped queue, one that refuses jobs, a
// print system that is not running). A printer of no queue is always ready.
std::string PrinterNotReady(const std::string& name);
// The printers file's name of a paper size ("A4"); the number for others.
std::string PaperName(short paperSize);
// The paper of the printers file whose portrait size is width x length
// (hundredths of a millimetre) within a millimetre; 0 when none is.
short PaperForSize(int width, int length);
// The printers file in the configuration folder.
std::string PrintersFile();
// Installs the printers as CDC::CreateDC's printer factory; until then
// CDC::CreateDC opens no printer. The application object calls it when it is
// made; a program that prints without one calls it itself. Calling it again
// changes nothing.
void Start();
// Document name made safe as a file name: no path separators, no "..", no
// control characters; "Untitled" when nothing is left.
std::string SafeFileName(const std::string& documentName);

} // namespace qr::spool
