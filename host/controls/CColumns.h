// An ordered set of columns: the columns of a table, or the fields of an item
// heading. Stored in one section of an INI file as "Version" (the property
// string version) and "Column1", "Column2", ... (one property string each).
#pragma once

#include "host/controls/CColumn.h"
#include "platform/core/CObject.h"

#include <vector>

class CMemIniFile;

class CColumns : public CObject {
public:
    // Identifier of the element that ends a column array.
    static constexpr LONG m_lEndOfColumns = -1;

    CColumns() = default;
    // The columns of the array up to (not including) the first element whose
    // identifier is m_lEndOfColumns.
    explicit CColumns(const CColumn* columns);
    CColumns(const CColumns& other) = default;
    CColumns& operator=(const CColumns& other) = default;

    int GetTotal() const { return static_cast<int>(m_columns.size()); }
    // False, with column unchanged, when the index is out of range.
    bool Get(int index, CColumn& column) const;
    // The index of the first column with exactly this name (byte-wise), which
    // is copied to column; GetTotal() when there is none.
    int Get(const CString& name, CColumn& column) const;
    // Replaces the column at the index, or appends when index is GetTotal();
    // false for any other index.
    bool Set(int index, const CColumn& column);
    int Add(const CColumn& column);
    bool Remove(int index);
    void RemoveAll() { m_columns.clear(); }

    // Replaces the set with the columns stored in the section. A missing
    // section leaves the set as it is and gives false. Column strings that do
    // not parse are skipped; reading stops at the first missing number.
    bool LoadPropertiesFromFile(const CMemIniFile& file, const CString& section);
    // Replaces the section with the set; false when the section name cannot
    // be written.
    bool SavePropertiesToFile(CMemIniFile& file, const CString& section) const;

    friend bool operator==(const CColumns& a, const CColumns& b) {
        return a.m_columns == b.m_columns;
    }

private:
    std::vector<CColumn> m_columns;
};
