/*
 * Converts one compound entry between its members and a single delimited string. Load picks the
 * reader for the version, and both readers hand a private copy of the text to loadFields, which
 * cuts off field after field with GetSubString; Save joins the same fields in the same order.
 * Numbers pass through locale-independent helpers in both directions.
 */
#include "format/CCompoundOption.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

char const* const CCompoundOption::m_lpszDelimVer0 = "\",\"";

namespace {

// atof in the C locale: the leading number of the field, 0.0 when it has
// none. A comma locale of the process must not change what the file means.
double leadingNumber(const CString& field) {
    // Made once on first use and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(field.GetString(), nullptr, cLocale);
}

// "%f" in the C locale: six decimals.
std::string fixed(double value) {
    // The largest double has 309 integer digits; with a sign, the point and six decimals that is
    // 317 characters, so the buffer holds every finite value.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

} // namespace

CString CCompoundOption::GetCompoundAlias() const {
    return m_strCompoundAlias.IsEmpty() ? m_strCompoundName : m_strCompoundAlias;
}

bool CCompoundOption::GetSubString(CString& text, const char* delimiter, CString& field) {
    // An empty text means that no field is left, so a text that ends in the delimiter yields no
    // further, empty field.
    if (text.IsEmpty()) {
        return false;
    }
    const int at = text.Find(delimiter);
    if (at < 0) {
        field = text;
        text.Empty();
    } else {
        field = text.Left(at);
        text = text.Mid(at + static_cast<int>(std::char_traits<char>::length(delimiter)));
    }
    return true;
}

bool CCompoundOption::Load(const CString& text, const unsigned int& version) {
    if (version == 0) {
        return Load0(text);
    }
    if (version == 1) {
        return Load1(text);
    }
    return false;
}

bool CCompoundOption::Load0(CString text) {
    return loadFields(text, false);
}

bool CCompoundOption::Load1(CString text) {
    return loadFields(text, true);
}

bool CCompoundOption::loadFields(CString text, bool withAlias) {
    CString field;
    if (!GetSubString(text, m_lpszDelimVer0, field)) {
        return false;
    }
    m_strCompoundName = field;
    if (!GetSubString(text, m_lpszDelimVer0, field)) {
        return false;
    }
    m_dStartPrintTime = leadingNumber(field);
    if (!GetSubString(text, m_lpszDelimVer0, field)) {
        return false;
    }
    m_dEndPrintTime = leadingNumber(field);
    if (!GetSubString(text, m_lpszDelimVer0, field)) {
        return false;
    }
    // Anything but FALSE, in any letter case, counts as enabled, an empty field included.
    m_bEnabled = field.CompareNoCase("FALSE") != 0;
    if (!withAlias) {
        return true;
    }
    if (!GetSubString(text, m_lpszDelimVer0, field)) {
        return false;
    }
    m_strCompoundAlias = field;
    return true;
}

CString CCompoundOption::Save() const {
    const std::string delimiter = m_lpszDelimVer0;
    // The name stands in for an unset alias, so the last field is empty only when the name is
    // empty too.
    return CString("\"" + m_strCompoundName.str() + delimiter + fixed(m_dStartPrintTime) +
                   delimiter + fixed(m_dEndPrintTime) + delimiter +
                   (m_bEnabled ? "TRUE" : "FALSE") + delimiter + GetCompoundAlias().str() + "\"");
}
