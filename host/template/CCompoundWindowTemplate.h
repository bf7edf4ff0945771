// One window of a sample template page: which compound it shows, where on the
// page layout, over which time range and with which traces, and how it is
// stored in a report format file (docs/templates.md lists the keys).
#pragma once

#include "host/controls/CMemIniFile.h"
#include "platform/core/CArray.h"
#include "platform/core/CString.h"

enum CTemplatePrintMode : int { kTemplatePrintCombined = 0, kTemplatePrintOverlay = 1 };
enum CTemplatePrintRange : int {
    kTemplateRangeAcquisition = 0,
    kTemplateRangeIntegration = 1,
    kTemplateRangePeakCentering = 2,
    kTemplateRangeUserDefined = 3,
};

// Each ends with a null entry; a value is the index of its name.
extern const char* const m_lpszTemplatePrintModeName[];
extern const char* const m_lpszTemplatePrintRangeName[];
extern const char* const m_strReportCompoundItem;
extern const char* const m_strReportCompoundTemplate;
extern const char* const m_strReportTrace;

// Packed traces: "first;second", split at the first ";".
class CCompoundTraceArray : public CStringArray {
public:
    CCompoundTraceArray() = default;
    virtual ~CCompoundTraceArray() = default;
    CCompoundTraceArray(const CCompoundTraceArray&) = default;
    CCompoundTraceArray& operator=(const CCompoundTraceArray&) = default;

    void AddTrace(const CString& packed) { Add(packed); }
    void AddTrace(const CString& first, const CString& second);
    void AddPackedTrace(const CString& packed) { Add(packed); }
    CString GetPackedTrace(int i) const { return GetAt(i); }
    void GetTrace(int i, CString& first, CString& second) const;
};

class CCompoundWindowTemplate {
public:
    CCompoundWindowTemplate() = default;
    virtual ~CCompoundWindowTemplate() = default;
    CCompoundWindowTemplate(const CCompoundWindowTemplate&) = default;
    CCompoundWindowTemplate& operator=(const CCompoundWindowTemplate&) = default;

    const CString& GetCompoundName() const { return m_compoundName; }
    void SetCompoundName(const CString& name) { m_compoundName = name; }
    const CString& GetAlias() const { return m_alias; }
    void SetAlias(const CString& alias) { m_alias = alias; }
    float GetStartRT() const { return m_startRT; }
    void SetStartRT(float rt) { m_startRT = rt; }
    float GetEndRT() const { return m_endRT; }
    void SetEndRT(float rt) { m_endRT = rt; }
    const CString& GetTemplateID() const { return m_templateID; }
    void SetTemplateID(const CString& id) { m_templateID = id; }

    // A value outside the name table is stored as 0, so the names are
    // always read within it.
    CTemplatePrintMode GetPrintMode() const { return m_printMode; }
    void SetPrintMode(int mode);
    CTemplatePrintRange GetPrintRange() const { return m_printRange; }
    void SetPrintRange(int range);
    CString GetPrintModeDesc() const;
    CString GetPrintRangeDesc() const;
    // Exact names; any other text sets 0.
    void SetPrintModeDesc(const CString& name);
    void SetPrintRangeDesc(const CString& name);

    void GetTraceList(CCompoundTraceArray& traces) const { traces = m_traces; }
    void SetTraceList(const CCompoundTraceArray& traces) { m_traces = traces; }
    int GetTraceCount() const { return static_cast<int>(m_traces.GetSize()); }
    // The traces' first parts joined by "; ".
    CString GetTraceListDesc() const;

    // p is the page number, negative for a template without one.
    void SaveTemplateToFile(int p, const CString& section, CMemIniFile& file) const;
    // False when either key is missing or the fields are fewer than seven;
    // the fields read before that keep their new values.
    bool LoadTemplateFromFile(int p, const CString& section, const CMemIniFile& file);

    static CString ItemKey(int p);
    static CString TemplateKey(int p);
    static CString TraceKey(int p, const CString& section, int k);

private:
    CString m_compoundName;
    CString m_alias;
    float m_startRT = 0;
    float m_endRT = 0;
    CString m_templateID;
    CTemplatePrintMode m_printMode = kTemplatePrintCombined;
    CCompoundTraceArray m_traces;
    CTemplatePrintRange m_printRange = kTemplateRangeAcquisition;
};
