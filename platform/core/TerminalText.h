// Text bound for a terminal, made harmless: a file name, a key or a value
// read from a file must not move the cursor, change colours or retitle the
// window when a message quotes it.
#pragma once

#include <string>
#include <string_view>

namespace qr::core {

// The text with every control character written out: "\t", "\n", "\r" and
// "\xNN" for the others (and DEL); well-formed UTF-8 stays as it is, except
// the C1 controls U+0080 to U+009F, and a byte that is no part of well-formed
// UTF-8 is written as "\xNN" too.
std::string EscapeControls(std::string_view text);

} // namespace qr::core
