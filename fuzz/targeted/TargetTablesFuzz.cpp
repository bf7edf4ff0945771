// Any byte string must read as a targets table, transition list, samples
// table or calibration table, or be refused with the file and the line,
// never crash; what reads holds real m/z, and a peak found in the bytes
// taken as a trace lies inside it with an area and a height.
#include "host/import/targeted/CalibrationTable.h"
#include "host/import/targeted/PeakFinder.h"
#include "host/import/targeted/SampleTable.h"
#include "host/import/targeted/TargetTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void refusalNamesTheFile(bool ok, const std::string& error, const std::string& name) {
    if (!ok && error.rfind(name, 0) != 0) {
        std::abort();
    }
}

void checkTargets(const std::string& text, const std::string& name) {
    qr::targeted::TargetTable table;
    std::string error;
    const bool ok = qr::targeted::ReadTargetsText(text, name, table, error);
    refusalNamesTheFile(ok, error, name);
    for (const qr::targeted::Target& t : table.targets) {
        if (t.ions.empty()) {
            std::abort();
        }
        for (const qr::targeted::TargetIon& ion : t.ions) {
            if (!(ion.precursorMz > 0) || !(ion.productMz > 0)) {
                std::abort();
            }
        }
    }
}

void checkPeak(const uint8_t* data, size_t size) {
    std::vector<double> times, intensities;
    for (size_t i = 0; i < size; ++i) {
        times.push_back(static_cast<double>(i) * 0.01);
        intensities.push_back(static_cast<double>(data[i]) - 16);
    }
    const auto peak = qr::targeted::FindPeak(times, intensities, std::nullopt, std::nullopt);
    if (peak && (!(peak->start <= peak->integration.apexTime) ||
                 !(peak->integration.apexTime <= peak->end) || !(peak->integration.area > 0) ||
                 !(peak->integration.height > 0))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkTargets(text, "fuzz.csv");
    checkTargets(text, "fuzz.TraML");
    std::string error;
    qr::targeted::SampleTable samples;
    refusalNamesTheFile(qr::targeted::ReadSamplesText(text, "fuzz.csv", samples, error), error,
                        "fuzz.csv");
    qr::targeted::CalibrationTable calibrations;
    refusalNamesTheFile(qr::targeted::ReadCalibrationsText(text, "fuzz.csv", calibrations, error),
                        error, "fuzz.csv");
    checkPeak(data, size);
    return 0;
}
