// The security access library: the user's security settings
// (qr::security::SecuritySettings, read afresh at every call so a change to
// the settings file shows at once), the signature record of a dataset file
// and the security event log.
#pragma once

#include "host/security/Signature.h"
#include "host/security/Version.h"
#include "platform/core/CString.h"

// The result of a permission check that is logged.
enum _ESecurityOutcome {
    eSecurityOutcomeGranted = 0,
    eSecurityOutcomeDenied = 1,
};

class CFileAccess {
public:
    CFileAccess() = delete;

    static bool IsSecurityEnabled();
    static bool UsesSecureFiles();
    static bool UsesSecurityLight();
    static int CurrentRole();
    // The user logged in to the security system: the settings' session
    // owner, or the login name when none is set.
    static CString GetCurrentSessionOwner();

    // Fills signature from the dataset file's signature record. A file with
    // no record, or whose content no longer matches the record's hash, gives
    // a cleared record and success; 0 (with GetLastError set) when the file
    // cannot be opened or is not a well-formed dataset file, and the record
    // is then cleared.
    static BOOL GetFileSignature(const char* path, SIGNATUREClass& signature);

    // Appends a permission-check event to the event log: time (UTC), session
    // owner, permission, outcome and the three texts (empty when null).
    // FALSE when the log cannot be written.
    static BOOL LogEventPermissionCheckW(short permission, _ESecurityOutcome outcome,
                                         const wchar_t* object, const wchar_t* details,
                                         const wchar_t* comment);
    static BOOL LogEventPermissionCheck(short permission, _ESecurityOutcome outcome);
};
