/*
 * Answers security queries and writes the event log through static calls that keep no state here.
 * Each settings query loads the settings again, GetFileSignature reads a file's record into the
 * caller's structure, and the log functions append one line per event. Failures in the signature
 * and log calls return FALSE and leave a Windows error code for GetLastError.
 */
#include "host/security/CFileAccess.h"

#include "host/security/EventLog.h"
#include "host/security/SecuritySettings.h"
#include "host/security/SignatureFileReader.h"
#include "platform/core/CTime.h"

#include <cerrno>

namespace {

qr::security::SecuritySettings settings() {
    // Two queries in a row may see different settings if the file changes between them.
    return qr::security::LoadSecuritySettings();
}

DWORD errorFor(const qr::security::SignatureReadResult& result) {
    // Tested before the errno value, so a malformed file gives ERROR_INVALID_PARAMETER whatever
    // systemError holds.
    if (result.status == qr::security::SignatureReadStatus::Malformed) {
        return ERROR_INVALID_PARAMETER;
    }
    switch (result.systemError) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    default:
        // Any errno not listed above ends up here, including 0.
        return ERROR_INVALID_HANDLE;
    }
}

std::string outcomeText(_ESecurityOutcome outcome) {
    switch (outcome) {
    case eSecurityOutcomeGranted:
        return "granted";
    case eSecurityOutcomeDenied:
        return "denied";
    }
    // A value outside the enum is logged by number, so 7 becomes "outcome 7".
    return "outcome " + std::to_string(static_cast<int>(outcome));
}

} // namespace

bool CFileAccess::IsSecurityEnabled() {
    return settings().enabled;
}

bool CFileAccess::UsesSecureFiles() {
    return settings().secureFiles;
}

bool CFileAccess::UsesSecurityLight() {
    return settings().securityLight;
}

int CFileAccess::CurrentRole() {
    return settings().role;
}

CString CFileAccess::GetCurrentSessionOwner() {
    return CString(settings().sessionOwner);
}

BOOL CFileAccess::GetFileSignature(const char* path, SIGNATUREClass& signature) {
    // Cleared before any check, so no failure path leaves data from an earlier file in the
    // caller's structure.
    signature.Clear();
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const qr::security::SignatureReadResult result = qr::security::ReadFileSignature(path);
    if (!result) {
        SetLastError(errorFor(result));
        return FALSE;
    }
    const qr::dataset::Signature& s = result.signature;
    // A file changed since signing is not what was signed.
    if (s.present && result.content != qr::security::SignatureContent::Changed) {
        signature.bSigned = s.isSigned ? 1 : 0;
        SIGNATUREClass::SetText(signature.szUserName, s.user);
        SIGNATUREClass::SetText(signature.szDomain, s.domain);
        SIGNATUREClass::SetText(signature.szFullName, s.fullName);
        SIGNATUREClass::SetText(signature.szReason, s.reason);
        // An unsigned record with time 0 keeps the cleared time instead of showing 1 January 1970;
        // a signed record has its time converted even when it is 0.
        if (s.isSigned || s.time != 0) {
            signature.ftSigningTime = TimeToFileTime(static_cast<std::time_t>(s.time));
        }
    }
    return TRUE;
}

BOOL CFileAccess::LogEventPermissionCheckW(short permission, _ESecurityOutcome outcome,
                                           const wchar_t* object, const wchar_t* details,
                                           const wchar_t* comment) {
    using namespace qr::security;
    // The order here is the column order of the log line, so anything that reads the log depends
    // on it.
    const std::vector<std::string> fields = {
        qr::core::FormatTime(qr::core::Now(), "%Y-%m-%dT%H:%M:%SZ", true),
        settings().sessionOwner,
        "permission check",
        std::to_string(permission),
        outcomeText(outcome),
        WideToUtf8(object),
        WideToUtf8(details),
        WideToUtf8(comment),
    };
    std::string error;
    if (!AppendLogLine(EventLogPath(), fields, error)) {
        // The text in error is dropped; callers see ERROR_ACCESS_DENIED for every kind of write
        // failure.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL CFileAccess::LogEventPermissionCheck(short permission, _ESecurityOutcome outcome) {
    // The null texts become empty fields, so both functions write lines with the same number of
    // columns.
    return LogEventPermissionCheckW(permission, outcome, nullptr, nullptr, nullptr);
}
