#include "platform/spool/JobControl.h"

#include "platform/os/FileLock.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"

#include <algorithm>
#include <vector>

namespace qr::spool {
namespace {

// This thread's armed job: the lock it holds and the value it wrote.
struct ArmedJob {
    qr::os::FileLock lock;
    std::string valueName;
};
thread_local ArmedJob t_armed;

std::string keyText() {
    std::string text = "HKEY_CURRENT_USER\\";
    return text.append(kJobControlKey);
}

std::string valueText(const std::string& valueName) {
    std::string text = "the job-control value \"";
    text.append(valueName).append("\" of ").append(keyText());
    return text.append(" in ").append(qr::os::RegistryFile());
}

// What the registry said about a value it could not write: the file's own
// error when the write reached the file, else the code's sentence.
std::string writeReason(LONG code) {
    const std::string& error = qr::os::LastRegistryWriteError();
    return error.empty() ? SystemErrorText(static_cast<DWORD>(code)) : error;
}

void deleteValue(const std::string& valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kJobControlKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, valueName.c_str());
        RegCloseKey(key);
    }
}

void release() {
    t_armed.lock.Release();
    t_armed.valueName.clear();
}

enum class Found { Path, Nothing, NotAString, Unreadable };

// Reads the value and deletes it: it steers one document only. A value
// that is not a string is left alone.
Found takeValue(const std::string& valueName, std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kJobControlKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
        return Found::Nothing;
    }
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, nullptr, &size);
    Found found = rc == ERROR_SUCCESS ? Found::Path : Found::Nothing;
    if (found == Found::Path && type != REG_SZ) {
        found = Found::NotAString;
    }
    if (found == Found::Path) {
        std::vector<BYTE> data(size + 1, 0);
        rc = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, data.data(), &size);
        path = rc == ERROR_SUCCESS ? reinterpret_cast<const char*>(data.data()) : "";
        found = rc == ERROR_SUCCESS ? Found::Path : Found::Unreadable;
        RegDeleteValue(key, valueName.c_str()); // used once, even when empty
    }
    RegCloseKey(key);
    // The value is written with the framework's separator.
    std::replace(path.begin(), path.end(), '\\', '/');
    return found;
}

} // namespace

std::string JobControlLockFile() {
    return qr::os::RegistryFile() + ".jobcontrol.lock";
}

bool ArmJobControl(const std::string& valueName, const std::string& pdfPath, std::string& error) {
    if (!t_armed.lock.IsHeld() && !t_armed.lock.Acquire(JobControlLockFile(), error)) {
        return false;
    }
    if (!t_armed.valueName.empty() && t_armed.valueName != valueName) {
        deleteValue(t_armed.valueName);
    }
    t_armed.valueName.clear();
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, kJobControlKey, 0, KEY_SET_VALUE, &key);
    if (rc != ERROR_SUCCESS) {
        error = "cannot open the registry key " + keyText() + " in " + qr::os::RegistryFile() +
                ": " +
                (rc == ERROR_FILE_NOT_FOUND ? std::string("there is no such key")
                                            : SystemErrorText(static_cast<DWORD>(rc)));
        release();
        return false;
    }
    rc = RegSetValueEx(key, valueName.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(pdfPath.c_str()),
                       static_cast<DWORD>(pdfPath.size() + 1));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        error = "cannot write " + valueText(valueName) + ": " + writeReason(rc);
        release();
        return false;
    }
    t_armed.valueName = valueName;
    return true;
}

bool JobControlArmed() {
    return t_armed.lock.IsHeld();
}

bool TakeJobControlPath(std::string& path, DWORD& code, std::string& message) {
    path.clear();
    if (!JobControlArmed()) {
        // A job that cannot lock cannot have been armed by anyone through
        // this folder either: it takes the value without the lock.
        qr::os::FileLock lock;
        std::string ignored;
        lock.Acquire(JobControlLockFile(), ignored);
        takeValue(qr::os::ExecutablePath(), path);
        return true;
    }
    const std::string valueName = t_armed.valueName;
    const Found found = takeValue(valueName, path);
    release();
    if (found == Found::Path && !path.empty()) {
        return true;
    }
    const char* problem = found == Found::Nothing      ? "is missing"
                          : found == Found::NotAString ? "is not a string"
                          : found == Found::Unreadable ? "cannot be read"
                                                       : "is empty";
    code = ERROR_PATH_NOT_FOUND;
    message = "the \"" + std::string(kAdobePdfPrinter) +
              "\" printer cannot tell which file this job asked for: " + valueText(valueName) +
              " " + problem;
    return false;
}

void DisarmJobControl() {
    if (!JobControlArmed()) {
        return;
    }
    deleteValue(t_armed.valueName);
    release();
}

} // namespace qr::spool
