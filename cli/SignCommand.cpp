/*
 * Writes and checks the signature record of a dataset file. ParseSignCommand leads either to
 * runCheck, which reports the stored record and the state of the content, or to runSign, which
 * builds a record, asks refusal whether the session owner may sign, logs the decision and then
 * writes. WarnIfChangedAfterSigning reads the same record for a report and only warns, so it never
 * stops its caller. The security settings behind CFileAccess are shared state that decides both
 * signing and warning.
 */
#include "cli/SignCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/TerminalSinks.h"
#include "host/security/CFileAccess.h"
#include "host/security/EventLog.h"
#include "host/security/SignatureFileReader.h"
#include "host/security/SignatureWriter.h"
#include "platform/core/CTime.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace qr::cli {

namespace {

const char* const kSignUsage =
    "Usage: quanreport sign DATASET --user [DOMAIN\\]ACCOUNT --reason TEXT [OPTIONS]\n"
    "       quanreport sign --check DATASET\n"
    "Signs a dataset file: writes its signature record with the SHA-256 of the file's\n"
    "content, so the page header shows the file as signed until any byte of it changes.\n"
    "Only the security settings' session owner signs, with security on and secured files\n"
    "(docs/configuration.md).\n"
    "\n"
    "  --user USER       the signer: the session owner's account, after its domain or\n"
    "                    computer and a backslash (default domain: this computer's name)\n"
    "  --reason TEXT     the reason for signing\n"
    "  --full-name TEXT  the signer's full name (default: the account)\n"
    "  --check           say whether the file is signed and its content is as signed;\n"
    "                    exit 1 when it changed after signing\n";

// The signer as the page header and the warning name it: DOMAIN\account.
std::string signerOf(const dataset::Signature& s) {
    // Domain LAB and account ann give LAB\ann; without a domain the account stands alone.
    return s.domain.empty() ? s.user : s.domain + "\\" + s.user;
}

std::string dateOf(const dataset::Signature& s) {
    return core::FormatTime(static_cast<std::time_t>(s.time), "%Y-%m-%d");
}

std::string computerName() {
    char name[256] = {};
    // The array starts zeroed and its last byte is kept out of the call, so the name is terminated
    // even if gethostname cuts it short. A failure gives "", and signerOf then shows the account
    // alone.
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

bool showsSignatures() {
    // Both refusal and WarnIfChangedAfterSigning use this test, so a change to it moves signing
    // and the warning together.
    return CFileAccess::UsesSecureFiles() ||
           (CFileAccess::UsesSecurityLight() && CFileAccess::CurrentRole() == 1);
}

// Why the session owner may not sign as user, or "" when signing is allowed.
std::string refusal(const std::string& user, const std::string& account) {
    // The settings are tested before the owner, so a user learns first that signing is not set up
    // at all.
    if (!CFileAccess::IsSecurityEnabled()) {
        return "signing needs security on (Enabled=1 in security.ini)";
    }
    if (!showsSignatures()) {
        return "signing needs secured files (SecureFiles=1, or SecurityLight=1 with Role=1, "
               "in security.ini)";
    }
    const std::string owner = CFileAccess::GetCurrentSessionOwner().GetString();
    // An owner named with a domain is matched whole.
    if (owner != (owner.find('\\') == std::string::npos ? account : user)) {
        return "only the session owner " + owner + " signs; --user names " + user;
    }
    return "";
}

void logCheck(bool granted, const std::string& path, const std::string& reason) {
    // The converted strings are kept in variables so that the pointers handed to the log stay
    // valid during the call.
    const std::wstring object = security::Utf8ToWide(path);
    const std::wstring comment = security::Utf8ToWide(reason);
    CFileAccess::LogEventPermissionCheckW(
        kSignPermission, granted ? eSecurityOutcomeGranted : eSecurityOutcomeDenied, object.c_str(),
        L"sign", comment.c_str());
}

int runCheck(const std::string& path) {
    const security::SignatureReadResult read = security::ReadFileSignature(path);
    if (!read) {
        return FileError(read.error);
    }
    const dataset::Signature& s = read.signature;
    const std::string by = " by " + signerOf(s) + " on " + dateOf(s);
    // This comes before the content states because they matter only for a signed file; the text in
    // by goes unused here.
    if (!s.isSigned) {
        PrintLine(stdout, path + ": not signed");
    } else if (read.content == security::SignatureContent::Changed) {
        PrintLine(stdout, path + ": changed after it was signed" + by + "; it shows as not signed");
        // Among files whose record can be read, only changed content gives this exit code. An
        // unsigned file and one without a content check both end with kExitOk.
        return kExitNotPrinted;
    } else if (read.content == security::SignatureContent::Matches) {
        PrintLine(stdout, path + ": signed" + by + "; the content is as signed");
    } else {
        PrintLine(stdout, path + ": signed" + by + " without a content check");
    }
    return kExitOk;
}

int runSign(const std::string& path, const std::string& user, const std::string& reason,
            const std::optional<std::string>& fullName) {
    const size_t slash = user.rfind('\\');
    dataset::Signature record;
    record.isSigned = true;
    record.user = slash == std::string::npos ? user : user.substr(slash + 1);
    record.domain = slash == std::string::npos ? computerName() : user.substr(0, slash);
    record.fullName = fullName.value_or(record.user);
    record.reason = reason;
    record.time = core::Now();
    // A malformed --user ends here as a usage error, before the permission check, and leaves no
    // log entry.
    if (record.user.empty() || record.domain.find('\\') != std::string::npos) {
        return UsageError("sign", "--user \"" + user + "\": expected ACCOUNT or DOMAIN\\ACCOUNT");
    }
    if (const std::string why = refusal(user, record.user); !why.empty()) {
        // With security off a refusal is not logged; each other refusal is logged as denied, with
        // the reason given for signing rather than the cause of the refusal.
        if (CFileAccess::IsSecurityEnabled()) {
            logCheck(false, path, reason);
        }
        return FileError("cannot sign " + path + ": " + why);
    }
    // The entry records the permission, not the result: it is made before the write, so a failed
    // write also has a granted entry.
    logCheck(true, path, reason);
    std::string error;
    if (!security::WriteFileSignature(path, record, error)) {
        return FileError("cannot sign " + path + ": " + error);
    }
    // The hash is not set in this function. Reading it here relies on WriteFileSignature having
    // filled it in the record when it succeeds.
    PrintLine(stdout, "signed " + path + " by " + signerOf(record) + " on " + dateOf(record) +
                          " (sha256 " + *record.sha256 + ")");
    return kExitOk;
}

} // namespace

int ParseSignCommand(const std::vector<std::string>& args) {
    std::optional<std::string> user;
    std::optional<std::string> reason;
    std::optional<std::string> fullName;
    bool check = false;
    // Each row points at a local variable above, the third field for an option with a value and
    // the fourth for a flag, so these have to outlive the StartCommand call.
    const std::vector<OptionSpec> specs = {{nullptr, "--user", &user, nullptr, "name"},
                                           {nullptr, "--reason", &reason, nullptr, "text"},
                                           {nullptr, "--full-name", &fullName, nullptr, "name"},
                                           {nullptr, "--check", nullptr, &check}};
    std::vector<std::string> positionals;
    // A returned value is the exit code and ends the command. Past this point front() needs one
    // positional, which Operands::OneDataset asks for.
    if (const auto exit =
            StartCommand("sign", kSignUsage, args, specs, Operands::OneDataset, positionals)) {
        return *exit;
    }
    if (check) {
        // Signer options beside --check are refused rather than ignored, so nobody takes a check
        // for a signing.
        return user || reason || fullName ? UsageError("sign", "--check takes no signer")
                                          : runCheck(positionals.front());
    }
    if (!user || !reason) {
        return UsageError("sign", "--user and --reason name the signer and the reason");
    }
    return runSign(positionals.front(), *user, *reason, fullName);
}

void WarnIfChangedAfterSigning(const std::string& datasetFile) {
    // The settings are tested before the file is read, so no signature is read when signatures are
    // not shown.
    if (datasetFile.empty() || !showsSignatures()) {
        return;
    }
    const security::SignatureReadResult read = security::ReadFileSignature(datasetFile);
    // A failed read gives no warning here, unlike in runCheck, and neither does a signed file
    // whose content was not checked.
    if (read && read.signature.isSigned && read.content == security::SignatureContent::Changed) {
        Warning(std::filesystem::path(datasetFile).filename().string() +
                " changed after it was signed by " + signerOf(read.signature) + " on " +
                dateOf(read.signature) + "; the report shows it as not signed");
    }
}

} // namespace qr::cli
