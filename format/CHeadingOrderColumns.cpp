#include "format/CHeadingOrderColumns.h"

#include "host/controls/CMemIniFile.h"

bool CHeadingOrderColumns::SaveColumnsToFile(CMemIniFile& file, const CString& section) const {
    return SavePropertiesToFile(file, section);
}

int CHeadingOrderColumns::LoadColumnsFromFile(const CMemIniFile& file, const CString& section) {
    const CColumns known = *this;
    const int n = known.GetTotal();
    RemoveAll();
    int version = 0;
    file.GetIntString(section, "Version", 0, version);
    CString key;
    CString properties;
    for (int i = 1;; ++i) {
        key.Format("Column%i", i);
        if (!file.GetString(section, key, "", properties)) {
            break;
        }
        CColumn saved;
        saved.SetProperties(properties, version);
        CColumn ignored;
        if (known.Get(saved.GetName(), ignored) < n) {
            Add(saved);
        }
    }
    const bool hideRest = GetTotal() > 0 && n > 0;
    CColumn column;
    CColumn ignored;
    for (int i = 0; i < n; ++i) {
        known.Get(i, column);
        if (Get(column.GetName(), ignored) == GetTotal()) {
            if (hideRest) {
                column.SetShown(false);
            }
            Add(column);
        }
    }
    return GetTotal();
}
