// The report request: dataset, format information, and the groups, samples
// and compounds to report as range text ("1-3,5"), with the cursor of a
// separate-samples job.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"
#include "platform/gdi/PrinterTypes.h"
#include "print/ProvenanceRecord.h"

#include <memory>
#include <vector>

class CQuanDataManager;
class CFormatInfo;

class CQuanReportInfo : public CObject {
public:
    CQuanReportInfo() = default;
    CQuanReportInfo(const CQuanReportInfo&) = default;
    CQuanReportInfo& operator=(const CQuanReportInfo&) = default;
    ~CQuanReportInfo() override = default;

    void SetDataManager(CQuanDataManager* manager) { m_pDataManager = manager; }
    CQuanDataManager* GetDataManager() const { return m_pDataManager; }
    void SetFormatInfo(CFormatInfo* info) { m_pFormatInfo = info; }
    CFormatInfo* GetFormatInfo() const { return m_pFormatInfo; }
    void SetShowDialog(bool show) { m_bShowDialog = show; }
    bool GetShowDialog() const { return m_bShowDialog; }
    void SetReportAll(bool all) { m_bReportAll = all; }
    bool GetReportAll() const { return m_bReportAll; }

    bool SetGroups(const char* text);
    bool SetGroups(const CUIntArray& list);
    bool SetGroups(int first, int last);
    CString GetGroups() const { return m_strGroups; }
    void GetGroups(CUIntArray& list) const;

    bool SetSamples(const char* text);
    bool SetSamples(const CUIntArray& list);
    bool SetSamples(int first, int last);
    CString GetSamples() const { return m_strSamples; }
    void GetSamples(CUIntArray& list) const;

    bool SetCompounds(const char* text);
    bool SetCompounds(const CUIntArray& list);
    bool SetCompounds(int first, int last);
    CString GetCompounds() const { return m_strCompounds; }
    void GetCompounds(CUIntArray& list) const;

    // Every entry "%d", joined by ",", in list order and without folding runs.
    bool SetSamplesFromTable(CUIntArray* list);
    bool SetCompoundsFromTable(CUIntArray* list);

    static CString ConvertArrayToString(const CUIntArray& list);
    static CString ConvertRangeToString(int first, int last);
    static void ConvertStringToArray(const char* text, CUIntArray& list);
    // The range-text parser: with out null it only counts; otherwise it
    // writes at most capacity numbers. Returns the count.
    static int ParseRangeText(const char* text, UINT* out, int capacity);

    void SetPrintSeparate(bool separate);
    bool GetPrintSeparate() const { return m_bPrintSeparate; }
    // Whether a job without the dialog takes the dialog's remembered "Print
    // Separate Samples" (the default); false keeps GetPrintSeparate as set.
    void SetUseRememberedSeparate(bool use) { m_bUseRememberedSeparate = use; }
    bool GetUseRememberedSeparate() const { return m_bUseRememberedSeparate; }
    // The next sample of a separate-samples job; 0 once none is left.
    int GetNextPrintSample();
    bool GetPrintSamplesRemain() const;
    void ClearPrintSeparate() { m_separateSamples.reset(); }
    // How many samples GetNextPrintSample has handed out.
    int GetSeparateCursor() const { return m_nSeparateCursor; }

    // The input files the provenance record of every PDF names (docs/pdf.md).
    void SetProvenanceInputs(const qr::print::ProvenanceInputs& inputs) { m_inputs = inputs; }
    const qr::print::ProvenanceInputs& GetProvenanceInputs() const { return m_inputs; }
    // PDF documents of the job are written as PDF/A-2b.
    void SetPdfA(bool pdfa) { m_bPdfA = pdfa; }
    bool GetPdfA() const { return m_bPdfA; }
    // How the job's PDF files are written (engine, workers).
    void SetPdfEncoding(const qr::gdi::PdfEncoding& encoding) { m_pdfEncoding = encoding; }
    const qr::gdi::PdfEncoding& GetPdfEncoding() const { return m_pdfEncoding; }

    void SetCalculateUsingTLOD(bool tlod) { m_bCalculateUsingTLOD = tlod; }
    bool GetCalculateUsingTLOD() const { return m_bCalculateUsingTLOD; }

private:
    CQuanDataManager* m_pDataManager = nullptr;
    CFormatInfo* m_pFormatInfo = nullptr;
    qr::print::ProvenanceInputs m_inputs;
    bool m_bPdfA = false;
    qr::gdi::PdfEncoding m_pdfEncoding;
    CString m_strGroups;
    CString m_strSamples;
    CString m_strCompounds;
    bool m_bShowDialog = false;
    bool m_bReportAll = false;
    bool m_bPrintSeparate = false;
    bool m_bUseRememberedSeparate = true;
    int m_nSeparateCursor = 0;
    // The samples of a separate-samples job, read once from the sample text
    // when its cursor starts (a pass per sample would otherwise read the
    // whole text again) and shared by copies of the request.
    std::shared_ptr<const std::vector<UINT>> m_separateSamples;
    bool m_bCalculateUsingTLOD = true;
};
