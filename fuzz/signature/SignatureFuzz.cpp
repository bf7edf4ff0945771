// Any bytes as a dataset file whose signature record is read alone: the
// reader opens it, then either gives a record within the record's sizes or
// refuses it with a message that names the file and says why; it never
// crashes.
#include "fuzz/support/PrivateFolder.h"
#include "host/security/SignatureFileReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

using qr::security::SignatureReadResult;
using qr::security::SignatureReadStatus;

bool withinSizes(const qr::dataset::Signature& s) {
    return s.user.size() <= 26 && s.domain.size() <= 62 && s.fullName.size() <= 127 &&
           s.reason.size() <= 129;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qr::fuzz::PrivateFolder& folder = qr::fuzz::PrivateFolder::Get();
    const std::string path = folder.WriteOnly("dataset.json", data, size);
    const SignatureReadResult r = qr::security::ReadFileSignature(path);
    switch (r.status) {
    case SignatureReadStatus::Ok:
        if (!r.error.empty() || !withinSizes(r.signature) ||
            (r.signature.isSigned && !r.signature.present)) {
            std::abort();
        }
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
