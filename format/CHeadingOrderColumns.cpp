/*
 * Merges a saved column order into the set, with the set's own content before the load deciding
 * which names are known.
 */
#include "format/CHeadingOrderColumns.h"

#include "host/controls/CMemIniFile.h"
#include "host/controls/ColumnKeys.h"

bool CHeadingOrderColumns::SaveColumnsToFile(CMemIniFile& file, const CString& section) const {
    return SavePropertiesToFile(file, section);
}

int CHeadingOrderColumns::LoadColumnsFromFile(const CMemIniFile& file, const CString& section) {
    // Copied before RemoveAll empties the set, because the copy both filters the saved columns and
    // supplies those the file lacks.
    const CColumns known = *this;
    const int n = known.GetTotal();
    RemoveAll();
    int version = 0;
    file.GetIntString(section, "Version", 0, version);
    for (const CString& properties : qr::controls::ReadColumnKeys(file, section)) {
        CColumn saved;
        saved.SetProperties(properties, version);
        CColumn ignored;
        // A lookup by name gives the total as index when nothing matches, so an index below n
        // means a known column.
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
