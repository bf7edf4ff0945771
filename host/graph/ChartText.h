// Text of charts is single-byte like the rest of the framework: the font
// engine reads a string as UTF-8 when it holds valid multi-byte UTF-8 and as
// Windows-1252 otherwise. Symbols a chart adds to caller text ("×", "²")
// must follow the caller's encoding, or the whole string changes meaning.
#pragma once

#include <string>
#include <string_view>

namespace qr::graph {

// True when text is valid UTF-8 holding at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view text);

// A Latin-1 character (0xA0 to 0xFF: "²" is 0xB2, "×" 0xD7) as the bytes
// that mean it in a string read the way `context` is read.
std::string LatinSymbol(std::string_view context, unsigned char latin1);

} // namespace qr::graph
