/*
 * Turns a column into one line of comma-separated text and back. GetProperties writes 17 fields in
 * a fixed order; SetProperties splits the text, checks the field count for the version, converts
 * each field strictly and takes the result over only when all of them passed. The field order in
 * both methods must stay the same. Equality compares the written strings, so a member left out of
 * GetProperties would be neither stored nor compared.
 */
#include "host/controls/CColumn.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A property string is a comma-separated list; text fields are enclosed in
// double quotes with inner quotes doubled, numbers and flags are bare.
std::string quote(const CString& text) {
    // For example, a"b becomes "a""b", which lets a text field hold commas and quotes.
    std::string out = "\"";
    for (char c : text.str()) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// Undoes quote() field by field, so "a""b",5 gives a"b and 5. Empty text gives one empty field,
// and a trailing comma gives an empty last field.
bool splitFields(std::string_view text, std::vector<std::string>& fields) {
    fields.clear();
    size_t i = 0;
    while (true) {
        std::string field;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (true) {
                if (i >= text.size()) {
                    return false; // unterminated quote
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Only a comma or the end may follow a closing quote; "a"b is refused.
            if (i < text.size() && text[i] != ',') {
                return false;
            }
        } else {
            const size_t comma = text.find(',', i);
            const size_t end = comma == std::string_view::npos ? text.size() : comma;
            field.assign(text.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= text.size()) {
            return true;
        }
        ++i; // the comma
    }
}

template <class T>
bool toNumber(const std::string& text, T& value) {
    // from_chars skips no blanks and takes no plus sign, and the end check refuses leftovers, so "
    // 12", "+5" and "12px" all fail, as does a value out of range for T.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// last is the highest enumerator; the range check relies on the enumerators running from 0 without
// gaps.
template <class E>
bool toEnum(const std::string& text, int last, E& value) {
    int number = 0;
    if (!toNumber(text, number) || number < 0 || number > last) {
        return false;
    }
    value = static_cast<E>(number);
    return true;
}

bool toFlag(const std::string& text, bool& value) {
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1";
    return true;
}

} // namespace

CColumn::CColumn() = default;

CColumn::CColumn(const CString& name, LONG identifier, bool shown, const CString& heading,
                 eAlignments headingAlignment, int width, eAlignments alignment,
                 eInformationTypes informationType, unsigned decimalPlaces, int minimumWidth,
                 eEditTypes editType, const CString& editChoices, const CString& toolTip,
                 unsigned maximumLength, eFormatTypes formatType, const CString& format,
                 bool sortable)
    : m_strName(name), m_lIdentifier(identifier), m_bShown(shown), m_strHeading(heading),
      m_eHeadingAlignment(headingAlignment), m_nWidth(width), m_eAlignment(alignment),
      m_eInformationType(informationType), m_uDecimalPlaces(decimalPlaces),
      m_nMinimumWidth(minimumWidth), m_eEditType(editType), m_strEditChoices(editChoices),
      m_strToolTip(toolTip), m_uMaximumLength(maximumLength), m_eFormatType(formatType),
      m_strFormat(format), m_bSortable(sortable) {
}

CString CColumn::GetProperties() const {
    const auto n = [](auto value) { return std::to_string(value); };
    std::string text =
        quote(m_strName) + "," + n(m_lIdentifier) + "," + (m_bShown ? "1" : "0") + "," +
        quote(m_strHeading) + "," + n(int(m_eHeadingAlignment)) + "," + n(m_nWidth) + "," +
        n(int(m_eAlignment)) + "," + n(int(m_eInformationType)) + "," + n(m_uDecimalPlaces) + "," +
        n(m_nMinimumWidth) + "," + n(int(m_eEditType)) + "," + quote(m_strEditChoices) + "," +
        quote(m_strToolTip) + "," + n(m_uMaximumLength) + "," + n(int(m_eFormatType)) + "," +
        quote(m_strFormat) + "," + (m_bSortable ? "1" : "0");
    return CString(std::move(text));
}

bool CColumn::SetProperties(const CString& properties, int version) {
    // Indexed by version. A higher m_nPropertiesVersion needs its own count here, or the lookup
    // below runs past the array.
    static constexpr size_t kFieldCount[] = {4, 17};
    std::vector<std::string> f;
    if (version < 0 || version > m_nPropertiesVersion || !splitFields(properties.str(), f) ||
        f.size() != kFieldCount[version]) {
        return false;
    }
    // Fields a version 0 string lacks take a new column's values.
    CColumn read;
    // Parsing fills a separate column, so a bad field late in the string cannot leave this one
    // half changed. Fields 0 to 3 mean the same in both versions.
    read.m_strName = f[0];
    read.m_strHeading = f[3];
    bool ok = toNumber(f[1], read.m_lIdentifier) && toFlag(f[2], read.m_bShown);
    if (ok && version == 1) {
        // The count check above guarantees that f[16] exists. Each enum is limited by its own last
        // enumerator, so an alignment of 3 makes the whole string fail.
        ok = toEnum(f[4], eAlignRight, read.m_eHeadingAlignment) && toNumber(f[5], read.m_nWidth) &&
             toEnum(f[6], eAlignRight, read.m_eAlignment) &&
             toEnum(f[7], eInfoBoolean, read.m_eInformationType) &&
             toNumber(f[8], read.m_uDecimalPlaces) && toNumber(f[9], read.m_nMinimumWidth) &&
             toEnum(f[10], eEditCheck, read.m_eEditType) &&
             toNumber(f[13], read.m_uMaximumLength) &&
             toEnum(f[14], eFormatCustom, read.m_eFormatType) && toFlag(f[16], read.m_bSortable);
        read.m_strEditChoices = f[11];
        read.m_strToolTip = f[12];
        read.m_strFormat = f[15];
    }
    if (ok) {
        *this = read;
    }
    return ok;
}

bool operator==(const CColumn& a, const CColumn& b) {
    return a.GetProperties() == b.GetProperties();
}
