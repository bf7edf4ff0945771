// What a finished PDF says about itself besides its pages: the document
// information (and the same in XMP metadata), the provenance record that
// ties the file to the inputs that printed it, and whether it is written as
// PDF/A-2b. docs/pdf.md describes every field.
#pragma once

#include <string>

namespace qr::pdf {

// The Info key and the XMP property holding the provenance record.
constexpr const char* kProvenanceInfoKey = "/QuanreportProvenance";
constexpr const char* kProvenanceNamespace = "urn:quanreport:provenance:1";
constexpr const char* kProvenancePrefix = "qrprov";
// The output intent's profile: Debian's icc-profiles-free.
constexpr const char* kSrgbProfilePath = "/usr/share/color/icc/sRGB.icc";

struct DocumentInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string creator;
    // The record as JSON text; empty: the file carries none.
    std::string provenance;
    bool pdfa = false;
};

} // namespace qr::pdf
