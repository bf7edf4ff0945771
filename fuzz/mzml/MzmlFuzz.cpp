// Any byte string must read as mzML or be refused with the file and the
// position, never crash; what is read holds together.
#include "host/import/mzml/MzmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t handed = 0;
    const qr::mzml::MzmlReadResult r = qr::mzml::ReadMzmlText(
        text, "fuzz.mzML", [&](qr::mzml::MzmlChromatogram&& c, std::string&) {
            if (c.times.size() != c.intensities.size()) {
                std::abort(); // a trace is pairs of time and intensity
            }
            ++handed;
            return true;
        });
    if (!r && r.error.rfind("fuzz.mzML:", 0) != 0) {
        std::abort(); // a refusal names the file and the place
    }
    if (r && r.summary.chromatograms != handed) {
        std::abort();
    }
    return 0;
}
