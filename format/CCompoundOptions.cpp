#include "format/CCompoundOptions.h"

#include "host/controls/CMemIniFile.h"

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
    CString key;
    CString value;
    for (int i = 1;; ++i) {
        key.Format("Column%i", i);
        if (!file.GetString(section, key, "", value)) {
            break;
        }
        if (value.GetLength() >= 2 && value[0] == '"' && value[value.GetLength() - 1] == '"') {
            value = value.Mid(1, value.GetLength() - 2);
        }
        auto* option = new CCompoundOption;
        if (option->Load(value, version)) {
            Add(option);
        } else {
            delete option;
        }
    }
}

void CCompoundOptions::SaveCompoundOptionsToFile(CMemIniFile& file, const CString& prefix) const {
    const CString section = prefix + m_strSectionName;
    file.RemoveSection(section);
    file.WriteDWORDString(section, m_strVersionKey, m_nVersion);
    CString key;
    int n = 1;
    for (const CCompoundOption* option : m_entries) {
        if (option->GetEnabled()) {
            key.Format("Column%i", n++);
            file.WriteString(section, key, option->Save());
        }
    }
}
