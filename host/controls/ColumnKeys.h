// The numbered keys "Column1", "Column2", ... under which a section of a
// report format lists its columns or compounds, one value a key.
#pragma once

#include "platform/core/CString.h"

#include <vector>

class CMemIniFile;

namespace qr::controls {

// The values of Column1, Column2, ... up to the first number that is missing.
std::vector<CString> ReadColumnKeys(const CMemIniFile& file, const CString& section);
// Writes the values as Column1, Column2, ...; false (and the rest not written)
// when one cannot be written.
bool WriteColumnKeys(CMemIniFile& file, const CString& section, const std::vector<CString>& values);

} // namespace qr::controls
