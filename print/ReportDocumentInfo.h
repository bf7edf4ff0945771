// What the print job tells a PDF printer about the document of one pass:
// title (the document and the sections it prints), author (the security
// system's session owner where security is on, else the system user),
// subject, creator ("quanreport VERSION") and the provenance record of the
// pass (docs/pdf.md).
#pragma once

#include "platform/pdf/DocumentInfo.h"
#include "print/ProvenanceRecord.h"

#include <string>

class CQuanReportInfo;
class CReportDriver;

namespace qr::print {

struct PassSettings {
    std::string documentName;
    std::string printer;
    bool softCopy = false;
    bool viewPrint = false;
};

// The record of a pass laid out by driver for request.
ProvenanceRecord RecordOfPass(const CQuanReportInfo& request, const CReportDriver& driver,
                              const PassSettings& pass);
qr::pdf::DocumentInfo DocumentInfoOfPass(const CQuanReportInfo& request,
                                         const CReportDriver& driver, const PassSettings& pass);

} // namespace qr::print
