// Any bytes as what `quanreport verify` reads: a PDF file (libqpdf and the
// page digests over whatever objects it holds) and a provenance record. A
// refusal names the file or says what is wrong; a record that reads writes
// back to JSON that reads again to the same record.
#include "platform/pdf/PdfReader.h"
#include "print/ProvenanceRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkRecord(const std::string& text) {
    qr::print::ProvenanceRecord record;
    std::string error;
    if (!qr::print::ProvenanceRecord::FromJson(text, record, error)) {
        if (error.empty()) {
            std::abort();
        }
        return;
    }
    const std::string json = record.ToJson();
    qr::print::ProvenanceRecord again;
    if (!qr::print::ProvenanceRecord::FromJson(json, again, error) || again.ToJson() != json) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkRecord(bytes);
    qr::pdf::PdfContent content;
    std::string error;
    if (!qr::pdf::ReadPdfContent("fuzz.pdf", bytes, content, error)) {
        if (error.rfind("fuzz.pdf cannot be read as a PDF", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    for (const std::string& digest : content.pageDigests) {
        if (digest.size() != 64) {
            std::abort();
        }
    }
    checkRecord(content.provenance);
    return 0;
}
