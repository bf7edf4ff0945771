// A small dataset of replicate sets whose statistics are worked out by hand
// in the tests that use it. Method 1 holds Alpha (1), Beta (2) and Gamma (3).
// Group 1: "QC Low" ×3 (Alpha 9.8, 10.1, 10.4 against 10; Beta 4, 5, 6
// without an expected value; Gamma 7 in the first sample only), "Solo" ×2
// (Alpha 12 against 10 in the first, no peak in the second), "Once" ×1 (no
// replicate set: one sample) and a sample without a level. Group 2: "QC High" ×2
// (Alpha 50, 52 against 50).
#pragma once

#include "host/dataset/DatasetModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qr::test {

inline dataset::Peak ReplicatePeak(int compound, double conc, std::optional<double> expected) {
    dataset::Peak peak;
    peak.compound = compound;
    peak.conc = conc;
    peak.expectedConc = expected;
    peak.area = 1000 * conc;
    return peak;
}

inline dataset::Sample ReplicateSample(int id, const std::string& rawFile, const std::string& level,
                                       std::vector<dataset::Peak> peaks) {
    dataset::Sample sample;
    sample.id = id;
    sample.rawFile = rawFile;
    sample.sampleId = "ID-" + std::to_string(id);
    sample.level = level;
    sample.peaks = std::move(peaks);
    return sample;
}

inline std::shared_ptr<dataset::Dataset> ReplicateDataset() {
    auto data = std::make_shared<dataset::Dataset>();
    dataset::Method method;
    method.id = 1;
    const char* const names[] = {"Alpha", "Beta", "Gamma"};
    for (int id = 1; id <= 3; ++id) {
        dataset::Compound compound;
        compound.id = id;
        compound.name = names[id - 1];
        compound.units = "ng/mL";
        method.compounds.push_back(compound);
    }
    data->methods.push_back(method);
    dataset::Group one;
    one.id = 1;
    one.name = "Run 1";
    one.method = 1;
    one.samples = {
        ReplicateSample(
            1, "QCL-1", "QC Low",
            {ReplicatePeak(1, 9.8, 10), ReplicatePeak(2, 4, {}), ReplicatePeak(3, 7, {})}),
        ReplicateSample(2, "QCL-2", "QC Low",
                        {ReplicatePeak(1, 10.1, 10), ReplicatePeak(2, 5, {})}),
        ReplicateSample(3, "QCL-3", "QC Low",
                        {ReplicatePeak(1, 10.4, 10), ReplicatePeak(2, 6, {})}),
        ReplicateSample(4, "SOLO-1", "Solo", {ReplicatePeak(1, 12, 10)}),
        ReplicateSample(8, "SOLO-2", "Solo", {}),
        ReplicateSample(9, "ONCE-1", "Once", {ReplicatePeak(1, 11, 10)}),
        ReplicateSample(5, "BLANK-1", "", {}),
    };
    dataset::Group two;
    two.id = 2;
    two.name = "Run 2";
    two.method = 1;
    two.samples = {
        ReplicateSample(6, "QCH-1", "QC High", {ReplicatePeak(1, 50, 50)}),
        ReplicateSample(7, "QCH-2", "QC High", {ReplicatePeak(1, 52, 50)}),
    };
    data->groups = {one, two};
    data->Index();
    return data;
}

} // namespace qr::test
