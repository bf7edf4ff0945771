// A three-page document laid out through the report engine and printed
// through the "Adobe PDF" printer: a header on every page, bold and normal
// text, a tabbed line, a rule and a filled polygon, page 2 in landscape.
#pragma once

#include <string>

namespace qr::examples {

struct ThreePageResult {
    bool ok = false;
    std::string pdfPath; // the file written
    std::string error;   // why nothing was written
};

// Writes <folder>/three-page-report.pdf; the folder must exist.
ThreePageResult PrintThreePageReport(const std::string& folder);

} // namespace qr::examples
