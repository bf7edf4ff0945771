// quanreport verify REPORT.pdf [DATASET] [-f FORMAT]: whether a PDF is
// exactly what its recorded inputs print (docs/pdf.md). It reads the
// provenance record, checks the SHA-256 of the dataset and format (given,
// or found by their recorded names beside the report), prints the report
// again with the recorded request, printer settings, zone, locale and clock,
// and compares the two page by page.
#pragma once

#include <string>
#include <vector>

namespace qr::cli {

// Exit 0 only for "verified: ..."; 1 for every other answer or a file that
// cannot be used; 2 for wrong usage.
int ParseVerifyCommand(const std::vector<std::string>& args);

} // namespace qr::cli
