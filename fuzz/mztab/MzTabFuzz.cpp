// Any byte string must import or be refused with a message naming the file,
// never crash; what imports makes a dataset that saves and loads back.
#include "host/dataset/DatasetLoader.h"
#include "host/dataset/DatasetWriter.h"
#include "host/import/MzTabDataset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qr::import::MzTabResults results;
    std::string error;
    if (!qr::import::ReadMzTabText(text, "fuzz.mztab", results, error)) {
        if (error.rfind("fuzz.mztab:", 0) != 0) {
            std::abort(); // a refusal always names the file and says why
        }
        return 0;
    }
    const auto dataset = qr::import::MzTabToDataset(results, 0);
    const qr::dataset::LoadResult back =
        qr::dataset::LoadDatasetFromText(qr::dataset::DatasetToJson(*dataset), "back.json");
    if (!back) {
        std::abort(); // the import made a dataset its own loader refuses
    }
    return 0;
}
