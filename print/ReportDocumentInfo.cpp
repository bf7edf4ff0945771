/*
 * Describes one printed pass twice: as a record of what was printed and how, and as the title,
 * author and subject lines of its PDF. DocumentInfoOfPass builds on RecordOfPass and reuses its
 * dataset, request, program and PDF/A values, so the two agree. The values come from the request,
 * the printer list, the page header and the process environment.
 */
#include "print/ReportDocumentInfo.h"

#include "host/security/CFileAccess.h"
#include "host/security/SecuritySettings.h"
#include "platform/core/CTime.h"
#include "platform/spool/Spooler.h"
#include "print/CQuanReportInfo.h"
#include "print/CReportDriver.h"
#include "print/CReportPageHeader.h"

#include <clocale>
#include <cstdlib>
#include <strings.h>

namespace qr::print {
namespace {

std::string programName() {
    char version[32] = {};
    return std::string("quanreport") + (GetVersionTextA(version, sizeof version) ? version : "");
}

std::string author() {
    return CFileAccess::IsSecurityEnabled() ? CFileAccess::GetCurrentSessionOwner().str()
                                            : qr::security::LoginName();
}

// A printer that is not in the list keeps the name as given and the record's defaults: no paper or
// orientation, resolution 0, colour on. Names match without regard to case, and a match takes over
// the list's own spelling.
void addPrinter(ProvenanceRecord& record, const std::string& name) {
    record.printer = name;
    for (const qr::spool::Printer& printer : qr::spool::ListPrinters()) {
        if (strcasecmp(printer.name.c_str(), name.c_str()) == 0) {
            record.printer = printer.name;
            record.paper = qr::spool::PaperName(printer.paperSize);
            record.orientation =
                printer.orientation == DMORIENT_LANDSCAPE ? "Landscape" : "Portrait";
            record.resolution = printer.dpi;
            record.color = printer.color;
            record.marginMm10 = printer.unprintableMm10;
            record.pdfa = printer.pdfa;
        }
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

} // namespace

ProvenanceRecord RecordOfPass(const CQuanReportInfo& request, const CReportDriver& driver,
                              const PassSettings& pass) {
    ProvenanceRecord record;
    record.program = programName();
    record.inputs = request.GetProvenanceInputs();
    record.groups = request.GetGroups().str();
    record.samples = request.GetSamples().str();
    record.compounds = request.GetCompounds().str();
    record.all = request.GetReportAll();
    record.separate = request.GetPrintSeparate();
    record.softCopy = pass.softCopy;
    record.viewPrint = pass.viewPrint;
    addPrinter(record, pass.printer);
    // Has to follow addPrinter, which sets pdfa outright from the printer and would overwrite the
    // request's choice.
    record.pdfa = record.pdfa || request.GetPdfA();
    if (request.GetPdfEncoding().engine == qr::gdi::PdfEngine::Native) {
        record.pdfEngine = "native";
    }
    const char* zone = std::getenv("TZ");
    record.timeZone = zone ? zone : "";
    const CReportPageHeader* header = driver.GetPageHeader();
    record.clock = header ? header->GetPrintedAt() : qr::core::Now();
    // Formatted from the recorded clock, not the current time, since a zone's offset can change
    // with the date, as it does for summer time.
    record.zoneShown = qr::core::FormatTime(record.clock, "%Z %z");
    // A null locale only asks for the current setting and changes nothing.
    const char* locale = std::setlocale(LC_TIME, nullptr);
    record.locale = locale ? locale : "C";
    const char* pinned = std::getenv("SOURCE_DATE_EPOCH");
    std::time_t ignored = 0;
    // An unset, empty or unreadable value counts as not pinned. The parsed time is dropped because
    // record.clock already holds the reading.
    record.clockPinned = pinned && *pinned && qr::core::ParseSourceDateEpoch(pinned, ignored);
    return record;
}

qr::pdf::DocumentInfo DocumentInfoOfPass(const CQuanReportInfo& request,
                                         const CReportDriver& driver, const PassSettings& pass) {
    const ProvenanceRecord record = RecordOfPass(request, driver, pass);
    qr::pdf::DocumentInfo info;
    const std::string sections = joined(driver.GetSectionNames());
    // A document named "Run 7" with the sections Audit and Totals gets the title "Run 7: Audit,
    // Totals".
    info.title = sections.empty() ? pass.documentName : pass.documentName + ": " + sections;
    info.author = author();
    info.subject = "Quantitation report of " + record.inputs.dataset + " (groups " + record.groups +
                   ", samples " + record.samples + ", compounds " + record.compounds + ")";
    info.creator = record.program;
    info.provenance = record.ToJson();
    info.pdfa = record.pdfa;
    return info;
}

} // namespace qr::print
