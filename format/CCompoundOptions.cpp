/*
 * Keeps an ordered list of heap-allocated compound options and moves it to and from an INI
 * section. The list owns its entries and deletes them on removal, reloading and destruction, so a
 * pointer from GetAt must not be kept beyond that. On loading, each option parses its own text by
 * the version stored in the section.
 */
#include "format/CCompoundOptions.h"

#include "host/controls/CMemIniFile.h"
#include "host/controls/ColumnKeys.h"

CCompoundOptions::~CCompoundOptions() {
    RemoveAll();
}

CCompoundOption* CCompoundOptions::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_entries[static_cast<size_t>(index)] : nullptr;
}

int CCompoundOptions::Add(CCompoundOption* option) {
    if (option == nullptr) {
        return -1;
    }
    m_entries.push_back(option);
    return GetSize() - 1;
}

void CCompoundOptions::RemoveAll() {
    for (CCompoundOption* option : m_entries) {
        delete option;
    }
    m_entries.clear();
}

void CCompoundOptions::RemoveAt(int index) {
    if (index >= 0 && index < GetSize()) {
        delete m_entries[static_cast<size_t>(index)];
        m_entries.erase(m_entries.begin() + index);
    }
}

int CCompoundOptions::FindCompound(const CString& name) const {
    for (int i = 0; i < GetSize(); ++i) {
        if (m_entries[static_cast<size_t>(i)]->GetCompoundName().CompareNoCase(name) == 0) {
            return i;
        }
    }
    return -1;
}

void CCompoundOptions::LoadCompoundOptionsFromFile(const CMemIniFile& file, const CString& prefix) {
    RemoveAll();
    const CString section = prefix + m_strSectionName;
    DWORD version = 0;
    file.GetDWORDString(section, m_strVersionKey, 0, version);
    for (CString value : qr::controls::ReadColumnKeys(file, section)) {
        // Save encloses an entry in quotes and Load expects it without them. The length test keeps
        // a lone quote from being taken for both ends.
        if (value.GetLength() >= 2 && value[0] == '"' && value[value.GetLength() - 1] == '"') {
            value = value.Mid(1, value.GetLength() - 2);
        }
        auto* option = new CCompoundOption;
        if (option->Load(value, version)) {
            Add(option);
        } else {
            // A refused entry was never added, so the list does not own it and it must be freed
            // here.
            delete option;
        }
    }
}

void CCompoundOptions::SaveCompoundOptionsToFile(CMemIniFile& file, const CString& prefix) const {
    const CString section = prefix + m_strSectionName;
    // Dropping the section first keeps column keys of a longer, earlier list from surviving behind
    // a shorter one.
    file.RemoveSection(section);
    file.WriteDWORDString(section, m_strVersionKey, m_nVersion);
    std::vector<CString> enabled;
    for (const CCompoundOption* option : m_entries) {
        if (option->GetEnabled()) {
            enabled.push_back(option->Save());
        }
    }
    qr::controls::WriteColumnKeys(file, section, enabled);
}
