// Any byte string must load or be refused with a message, never crash.
#include "host/dataset/DatasetLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qr::dataset::LoadResult r = qr::dataset::LoadDatasetFromText(text, "fuzz.json");
    if (!r && r.error.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
