// Any bytes as the application profile. Reads never crash and GetInt gives
// the fallback exactly when the entry is missing; a write, a delete of an
// entry and a delete of a section each change what they name and nothing
// else that the profile held.
#include "fuzz/support/PrivateFolder.h"
#include "platform/os/ProfileFile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct Probe {
    const char* section;
    const char* entry;
};

// The program's own entries, and a section whose name differs only in case.
constexpr Probe kProbes[] = {
    {"Printing", "PrintAll"}, {"Printing", "UseSeperateSamples"}, {"Security", "Enabled"},
    {"Security", "Role"},     {"Recent File List", "File1"},      {"PRINTING", "Copies"},
};
constexpr int kFallback = -12345;
constexpr const char* kWritten = "written by the fuzzer";

using Values = std::vector<std::optional<std::string>>;

Values readAll(const qr::os::ProfileFile& file) {
    Values values;
    for (const Probe& p : kProbes) {
        values.push_back(file.GetString(p.section, p.entry));
        if (!values.back() && file.GetInt(p.section, p.entry, kFallback) != kFallback) {
            std::abort(); // a missing entry reads as the fallback
        }
    }
    return values;
}

// Every probe but the changed ones reads as before.
void expectUnchanged(const Values& before, const Values& after, const std::vector<bool>& changed) {
    for (size_t i = 0; i < before.size(); ++i) {
        if (!changed[i] && before[i] != after[i]) {
            std::abort();
        }
    }
}

std::vector<bool> onlyProbe(size_t index) {
    std::vector<bool> changed(std::size(kProbes), false);
    changed[index] = true;
    return changed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qr::fuzz::PrivateFolder& folder = qr::fuzz::PrivateFolder::Get();
    folder.WriteOnly("quanreport.ini", data, size);
    qr::os::ProfileFile file = qr::os::ProfileFile::ForApplication("quanreport");
    const Values original = readAll(file);
    const size_t target = size % std::size(kProbes);
    const Probe& probe = kProbes[target];
    std::string error;

    if (!file.WriteString(probe.section, probe.entry, kWritten, error) ||
        file.GetString(probe.section, probe.entry) != kWritten) {
        std::abort();
    }
    const Values written = readAll(file);
    expectUnchanged(original, written, onlyProbe(target));

    if (!file.DeleteEntry(probe.section, probe.entry, error) ||
        file.GetString(probe.section, probe.entry).has_value()) {
        std::abort();
    }
    expectUnchanged(written, readAll(file), onlyProbe(target));

    const Values kept = readAll(file);
    if (!file.DeleteSection(probe.section, error)) {
        std::abort();
    }
    const Values cleared = readAll(file);
    std::vector<bool> inSection(std::size(kProbes), false);
    for (size_t i = 0; i < std::size(kProbes); ++i) {
        inSection[i] = strcasecmp(kProbes[i].section, probe.section) == 0;
        if (inSection[i] && cleared[i].has_value()) {
            std::abort();
        }
    }
    expectUnchanged(kept, cleared, inSection);
    folder.Clear();
    return 0;
}
