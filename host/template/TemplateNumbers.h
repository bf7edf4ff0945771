// Numbers of the template files, read and written in the C locale whatever
// the user's locale: the files travel between labs.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>
#include <string_view>

namespace qr::templates {

// The leading numeric part of text, as atof reads it in the C locale
// (leading blanks and a sign allowed); 0 when there is none.
double LeadingNumber(std::string_view text);

// The same held to the range of float (NaN stays NaN).
float LeadingFloat(std::string_view text);

// "%f" of the C locale: six decimals.
std::string FixedSix(double value);

// The shortest text that reads back as the same float.
std::string ShortestFloat(float value);

// Truncated toward zero and held to the range of LONG; NaN gives 0, so no
// number from a file can make the conversion undefined.
LONG TruncateToLong(double value);

} // namespace qr::templates
