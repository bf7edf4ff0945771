// Reads only the signature record of a dataset file (docs/dataset-format.md)
// without building the dataset: a streaming pass that checks the JSON up to
// the record and stops as soon as the record and the format key are known.
// Only an unsigned file (no record) is read to its end, and a record with a
// content hash has the file read once more to check it.
#pragma once

#include "host/dataset/DatasetModel.h"

#include <string>
#include <string_view>

namespace qr::security {

enum class SignatureReadStatus { Ok, CannotOpen, Malformed };

// What the record's content hash says of the file.
enum class SignatureContent {
    Unchecked, // no hash: signed without a content check
    Matches,   // the file is as it was signed
    Changed,   // the file changed after signing
};

// Where the record sits in the file, as byte offsets from its start; for
// writing a new record in place of the old one.
struct SignaturePlace {
    size_t recordBegin = 0; // the record's opening brace; 0 without a record
    size_t recordEnd = 0;   // after its closing brace
    size_t objectBegin = 0; // the file's opening brace
};

struct SignatureReadResult {
    SignatureReadStatus status = SignatureReadStatus::Ok;
    dataset::Signature signature; // present false when the file has no record
    SignatureContent content = SignatureContent::Unchecked;
    SignaturePlace place;
    std::string error;   // "file: problem" unless Ok
    int systemError = 0; // errno when the file could not be opened

    explicit operator bool() const { return status == SignatureReadStatus::Ok; }
};

SignatureReadResult ReadFileSignature(const std::string& path);

// The hash a record keeps of content: the SHA-256 of the bytes with those
// of the hash's own value, hashBegin to hashEnd, left out, so the record can
// carry the hash of the file it is in.
std::string ContentHash(std::string_view content, size_t hashBegin, size_t hashEnd);

} // namespace qr::security
