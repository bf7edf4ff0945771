// Signs a dataset file: writes its signature record with the SHA-256 of the
// file's content (docs/dataset-format.md), so a later change to any byte of
// the file shows as a file that is no longer signed.
#pragma once

#include "host/dataset/DatasetModel.h"

#include <string>

namespace qr::security {

// Puts record (its hash left to this call) in place of the file's signature
// record, or first in the file's object when it has none, and replaces the
// file in one step; every other byte of the file stays as it was. The file
// must be a dataset file the loader reads whole, and the record's texts
// must fit their fields. False with error ("file: problem") otherwise; the
// file is then untouched. The record written, hash included, is left in
// record.
bool WriteFileSignature(const std::string& path, dataset::Signature& record, std::string& error);

} // namespace qr::security
