/*
 * Holds columns in order and moves them to and from one section of an INI file. Saving writes the
 * version and then a property string per column; loading hands that stored version to the parser
 * of each column.
 */
#include "host/controls/CColumns.h"

#include "host/controls/CMemIniFile.h"
#include "host/controls/ColumnKeys.h"

CColumns::CColumns(const CColumn* columns) {
    // A null pointer gives an empty set; any other array must hold the end element, or the loop
    // runs past it.
    for (; columns != nullptr && columns->GetIdentifier() != m_lEndOfColumns; ++columns) {
        m_columns.push_back(*columns);
    }
}

bool CColumns::Get(int index, CColumn& column) const {
    if (index < 0 || index >= GetTotal()) {
        return false;
    }
    column = m_columns[static_cast<size_t>(index)];
    return true;
}

int CColumns::Get(const CString& name, CColumn& column) const {
    for (int i = 0; i < GetTotal(); ++i) {
        if (m_columns[static_cast<size_t>(i)].GetName().str() == name.str()) {
            column = m_columns[static_cast<size_t>(i)];
            return i;
        }
    }
    // One past the last index, so passing the result to Set appends a column that was not found.
    return GetTotal();
}

bool CColumns::Set(int index, const CColumn& column) {
    if (index == GetTotal()) {
        m_columns.push_back(column);
        return true;
    }
    if (index < 0 || index > GetTotal()) {
        return false;
    }
    m_columns[static_cast<size_t>(index)] = column;
    return true;
}

int CColumns::Add(const CColumn& column) {
    m_columns.push_back(column);
    return GetTotal() - 1;
}

bool CColumns::Remove(int index) {
    if (index < 0 || index >= GetTotal()) {
        return false;
    }
    m_columns.erase(m_columns.begin() + index);
    return true;
}

bool CColumns::LoadPropertiesFromFile(const CMemIniFile& file, const CString& section) {
    if (!file.HasSection(section)) {
        return false;
    }
    // A missing or unreadable Version counts as 0, under which strings of 17 fields are skipped.
    int version = 0;
    file.GetIntString(section, "Version", 0, version);
    m_columns.clear();
    for (const CString& properties : qr::controls::ReadColumnKeys(file, section)) {
        CColumn column;
        if (column.SetProperties(properties, version)) {
            m_columns.push_back(column);
        }
    }
    return true;
}

bool CColumns::SavePropertiesToFile(CMemIniFile& file, const CString& section) const {
    // Clearing first drops leftovers such as Column5 when only three columns remain. It also moves
    // the section to the end of the file.
    file.RemoveSection(section);
    if (!file.WriteIntString(section, "Version", CColumn::m_nPropertiesVersion)) {
        return false;
    }
    std::vector<CString> properties;
    properties.reserve(m_columns.size());
    for (const CColumn& column : m_columns) {
        properties.push_back(column.GetProperties());
    }
    return qr::controls::WriteColumnKeys(file, section, properties);
}
