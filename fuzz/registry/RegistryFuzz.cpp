// Any bytes as the registry file. The text form is stable: what the store
// writes reads back without a skipped line and writes again to the same
// text. Through the registry calls every key of the file opens, a value set
// on it reads back, and the write keeps everything else that parsed (and
// the damaged original beside the file when lines were skipped).
#include "fuzz/support/PrivateFolder.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Registry.h"
#include "platform/os/RegistryStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using qr::os::RegistryStore;

// Each write re-reads and replaces the file; a few keys show the behaviour.
constexpr size_t kMaxKeysWritten = 4;
constexpr const char* kValueName = "fuzz written value";
constexpr const char* kValueText = "C:\\reports\\out.pdf";

// The key paths of serialized text: its "[path]" lines.
std::vector<std::string> keyPaths(const std::string& text) {
    std::vector<std::string> paths{""};
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            paths.emplace_back(line.substr(1, line.size() - 2));
        }
        start = end + 1;
    }
    return paths;
}

std::string storedText() {
    std::string text;
    std::string error;
    qr::os::ReadWholeFile(qr::os::RegistryFile(), text, error);
    return text;
}

void checkStableText(std::string_view input, std::string& serialized) {
    RegistryStore store;
    store.Parse(input);
    serialized = store.Serialize();
    RegistryStore again;
    again.Parse(serialized);
    if (again.SkippedLines() != 0 || again.Serialize() != serialized) {
        std::abort();
    }
}

// Sets a value on the key and reads it back.
void checkWrite(const std::string& path, const std::string& before, size_t skipped,
                const std::string& original) {
    RegistryStore store;
    store.Parse(before);
    RegistryStore::Key* key = store.FindKey(path);
    if (!key) {
        std::abort(); // every key the file lists exists
    }
    const bool fresh = RegistryStore::FindValue(*key, kValueName) == nullptr;
    HKEY handle = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &handle) !=
        ERROR_SUCCESS) {
        std::abort();
    }
    const auto* text = reinterpret_cast<const BYTE*>(kValueText);
    const auto size = static_cast<DWORD>(std::string_view(kValueText).size() + 1);
    if (RegSetValueEx(handle, kValueName, 0, REG_SZ, text, size) != ERROR_SUCCESS) {
        std::abort();
    }
    BYTE read[64] = {};
    DWORD type = 0;
    DWORD readSize = sizeof read;
    if (RegQueryValueEx(handle, kValueName, nullptr, &type, read, &readSize) != ERROR_SUCCESS ||
        type != REG_SZ || readSize != size ||
        std::string_view(reinterpret_cast<char*>(read)) != kValueText) {
        std::abort();
    }
    RegCloseKey(handle);
    if (skipped > 0) {
        std::string corrupt;
        std::string error;
        if (!qr::os::ReadWholeFile(qr::os::RegistryFile() + ".corrupt", corrupt, error) ||
            corrupt != original) {
            std::abort(); // lines that did not parse are kept, not thrown away
        }
    }
    if (fresh) {
        RegistryStore after;
        after.Parse(storedText());
        RegistryStore::Key* written = after.FindKey(path);
        RegistryStore::RemoveValue(*written, kValueName);
        if (after.Serialize() != store.Serialize()) {
            std::abort(); // the write lost or changed something else
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string serialized;
    checkStableText(input, serialized);

    const qr::fuzz::PrivateFolder& folder = qr::fuzz::PrivateFolder::Get();
    folder.WriteOnly("registry.txt", data, size);
    RegistryStore parsed;
    parsed.Parse(input);
    const std::vector<std::string> paths = keyPaths(serialized);
    std::string before = input;
    size_t skipped = parsed.SkippedLines();
    for (size_t i = 0; i < paths.size() && i < kMaxKeysWritten; ++i) {
        checkWrite(paths[i], before, skipped, input);
        before = storedText();
        skipped = 0;
    }
    folder.Clear();
    return 0;
}
