// Reads a whole transition list file into memory, refusing one larger than
// kMaxTransitionFile; shared by the TraML and CSV readers.
#pragma once

#include <string>
#include <string_view>

namespace qr::mzml {

bool ReadTransitionFile(const std::string& path, std::string& text, std::string& error);

// The line (from 1) of a byte offset in text.
std::size_t LineOf(std::string_view text, std::size_t offset);

} // namespace qr::mzml
