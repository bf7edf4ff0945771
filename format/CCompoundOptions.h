// The print list of a chromatogram section: an ordered list of compound
// options that the list owns. Stored in the section prefix +
// "(CompoundHeadingOrder)" as "Version" and "Column1", "Column2", ...
#pragma once

#include "format/CCompoundOption.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <vector>

class CMemIniFile;

class CCompoundOptions : public CObject {
public:
    CCompoundOptions() = default;
    CCompoundOptions(const CCompoundOptions&) = delete;
    CCompoundOptions& operator=(const CCompoundOptions&) = delete;
    ~CCompoundOptions() override;

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    // Null for an index outside 0 ... GetSize() - 1.
    CCompoundOption* GetAt(int index) const;
    // Takes ownership of an entry made with new and returns its index; a null
    // entry is refused with -1.
    int Add(CCompoundOption* option);
    void RemoveAll();
    // Deletes the entry at a valid index; the following entries move down.
    void RemoveAt(int index);
    // Index of the first entry whose compound name equals name ignoring
    // letter case; -1 when there is none.
    int FindCompound(const CString& name) const;

    // Replaces the entries with those stored under the prefix.
    void LoadCompoundOptionsFromFile(const CMemIniFile& file, const CString& prefix);
    // Replaces the stored entries under the prefix with the enabled entries.
    void SaveCompoundOptionsToFile(CMemIniFile& file, const CString& prefix) const;

private:
    static const unsigned int m_nVersion = 1;

    std::vector<CCompoundOption*> m_entries;
    CString m_strSectionName = "(CompoundHeadingOrder)";
    CString m_strVersionKey = "Version";
};
