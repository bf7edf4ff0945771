/*
 * Builds the report fonts for one device and switches between them. CreateFonts turns each point
 * size into a GDI font and measures its line height; selectFont then puts a font into the context
 * and remembers the one it displaced, which Restore selects again.
 */
#include "host/report/CKROOutputBase.h"

namespace {

struct FontSpec {
    short (CKROFontOptions::*size)() const;
    bool bold;
    bool fixed;
};

// Body and heading fonts are proportional; the fixed pair prints records
// that were laid out in columns of characters.
constexpr FontSpec kFontSpecs[] = {
    {&CKROFontOptions::GetSizeTitle, true, false},       // Title
    {&CKROFontOptions::GetSizeSubtitle, true, false},    // Bold
    {&CKROFontOptions::GetSizeText, false, false},       // Normal
    {&CKROFontOptions::GetSizeSequence, false, false},   // Sequence
    {&CKROFontOptions::GetSizeTable, false, true},       // Fixed
    {&CKROFontOptions::GetSizeTable, true, true},        // BoldFixed
    {&CKROFontOptions::GetSizeAnnotation, false, false}, // Annotation
    {&CKROFontOptions::GetSizeAxis, false, false},       // Axis
};

} // namespace

int CKROOutputBase::HeaderHeight() {
    return 0;
}

void CKROOutputBase::MarkStart(Start, int) {
}

int CKROOutputBase::NewPage(int y) {
    return y;
}

bool CKROOutputBase::CreateFonts(CDC* dc, const CKROFontOptions& options) {
    const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    CFont* previous = dc->GetCurrentFont();
    for (int i = 0; i < FontCount; ++i) {
        // FontIndex values index kFontSpecs directly, so its rows must keep the enum's order.
        const FontSpec& spec = kFontSpecs[i];
        LOGFONT lf{};
        // A negative height asks GDI for character height without internal leading: 9 pt at 600
        // dpi gives -75.
        lf.lfHeight = -MulDiv((options.*spec.size)(), dpi, 72);
        lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfPitchAndFamily = spec.fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        CFont& font = m_fonts[static_cast<size_t>(i)];
        font.DeleteObject();
        if (!font.CreateFontIndirect(&lf)) {
            return false;
        }
        // GetTextMetrics measures the selected font, so each new font has to be selected first.
        dc->SelectObject(&font);
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        m_heights[static_cast<size_t>(i)] = tm.tmHeight + tm.tmExternalLeading;
    }
    m_heights[BoldFixed] = m_heights[Fixed];
    if (previous) {
        dc->SelectObject(previous);
    }
    // Forgets any font saved earlier, so the next selectFont saves what is current then.
    m_bFontSaved = false;
    return true;
}

void CKROOutputBase::selectFont(FontIndex index) {
    if (!m_pDC) {
        return;
    }
    CFont* previous = m_pDC->SelectObject(&m_fonts[static_cast<size_t>(index)]);
    // Only the first switch saves a font; later ones would save one of the engine's own.
    if (!m_bFontSaved) {
        m_pSavedFont = previous;
        m_bFontSaved = true;
    }
}

void CKROOutputBase::Restore() {
    if (m_pDC && m_bFontSaved && m_pSavedFont) {
        m_pDC->SelectObject(m_pSavedFont);
    }
    m_bFontSaved = false;
}
