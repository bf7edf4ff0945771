// quanreport sign: writes a dataset file's signature record with the hash
// of its content, where the security settings let the session owner sign;
// and the warning the printing commands give about a signed file that
// changed afterwards.
#pragma once

#include <string>
#include <vector>

namespace qr::cli {

// The permission number of signing in the security event log.
constexpr short kSignPermission = 1;

int ParseSignCommand(const std::vector<std::string>& args);

// Warns on standard error when the page header shows signatures and the
// dataset file changed after it was signed (the header then shows the file
// as not signed).
void WarnIfChangedAfterSigning(const std::string& datasetFile);

} // namespace qr::cli
