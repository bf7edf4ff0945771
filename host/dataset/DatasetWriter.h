// Saving datasets in the format LoadDataset reads (docs/dataset-format.md).
// Every field is written, defaults included, so a saved file documents
// itself; the fields and their order are those of DatasetFields.h.
#pragma once

#include "host/dataset/DatasetModel.h"

#include <string>

namespace qr::dataset {

// Replaces the file in one step. False with error set when it cannot be
// written, or when points left in the loaded file cannot be read back.
bool SaveDataset(const Dataset& dataset, const std::string& path, std::string& error);
bool DatasetToJson(const Dataset& dataset, std::string& json, std::string& error);
// Empty when points left in the loaded file cannot be read back.
std::string DatasetToJson(const Dataset& dataset);

} // namespace qr::dataset
