// A temporary folder of the fuzzing process that the configuration folder
// points at (QUANREPORT_CONFIG_DIR), so a harness never reads or writes the
// user's printers, registry, profile or security settings, and leaves no
// file behind: the folder goes, with everything in it, when the process ends
// (or, after a crash, when the next harness starts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qr::fuzz {

class PrivateFolder {
public:
    // The process's folder, made (and the environment pointed at it) at the
    // first call, before any parser looks for its file.
    static const PrivateFolder& Get();

    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const;
    // Empties the folder, then writes the input as the file name in it; each
    // input starts from a folder holding only that file.
    std::string WriteOnly(const std::string& name, const std::uint8_t* data,
                          std::size_t size) const;
    // Removes everything in the folder (files the parsers wrote too).
    void Clear() const;

private:
    PrivateFolder();

    std::string m_path;
};

} // namespace qr::fuzz
