/*
 * Converts one window between its members and two ";"-separated ini values plus a numbered key for
 * each trace. The item value holds name, alias, range and the two times; the template value holds
 * the layout ID and the mode. Saving writes these in a fixed order, and loading joins the two
 * values and assigns the seven fields by position, so both must change together. Modes and ranges
 * are stored by name and kept in memory as indexes into the name tables.
 */
#include "host/template/CCompoundWindowTemplate.h"

#include "host/template/TemplateNumbers.h"

#include <string>
#include <string_view>
#include <vector>

// The order must match the enum values, and kModeCount and kRangeCount must equal the number of
// names before the null.
const char* const m_lpszTemplatePrintModeName[] = {"Combined", "Overlay", nullptr};
const char* const m_lpszTemplatePrintRangeName[] = {"Acquisition", "Integration", "Peak-Centering",
                                                    "User-Defined", nullptr};
const char* const m_strReportCompoundItem = "CompoundItem";
const char* const m_strReportCompoundTemplate = "CompoundTemplate";
const char* const m_strReportTrace = "Trace";

namespace {

constexpr int kModeCount = 2;
constexpr int kRangeCount = 4;

// The index of the name that equals text exactly; 0 for any other.
int indexOf(const char* const* names, const CString& text) {
    for (int i = 0; names[i]; ++i) {
        if (text == names[i]) {
            return i;
        }
    }
    return 0;
}

// Fields at each ";"; a text ending with ";" has no empty last field.
std::vector<std::string_view> cutFields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        // "a;;b" gives three fields, the middle one empty, so an empty alias keeps its place. The
        // views point into the caller's text, which must outlive them.
        const size_t at = text.find(';');
        fields.push_back(text.substr(0, at));
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    }
    return fields;
}

CString pageKey(const char* key, int p) {
    CString name(key);
    // Page 0 is a real page: "CompoundItem(p0)", while -1 gives plain "CompoundItem".
    if (p >= 0) {
        name.Format("%s(p%d)", key, p);
    }
    return name;
}

} // namespace

// The first part must not contain ";", since GetTrace splits there; the second part may.
void CCompoundTraceArray::AddTrace(const CString& first, const CString& second) {
    CString packed;
    packed.Format("%s;%s", first.GetString(), second.GetString());
    Add(packed);
}

void CCompoundTraceArray::GetTrace(int i, CString& first, CString& second) const {
    const CString& packed = GetAt(i);
    const int at = packed.Find(';');
    // "a;b;c" gives "a" and "b;c"; a text without ";" is all first part.
    if (at < 0) {
        first = packed;
        second.Empty();
        return;
    }
    first = packed.Left(at);
    second = packed.Mid(at + 1);
}

void CCompoundWindowTemplate::SetPrintMode(int mode) {
    // GetPrintModeDesc indexes the table without a check, so this clamp is what keeps it in
    // bounds. SetPrintRange does the same for ranges.
    m_printMode = static_cast<CTemplatePrintMode>(mode >= 0 && mode < kModeCount ? mode : 0);
}

void CCompoundWindowTemplate::SetPrintRange(int range) {
    m_printRange = static_cast<CTemplatePrintRange>(range >= 0 && range < kRangeCount ? range : 0);
}

CString CCompoundWindowTemplate::GetPrintModeDesc() const {
    return m_lpszTemplatePrintModeName[m_printMode];
}

CString CCompoundWindowTemplate::GetPrintRangeDesc() const {
    return m_lpszTemplatePrintRangeName[m_printRange];
}

void CCompoundWindowTemplate::SetPrintModeDesc(const CString& name) {
    SetPrintMode(indexOf(m_lpszTemplatePrintModeName, name));
}

void CCompoundWindowTemplate::SetPrintRangeDesc(const CString& name) {
    SetPrintRange(indexOf(m_lpszTemplatePrintRangeName, name));
}

