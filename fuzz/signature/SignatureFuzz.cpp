// Any bytes as a dataset file whose signature record is read alone: the
// reader opens it, then either gives a record within the record's sizes or
// refuses it with a message that names the file and says why; it never
// crashes. A file it reads is then signed: signing either refuses it with
// such a message and leaves it as it was, or writes a record that reads
// back as signed with the content as signed.
#include "fuzz/support/PrivateFolder.h"
#include "host/security/SignatureFileReader.h"
#include "host/security/SignatureWriter.h"
#include "platform/os/AtomicFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

using qr::security::SignatureContent;
using qr::security::SignatureReadResult;
using qr::security::SignatureReadStatus;

bool withinSizes(const qr::dataset::Signature& s) {
    return s.user.size() <= 26 && s.domain.size() <= 62 && s.fullName.size() <= 127 &&
           s.reason.size() <= 129;
}

// Signs the file; the signed file must read back as signed, unchanged.
void signAndReadBack(const std::string& path, const std::string& before) {
    qr::dataset::Signature record;
    record.isSigned = true;
    record.user = "slindqvist";
    record.domain = "QUANLAB";
    record.reason = "Approved for release";
    record.time = 1764621420;
    std::string error;
    if (!qr::security::WriteFileSignature(path, record, error)) {
        std::string after;
        std::string readError;
        if (error.rfind(path + ": ", 0) != 0 || !qr::os::ReadWholeFile(path, after, readError) ||
            after != before) {
            std::abort(); // a refusal names the file and leaves it alone
        }
        return;
    }
    const SignatureReadResult r = qr::security::ReadFileSignature(path);
    if (!r || r.content != SignatureContent::Matches || r.signature.user != record.user ||
        r.signature.sha256 != record.sha256) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qr::fuzz::PrivateFolder& folder = qr::fuzz::PrivateFolder::Get();
    const std::string path = folder.WriteOnly("dataset.json", data, size);
    const SignatureReadResult r = qr::security::ReadFileSignature(path);
    switch (r.status) {
    case SignatureReadStatus::Ok:
        if (!r.error.empty() || !withinSizes(r.signature) ||
            (r.signature.isSigned && !r.signature.present) ||
            (r.content != SignatureContent::Unchecked) != r.signature.sha256.has_value()) {
            std::abort();
        }
        signAndReadBack(path, std::string(reinterpret_cast<const char*>(data), size));
        break;
    case SignatureReadStatus::Malformed:
        if (r.error.rfind(path + ": ", 0) != 0 || r.error.size() == path.size() + 2) {
            std::abort(); // a refusal names the file and says why
        }
        break;
    case SignatureReadStatus::CannotOpen:
        std::abort(); // the file is there and readable
    }
    folder.Clear();
    return 0;
}
