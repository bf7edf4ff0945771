// One compound of a chromatogram section's print list: which compound, the
// name to print for it, the time range to print and whether it is in use.
// Stored as one delimited string: name, start, end, enabled and (version 1)
// alias, joined by "," between double quotes and enclosed in double quotes.
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CCompoundOption : public CObject {
public:
    CCompoundOption() = default;
    explicit CCompoundOption(const CString& compoundName) : m_strCompoundName(compoundName) {}
    ~CCompoundOption() override = default;

    void SetCompoundName(const CString& name) { m_strCompoundName = name; }
    CString GetCompoundName() const { return m_strCompoundName; }
    void SetCompoundAlias(const CString& alias) { m_strCompoundAlias = alias; }
    // The alias, or the compound name when no alias is set.
    CString GetCompoundAlias() const;
    void SetStartPrintTime(const double& time) { m_dStartPrintTime = time; }
    double GetStartPrintTime() const { return m_dStartPrintTime; }
    void SetEndPrintTime(const double& time) { m_dEndPrintTime = time; }
    double GetEndPrintTime() const { return m_dEndPrintTime; }
    void SetEnabled(const bool& enabled) { m_bEnabled = enabled; }
    bool GetEnabled() const { return m_bEnabled; }

    // Reads an entry string of version 0 or 1 (without its outer quotes).
    // False for another version or when the string ends before the version's
    // last field; the fields read before that stay set.
    bool Load(const CString& text, const unsigned int& version);
    // The version 1 entry string, outer quotes included.
    CString Save() const;

private:
    bool Load0(CString text);
    bool Load1(CString text);
    bool loadFields(CString text, bool withAlias);
    // Takes the text up to the first delimiter (or all of it) into field and
    // removes it and the delimiter from text; false when text is empty.
    static bool GetSubString(CString& text, const char* delimiter, CString& field);

    static char const* const m_lpszDelimVer0;

    CString m_strCompoundName;
    double m_dStartPrintTime = -1.0; // negative: not set
    double m_dEndPrintTime = -1.0;   // negative: not set
    bool m_bEnabled = false;
    CString m_strCompoundAlias;
};
