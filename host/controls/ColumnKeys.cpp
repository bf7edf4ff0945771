/*
 * Maps a list of strings to consecutively numbered keys of one section, counted from 1, so the
 * reader can rebuild the list without a stored length.
 */
#include "host/controls/ColumnKeys.h"

#include "host/controls/CMemIniFile.h"

namespace qr::controls {
namespace {

CString columnKey(size_t number) {
    CString key;
    key.Format("Column%zu", number);
    return key;
}

} // namespace

std::vector<CString> ReadColumnKeys(const CMemIniFile& file, const CString& section) {
    std::vector<CString> values;
    CString value;
    // An empty value still counts as present; only a missing key ends the list.
    while (file.GetString(section, columnKey(values.size() + 1), "", value)) {
        values.push_back(value);
    }
    return values;
}

bool WriteColumnKeys(CMemIniFile& file, const CString& section,
                     const std::vector<CString>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (!file.WriteString(section, columnKey(i + 1), values[i])) {
            return false;
        }
    }
    return true;
}

} // namespace qr::controls
