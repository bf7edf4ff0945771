// Reads only the signature record of a dataset file (docs/dataset-format.md)
// without building the dataset: a streaming pass that checks the JSON up to
// the record and stops as soon as the record and the format key are known.
// Only an unsigned file (no record) is read to its end.
#pragma once

#include "host/dataset/DatasetModel.h"

#include <string>

namespace qr::security {

enum class SignatureReadStatus { Ok, CannotOpen, Malformed };

struct SignatureReadResult {
    SignatureReadStatus status = SignatureReadStatus::Ok;
    dataset::Signature signature; // present false when the file has no record
    std::string error;            // "file: problem" unless Ok
    int systemError = 0;          // errno when the file could not be opened

    explicit operator bool() const { return status == SignatureReadStatus::Ok; }
};

SignatureReadResult ReadFileSignature(const std::string& path);

} // namespace qr::security
