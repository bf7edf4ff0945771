// The printers file: one "[Printer name]" section per printer and an
// optional "[General]" section naming the default (docs/printers.md).
#include "platform/gdi/Devices.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ConfigFolder.h"
#include "platform/spool/CupsQueues.h"
#include "platform/spool/Spooler.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace qr::spool {
namespace {

// Strips blanks, tabs and the "\r" of a CRLF line end, since parse splits at "\n" alone. The early
// return matters: substr throws when it is given npos as its start, as an all-blank string would
// make it do.
std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Read in both directions: parsePaper turns a name into a code, PaperName a code into a name, and
// PaperForSize tries the entries from the top and takes the first that fits. A new paper also
// needs dimensions in PaperDimensions and a mention in the error text of the Paper setting.
constexpr std::pair<const char*, short> kPapers[] = {{"A4", DMPAPER_A4},
                                                     {"A3", DMPAPER_A3},
                                                     {"A5", 11},
                                                     {"Letter", DMPAPER_LETTER},
                                                     {"Legal", DMPAPER_LEGAL}};

bool parsePaper(const std::string& value, short& paper) {
    for (const auto& [name, code] : kPapers) {
        if (same(value, name)) {
            paper = code;
            return true;
        }
    }
    return false;
}

// Leaves out as it was when the word is not known, so a refused line does not change the printer's
// setting.
bool parseBool(const std::string& value, bool& out) {
    if (same(value, "yes") || same(value, "true") || value == "1") {
        out = true;
        return true;
    }
    if (same(value, "no") || same(value, "false") || value == "0") {
        out = false;
        return true;
    }
    return false;
}

// Applies one "Key=Value" line to printer; "" or the problem.
std::string applySetting(Printer& printer, const std::string& key, const std::string& value) {
    if (same(key, "Kind")) {
        if (same(value, "pdf")) {
            printer.kind = PrinterKind::Pdf;
        } else if (same(value, "png")) {
            printer.kind = PrinterKind::Png;
            // Replaces whatever resolution was set so far, so the order of lines counts:
            // Resolution=300 followed by Kind=png ends at 150, the other way round at 300.
            printer.dpi = 150;
        } else {
            return "Kind must be pdf or png, not \"" + value + "\"";
        }
    } else if (same(key, "Folder")) {
        printer.folder = value;
    } else if (same(key, "Paper")) {
        if (!parsePaper(value, printer.paperSize)) {
            return "Paper must be A4, A3, A5, Letter or Legal, not \"" + value + "\"";
        }
    } else if (same(key, "Orientation")) {
        if (same(value, "portrait")) {
            printer.orientation = DMORIENT_PORTRAIT;
        } else if (same(value, "landscape")) {
            printer.orientation = DMORIENT_LANDSCAPE;
        } else {
            return "Orientation must be portrait or landscape, not \"" + value + "\"";
        }
    } else if (same(key, "Resolution")) {
        int dpi = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // The parse has to stop exactly at the end of the value, so "300dpi" is refused although
        // it starts with a number; an empty value fails through ec. The upper limit also keeps the
        // number within the short fields of a DEVMODE, where defaultDevMode stores it.
        if (ec != std::errc() || end != value.data() + value.size() || dpi < 72 || dpi > 2400) {
            return "Resolution must be a number of dots per inch from 72 to 2400, not \"" + value +
                   "\"";
        }
        printer.dpi = dpi;
    } else if (same(key, "Margin")) {
        double mm = -1;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), mm);
        if (ec != std::errc() || end != value.data() + value.size() || mm < 0 || mm > 25) {
            return "Margin must be a number of millimetres from 0 to 25, not \"" + value + "\"";
        }
        // Kept in whole tenths of a millimetre, rounded to the nearest: 4.25 gives 42.5 + 0.5,
        // stored as 43.
        printer.unprintableMm10 = static_cast<int>(mm * 10 + 0.5);
    } else if (same(key, "Color")) {
        if (!parseBool(value, printer.color)) {
            return "Color must be yes or no, not \"" + value + "\"";
        }
    } else if (same(key, "PdfA")) {
        if (!parseBool(value, printer.pdfa)) {
            return "PdfA must be yes or no, not \"" + value + "\"";
        }
    } else if (same(key, "Port")) {
        printer.port = value;
    } else if (same(key, "Driver")) {
        printer.driver = value;
    } else if (same(key, "Comment")) {
        printer.comment = value;
    } else if (same(key, "Location")) {
        printer.location = value;
    } else {
        // A key nobody knows stops the whole file, so a misspelt setting is reported with its line
        // instead of being silently ignored.
        return "unknown setting \"" + key + "\"";
    }
    return "";
}

