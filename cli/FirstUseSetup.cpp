/*
 * Creates the printers file and the registry key for job control when they are missing. Each step
 * looks for its item first and leaves an existing one alone, so running the setup again changes
 * nothing. The file comes first, and if it fails the key is not tried, so error describes a single
 * failure.
 */
#include "cli/FirstUseSetup.h"

#include "cli/NewFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"

#include <unistd.h>

namespace qr::cli {

std::string DefaultPrintersFileText() {
    return "; Printers quanreport offers (see docs/printers.md in the sources).\n"
           "; One [Printer name] section per printer; [General] names the default.\n"
           "\n"
           "[General]\n"
           "Default=Adobe PDF\n"
           "\n"
           "; Writes PDF files: where the print job asks (quanreport print --pdf -o DIR),\n"
           "; otherwise as the document name in Folder (empty: the current folder).\n"
           "[Adobe PDF]\n"
           "Kind=pdf\n"
           "Folder=\n"
           "Paper=A4\n"
           "Resolution=600\n";
}

namespace {

// Writes the file only when there is none, so a user's file is never
// replaced, not even one that appears meanwhile.
bool createPrintersFile(std::string& error) {
    const std::string path = qr::spool::PrintersFile();
    // Spares the write in the usual case. A file that appears after this test is still left to
    // CreateNewFile to detect.
    if (access(path.c_str(), F_OK) == 0) {
        return true;
    }
    const auto write = [](const std::string& temporary, std::string& writeError) {
        return qr::os::WriteFileAtomically(temporary, DefaultPrintersFileText(), writeError);
    };
    // A result of Exists counts as success, since a printers file is then in place whoever wrote
    // it.
    return CreateNewFile(path, "the printers file", write, error) != NewFileResult::Failed;
}

bool createJobControlKey(std::string& error) {
    HKEY key = nullptr;
    // Opening with the right to query is enough to learn that the key exists; the handle is closed
    // at once because nothing is read from it.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, KEY_QUERY_VALUE, &key) ==
        ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    // Non-volatile, so the key is stored and outlasts the session.
    const LONG result =
        RegCreateKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        error = "cannot create the registry key HKEY_CURRENT_USER\\" +
                std::string(qr::spool::kJobControlKey) + " in " + qr::os::RegistryFile() +
                " (error " + std::to_string(result) + ")";
        return false;
    }
    RegCloseKey(key);
    return true;
}

} // namespace

bool EnsureFirstUseSetup(std::string& error) {
    return createPrintersFile(error) && createJobControlKey(error);
}

} // namespace qr::cli
