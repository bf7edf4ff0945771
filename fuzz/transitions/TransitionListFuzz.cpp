// Any byte string must read as a TraML or CSV transition list or be refused
// with the file and the line, never crash; a read list has real m/z.
#include "host/import/mzml/TraMLReader.h"
#include "host/import/mzml/TransitionCsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const qr::mzml::TransitionReadResult& r) {
    if (!r && r.error.rfind("fuzz.list:", 0) != 0) {
        std::abort(); // a refusal names the file and the line
    }
    for (const qr::mzml::Transition& t : r.list.transitions) {
        if (!(t.precursorMz > 0) || !(t.productMz > 0)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(qr::mzml::ReadTraMLText(text, "fuzz.list"));
    check(qr::mzml::ReadTransitionCsvText(text, "fuzz.list"));
    return 0;
}
