#include "fuzz/support/PrivateFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qr::fuzz {

const PrivateFolder& PrivateFolder::Get() {
    static const PrivateFolder folder;
    return folder;
}

PrivateFolder::PrivateFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quanreport-fuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("quanreport fuzz: cannot make a private configuration folder");
        std::abort(); // never fall back to the user's configuration
    }
    m_path = pattern;
    setenv("QUANREPORT_CONFIG_DIR", m_path.c_str(), 1);
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string PrivateFolder::File(const std::string& name) const {
    return m_path + "/" + name;
}

std::string PrivateFolder::WriteOnly(const std::string& name, const std::uint8_t* data,
                                     std::size_t size) const {
    Clear();
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "quanreport fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void PrivateFolder::Clear() const {
    std::error_code ignored;
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored)) {
        entries.push_back(entry.path());
    }
    for (const auto& entry : entries) {
        std::filesystem::remove_all(entry, ignored);
    }
}

} // namespace qr::fuzz