// Serves twice: as the starting point of a section with this name, whose lines then override
// single settings, and as the entry LoadPrinters adds when the file has no such section.
Printer builtInPdfPrinter() {
    Printer p;
    p.name = kAdobePdfPrinter;
    p.kind = PrinterKind::Pdf;
    p.port = "Documents\\*.pdf";
    p.driver = "Adobe PDF Converter";
    p.comment = "Writes PDF files";
    p.source = PrinterSource::BuiltIn;
    return p;
}

// Goes through the text once, with inGeneral and current remembering which section a setting
// belongs to. It stops at the first problem with error as "file:line: problem"; printers then
// holds the sections read so far, which the caller has to discard.
bool parse(const std::string& file, const std::string& text, std::vector<Printer>& printers,
           std::string& defaultName, std::string& error) {
    bool inGeneral = false;
    Printer* current = nullptr;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // find returns npos on a last line without a newline, and min turns that into the end of
        // the text, so that line is read too. After a final newline the loop runs once more on an
        // empty line, which is skipped.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        auto failAt = [&](const std::string& problem) {
            error = file + ":" + std::to_string(lineNumber) + ": " + problem;
            return false;
        };
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The length check refuses "[]"; "[ ]" gets past it and is caught below, once trimming
            // has left no name.
            if (line.back() != ']' || line.size() < 3) {
                return failAt("a section line must look like [Printer name]");
            }
            const std::string name = trim(line.substr(1, line.size() - 2));
            if (name.empty()) {
                return failAt("a section line must look like [Printer name]");
            }
            inGeneral = same(name, "General");
            // No setting can land in the previous printer from here on: current stays null in
            // [General] and is set again only when the new section has been accepted.
            current = nullptr;
            if (inGeneral) {
                continue;
            }
            // CCHDEVICENAME counts the terminating zero, so the name must be shorter than it to
            // fit dmDeviceName uncut.
            if (name.size() >= CCHDEVICENAME) {
                return failAt("printer name \"" + name + "\" is longer than 31 characters");
            }
            // Names are compared without regard to case because findPrinter looks them up that
            // way: of "Office" and "OFFICE" only the first could ever be found.
            for (const Printer& p : printers) {
                if (same(p.name, name.c_str())) {
                    return failAt("printer \"" + name + "\" is defined twice");
                }
            }
            printers.push_back(same(name, kAdobePdfPrinter) ? builtInPdfPrinter() : Printer{});
            // push_back may move the elements, so the pointer is taken anew after each one;
            // nothing is added while settings are being applied through it.
            current = &printers.back();
            // A section written "[adobe pdf]" gets the constant's own spelling, because
            // LoadPrinters and jobSettings recognise this printer by an exact comparison.
            current->name = same(name, kAdobePdfPrinter) ? kAdobePdfPrinter : name;
            continue;
        }
        // Only the first "=" separates, so "Comment=a=b" sets the comment to "a=b".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return failAt("expected Key=Value or [Printer name]");
        }
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        if (inGeneral) {
            if (!same(key, "Default")) {
                return failAt("unknown setting \"" + key + "\" in [General]");
            }
            // Not checked here, as the section it names may come further down; LoadPrinters looks
            // it up once the list is complete. A later Default line replaces an earlier one.
            defaultName = value;
        } else if (!current) {
            return failAt("setting \"" + key + "\" before the first [Printer name]");
        } else if (const std::string problem = applySetting(*current, key, value);
                   !problem.empty()) {
            return failAt(problem);
        }
    }
    return true;
}

// The system's queues after the file's printers; a printer of the file, or
// the built-in one, keeps its name.
void addQueues(std::vector<Printer>& printers, const std::vector<Printer>& queues) {
    for (const Printer& queue : queues) {
        // The built-in name is tested separately because LoadPrinters adds that printer only after
        // the queues, so it may not be in the list yet.
        const bool taken = same(queue.name, kAdobePdfPrinter) ||
                           std::any_of(printers.begin(), printers.end(), [&](const Printer& p) {
                               return same(p.name, queue.name.c_str());
                           });
        if (!taken) {
            printers.push_back(queue);
        }
    }
}

} // namespace

// A code outside the table comes back as its number, so 13 gives "13".
std::string PaperName(short paperSize) {
    for (const auto& [name, code] : kPapers) {
        if (code == paperSize) {
            return name;
        }
    }
    return std::to_string(paperSize);
}

