// Loading dataset files (docs/dataset-format.md; DatasetWriter.h saves
// them). A file that cannot be used gives one message naming the file, the
// JSON path and the problem; nothing is half-loaded.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "host/dataset/JsonDocument.h"

#include <memory>
#include <string>
#include <string_view>

namespace qr::dataset {

struct LoadResult {
    std::shared_ptr<const Dataset> dataset; // null on failure
    std::string error;                      // "file: $.path: problem"
    uint64_t bytes = 0;

    explicit operator bool() const { return dataset != nullptr; }
};

LoadResult LoadDataset(const std::string& path, const JsonLimits& limits = {});
// `name` stands for the file in messages and is the default dataset path.
LoadResult LoadDatasetFromText(std::string_view text, const std::string& name,
                               const JsonLimits& limits = {});

} // namespace qr::dataset
