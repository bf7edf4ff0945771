// One report of a print job (a section, the page header). It draws through
// the output base that the engine hands it with SetContext.
#pragma once

#include "host/report/CKROOutputBase.h"

class CDocument;

class CKROReportBase : public CObject {
public:
    explicit CKROReportBase(CDocument* document) : m_pDocument(document) {}
    CKROReportBase(const CKROReportBase&) = delete;
    CKROReportBase& operator=(const CKROReportBase&) = delete;

    virtual void SwitchToPage(int page);
    virtual CSize GetPageSize() const;
    ~CKROReportBase() override = default;
    // Height of this report's header printed at y (none: 0).
    virtual int Header(int y);
    // Draws this report's footer at y; returns y.
    virtual int Footer(int y);
    // Lays the report out from y: its header, then its body; returns the y
    // below what it printed.
    virtual int Generate(CDC* dc, CPrintInfo* info, int y, CKROOutputBase* output);
    virtual int GetPageCount(CDC* dc, CKROOutputBase* output);
    virtual void SetContext(CDC* dc, CPrintInfo* info, CKROOutputBase* output);
    virtual int HeaderHeight();
    virtual bool IsPrinting() const;

    CDocument* GetDocument() const { return m_pDocument; }

protected:
    void TextOut(int x, int y, const CString& text);
    void TextOut(int x, int y, const char* text, int length);
    void NormalFont();
    void BoldFont();
    int NormalHeight() const;
    int BoldHeight() const;
    int TitleHeight() const;
    int NewPage(int y);
    // Marks the start of a group or item on the current page (see
    // CKROOutputBase::MarkStart); it draws nothing.
    void MarkStart(CKROOutputBase::Start what, int id);

    CDocument* m_pDocument;
    CDC* m_pDC = nullptr;
    CPrintInfo* m_pInfo = nullptr;
    CKROOutputBase* m_pOutput = nullptr;
};