// width and length are in hundredths of a millimetre, PaperDimensions gives tenths, hence the
// factor of 10. Each side may be off by 100, which is 1 mm: 21050 by 29700 is still A4 (21000 by
// 29700). The sides are not swapped, so a sheet given as 29700 by 21000 matches nothing and yields
// 0.
short PaperForSize(int width, int length) {
    for (const auto& [name, code] : kPapers) {
        int w = 0;
        int h = 0;
        qr::gdi::PaperDimensions(code, w, h);
        if (std::abs(w * 10 - width) <= 100 && std::abs(h * 10 - length) <= 100) {
            return code;
        }
    }
    return 0;
}

std::string PrintersFile() {
    return qr::os::ConfigFile("printers.ini");
}

// The list is usable even when this returns false: it holds at least the built-in PDF printer and
// has a default. The result and error only tell that the printers file could not be followed.
bool LoadPrinters(std::vector<Printer>& printers, std::string& error) {
    printers.clear();
    const std::string file = PrintersFile();
    std::string text;
    std::string defaultName;
    bool ok = true;
    std::string readError;
    if (qr::os::ReadWholeFile(file, text, readError)) {
        ok = parse(file, text, printers, defaultName, error);
        if (!ok) {
            // A file with an error counts as a whole: its printers and its default are dropped,
            // not just the bad line.
            printers.clear();
            defaultName.clear();
        }
    } else if (access(file.c_str(), F_OK) == 0) {
        error = readError;
        ok = false;
    }
    const CupsListing system = ListCupsQueues();
    addQueues(printers, system.queues);
    const bool hasPdf = std::any_of(printers.begin(), printers.end(),
                                    [](const Printer& p) { return p.name == kAdobePdfPrinter; });
    if (!hasPdf) {
        printers.push_back(builtInPdfPrinter());
    }
    // Returns an iterator into printers, so it may be used only after the last push_back above. An
    // empty name finds nothing.
    auto named = [&printers](const std::string& name) {
        return std::find_if(printers.begin(), printers.end(), [&](const Printer& p) {
            return !name.empty() && same(p.name, name.c_str());
        });
    };
    auto chosen = named(defaultName);
    // The system's default counts only when the file names none. A Default that is not defined is
    // an error and falls back to the built-in printer, not to the system's choice.
    if (defaultName.empty()) {
        chosen = named(system.defaultName);
    }
    if (chosen == printers.end()) {
        if (!defaultName.empty() && ok) {
            error = file + ": the default printer \"" + defaultName + "\" is not defined";
            ok = false;
        }
        chosen = std::find_if(printers.begin(), printers.end(),
                              [](const Printer& p) { return p.name == kAdobePdfPrinter; });
    }
    // chosen cannot be end() here, because the built-in printer was added above if it was absent.
    chosen->isDefault = true;
    return ok;
}

// Drops the error on purpose of the signature: callers get whatever LoadPrinters could assemble.
// The file is read again on each call, so an edit shows at the next lookup.
std::vector<Printer> ListPrinters() {
    std::vector<Printer> printers;
    std::string error;
    LoadPrinters(printers, error);
    return printers;
}

// Makes one file name of a document's title: "C:\out\x" becomes "C__out_x". Control characters are
// dropped, while bytes from 0x80 up stay, which keeps UTF-8 letters whole.
std::string SafeFileName(const std::string& documentName) {
    std::string name;
    for (char c : documentName) {
        // As a plain char a byte of a UTF-8 letter may be negative and would fail the 0x20
        // comparison below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':') {
            name += '_';
        } else if (u >= 0x20 && u != 0x7F) {
            name += c;
        }
    }
    // With its separators gone the name is one path component, which climbs
    // out of the folder only when it is made of dots alone ("..", "."); dots
    // inside it ("x..pdf") stay, and so does its extension.
    const bool dotsOnly = !name.empty() && name.find_first_not_of('.') == std::string::npos;
    const std::string undotted = dotsOnly ? std::string("_") : name;
    name = trim(undotted);
    // Leading dots go, so ".notes" becomes "notes" and is no hidden file. A title such as " .. "
    // is not made of dots alone and reaches this point as ".."; it ends up empty and so becomes
    // "Untitled".
    while (!name.empty() && name.front() == '.') {
        name.erase(0, 1);
    }
    return name.empty() ? "Untitled" : name;
}

} // namespace qr::spool
