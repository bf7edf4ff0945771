// Any byte string must load or be refused with a message, never crash; read
// from a file (whose chromatogram points stay in it) it loads or is refused
// exactly as from text, and every point reads back as the text's.
#include "host/dataset/DatasetLoader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The message after the file's name, which differs between the two loads.
std::string problemOf(const std::string& error) {
    const size_t colon = error.find(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double x, double y) {
        return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
    });
}

void compareWithFile(const std::string_view text, const qr::dataset::LoadResult& fromText) {
    const int fd = memfd_create("fuzz.json", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::abort();
    }
    const qr::dataset::LoadResult fromFile =
        qr::dataset::LoadDataset("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    if (bool(fromFile) != bool(fromText) ||
        (!fromText && problemOf(fromFile.error) != problemOf(fromText.error))) {
        std::abort();
    }
    if (!fromText) {
        return;
    }
    for (size_t g = 0; g < fromText.dataset->groups.size(); ++g) {
        const auto& textSamples = fromText.dataset->groups[g].samples;
        const auto& fileSamples = fromFile.dataset->groups[g].samples;
        for (size_t s = 0; s < textSamples.size(); ++s) {
            for (size_t c = 0; c < textSamples[s].chromatograms.size(); ++c) {
                const qr::dataset::Chromatogram& held = textSamples[s].chromatograms[c];
                qr::dataset::TracePoints points;
                std::string error;
                if (!fileSamples[s].chromatograms[c].ReadPoints(points, error) ||
                    !sameBits(*points.times, held.times) ||
                    !sameBits(*points.intensities, held.intensities)) {
                    std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qr::dataset::LoadResult r = qr::dataset::LoadDatasetFromText(text, "fuzz.json");
    if (!r && r.error.empty()) {
        std::abort(); // a refusal always says why
    }
    compareWithFile(text, r);
    return 0;
}
