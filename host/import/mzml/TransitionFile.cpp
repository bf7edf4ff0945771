/*
 * Loads a transition file whole into memory and turns byte offsets into line numbers for messages.
 */
#include "host/import/mzml/TransitionFile.h"

#include "host/import/mzml/Transition.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace qr::mzml {

bool ReadTransitionFile(const std::string& path, std::string& text, std::string& error) {
    // Opening at the end lets tellg give the size, so the limit is checked before memory is taken;
    // seekg must then go back to the start. Binary mode keeps that size equal to the bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > kMaxTransitionFile) {
        error = path + ": larger than the " + std::to_string(kMaxTransitionFile >> 20) +
                " MiB a transition list may have";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        error = path + ": cannot read";
        return false;
    }
    return true;
}

std::size_t LineOf(std::string_view text, std::size_t offset) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
    return 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
}

} // namespace qr::mzml