CString CCompoundWindowTemplate::GetTraceListDesc() const {
    CString joined;
    for (int i = 0; i < GetTraceCount(); ++i) {
        CString first;
        CString second;
        m_traces.GetTrace(i, first, second);
        // Traces "a;b" and "c" give "a; c".
        joined += i == 0 ? first : "; " + first;
    }
    return joined;
}

CString CCompoundWindowTemplate::ItemKey(int p) {
    return pageKey(m_strReportCompoundItem, p);
}

CString CCompoundWindowTemplate::TemplateKey(int p) {
    return pageKey(m_strReportCompoundTemplate, p);
}

// The page comes before the trace number here: section "S", page 2, trace 1 gives "STrace(p2)1",
// or "STrace1" without a page.
CString CCompoundWindowTemplate::TraceKey(int p, const CString& section, int k) {
    CString key;
    if (p >= 0) {
        key.Format("%s%s(p%d)%i", section.GetString(), m_strReportTrace, p, k);
    } else {
        key.Format("%s%s%i", section.GetString(), m_strReportTrace, k);
    }
    return key;
}

void CCompoundWindowTemplate::SaveTemplateToFile(int p, const CString& section,
                                                 CMemIniFile& file) const {
    using qr::templates::FixedSix;
    const std::string item = m_compoundName.str() + ";" + m_alias.str() + ";" +
                             GetPrintRangeDesc().str() + ";" + FixedSix(m_startRT) + ";" +
                             FixedSix(m_endRT);
    file.WriteString(section, ItemKey(p), item);
    // The mode always has a name, so the last field is never empty. An empty one would be dropped
    // by cutFields and leave six fields, which the load refuses.
    file.WriteString(section, TemplateKey(p), m_templateID + ";" + GetPrintModeDesc());
    const int count = GetTraceCount();
    for (int k = 1; k <= count; ++k) {
        file.WriteString(section, TraceKey(p, section, k), m_traces.GetAt(k - 1));
    }
    // A longer earlier save must leave no trace behind.
    int k = count + 1;
    // After five traces and then a save of two, this removes numbers 3, 4 and 5 and stops at 6.
    // Loading reads until the first missing number, so leftovers would come back as traces.
    while (file.RemoveValue(section, TraceKey(p, section, k))) {
        ++k;
    }
}

bool CCompoundWindowTemplate::LoadTemplateFromFile(int p, const CString& section,
                                                   const CMemIniFile& file) {
    CString item;
    CString templ;
    if (!file.GetString(section, ItemKey(p), "", item) ||
        !file.GetString(section, TemplateKey(p), "", templ)) {
        return false;
    }
    // The fields are views into this string, so it has to stay alive and unchanged until they are
    // assigned.
    const std::string joined = item.str() + ";" + templ.str();
    const std::vector<std::string_view> fields = cutFields(joined);
    using qr::templates::LeadingFloat;
    const auto assign = [this](size_t index, std::string_view field) {
        switch (index) {
        case 0:
            m_compoundName = CString(field);
            break;
        case 1:
            m_alias = CString(field);
            break;
        case 2:
            SetPrintRangeDesc(CString(field));
            break;
        case 3:
            m_startRT = LeadingFloat(field);
            break;
        case 4:
            m_endRT = LeadingFloat(field);
            break;
        case 5:
            m_templateID = CString(field);
            break;
        // Index 6, the mode; the loop below stops at kFields, so further fields never get here.
        default:
            SetPrintModeDesc(CString(field));
            break;
        }
    };
    constexpr size_t kFields = 7;
    for (size_t i = 0; i < fields.size() && i < kFields; ++i) {
        assign(i, fields[i]);
    }
    if (fields.size() < kFields) {
        return false;
    }
    // Reached only with all seven fields present, so a failed load keeps the old traces.
    m_traces.RemoveAll();
    CString trace;
    for (int k = 1; file.GetString(section, TraceKey(p, section, k), "", trace); ++k) {
        m_traces.AddPackedTrace(trace);
    }
    return true;
}
