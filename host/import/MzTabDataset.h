// The dataset an mzTab-M file makes (docs/open-formats.md): the assays are
// the samples, the small molecules the compounds of one method, each
// abundance a peak of its compound in its sample. Untargeted results have
// no calibration, so the groups name none. The file's time stands for the
// dataset's creation and change, which mzTab-M does not record.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "host/import/MzTabImport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qr::import {

// Whether the file is to be read as mzTab-M: its name ends in ".mztab"
// (any case), or its first line that is not a comment is the version line.
bool LooksLikeMzTab(const std::string& path);

std::shared_ptr<const dataset::Dataset> MzTabToDataset(const MzTabResults& results,
                                                       int64_t fileTime);

// Writes the same dataset sample by sample, so no more than the results
// and one sample are in memory; the file is replaced in one step.
bool WriteMzTabDataset(const MzTabResults& results, int64_t fileTime, const std::string& path,
                       std::string& error);

// Reads the file and makes its dataset; the error names file, line and column.
std::shared_ptr<const dataset::Dataset> ImportMzTab(const std::string& path, std::string& error);

// The file's last change, seconds since 1970; 0 when it cannot be read.
int64_t FileTime(const std::string& path);

} // namespace qr::import
