/*
 * Gives reports default behaviour and forwards their calls to the output set by SetContext. Fonts,
 * line heights and page breaks work with any CKROOutputBase, while page size, page count and
 * printing state need a CKROPrintBase and otherwise fall back to empty, 0 or false. SetContext has
 * to run before drawing, since text and font calls do nothing without a context.
 */
#include "host/report/CKROReportBase.h"

#include "host/report/CKROPrintBase.h"

namespace {
CKROPrintBase* printBase(CKROOutputBase* output) {
    // Gives null for a null output as well as for one that is not a page printer, so callers test
    // only the result.
    return dynamic_cast<CKROPrintBase*>(output);
}
} // namespace

void CKROReportBase::SwitchToPage(int page) {
    if (CKROPrintBase* engine = printBase(m_pOutput)) {
        engine->SwitchToPage(page);
    }
}

CSize CKROReportBase::GetPageSize() const {
    const CKROPrintBase* engine = printBase(m_pOutput);
    return engine ? engine->GetPageSize() : CSize();
}

int CKROReportBase::Header(int) {
    return 0;
}

int CKROReportBase::Footer(int y) {
    return y;
}

int CKROReportBase::Generate(CDC* dc, CPrintInfo* info, int y, CKROOutputBase* output) {
    SetContext(dc, info, output);
    // Header returns a height, not a position: y 100 with a header 40 high gives 140.
    return y + Header(y);
}

int CKROReportBase::GetPageCount(CDC* dc, CKROOutputBase* output) {
    // Works on the output passed in, not on m_pOutput, so it can be called before SetContext.
    CKROPrintBase* engine = printBase(output);
    return engine ? engine->GetPageCount(dc) : 0;
}

void CKROReportBase::SetContext(CDC* dc, CPrintInfo* info, CKROOutputBase* output) {
    m_pDC = dc;
    m_pInfo = info;
    m_pOutput = output;
}

int CKROReportBase::HeaderHeight() {
    return m_pOutput ? m_pOutput->HeaderHeight() : 0;
}

bool CKROReportBase::IsPrinting() const {
    const CKROPrintBase* engine = printBase(m_pOutput);
    return engine && engine->IsPrinting();
}

void CKROReportBase::TextOut(int x, int y, const CString& text) {
    if (m_pDC) {
        m_pDC->TextOut(x, y, text);
    }
}

void CKROReportBase::TextOut(int x, int y, const char* text, int length) {
    if (m_pDC) {
        m_pDC->TextOut(x, y, text, length);
    }
}

void CKROReportBase::NormalFont() {
    if (m_pOutput) {
        m_pOutput->NormalFont();
    }
}

void CKROReportBase::BoldFont() {
    if (m_pOutput) {
        m_pOutput->BoldFont();
    }
}

int CKROReportBase::NormalHeight() const {
    return m_pOutput ? m_pOutput->NormalHeight() : 0;
}

int CKROReportBase::BoldHeight() const {
    return m_pOutput ? m_pOutput->BoldHeight() : 0;
}

int CKROReportBase::TitleHeight() const {
    return m_pOutput ? m_pOutput->TitleHeight() : 0;
}

int CKROReportBase::NewPage(int y) {
    // Without an output there is no page to break, and the report carries on at the same y.
    return m_pOutput ? m_pOutput->NewPage(y) : y;
}

void CKROReportBase::MarkStart(CKROOutputBase::Start what, int id) {
    if (m_pOutput) {
        m_pOutput->MarkStart(what, id);
    }
}
