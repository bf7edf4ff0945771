// The security access library's version text.
#pragma once

#include "platform/core/BaseTypes.h"

// Writes the version text, " 0.1.0" (with its leading blank, as it follows
// the product name), into buffer. FALSE, with GetLastError set, when the
// buffer is missing or too small for the text and its terminator.
BOOL GetVersionTextA(char* buffer, int size);
