// What every report of a print job draws with: the device context and print
// information of the job, the engine's eight fonts with their line heights,
// and the page being laid out.
#pragma once

#include "host/report/CKROFontOptions.h"
#include "platform/gdi/CDC.h"

#include <array>

class CPrintInfo;

class CKROOutputBase : public CObject {
public:
    CKROOutputBase() = default;
    CKROOutputBase(const CKROOutputBase&) = delete;
    CKROOutputBase& operator=(const CKROOutputBase&) = delete;
    ~CKROOutputBase() override = default;

    CDC* GetDC() const { return m_pDC; }
    CPrintInfo* GetPrintInfo() const { return m_pInfo; }

    // Select one of the eight fonts into the device context.
    void TitleFont() { selectFont(Title); }
    void BoldFont() { selectFont(Bold); }
    void NormalFont() { selectFont(Normal); }
    void SequenceFont() { selectFont(Sequence); }
    void FixedFont() { selectFont(Fixed); }
    void BoldFixedFont() { selectFont(BoldFixed); }
    void AnnotationFont() { selectFont(Annotation); }
    void AxisFont() { selectFont(Axis); }

    // Line heights in device units: the font's cell height plus its leading.
    int TitleHeight() const { return m_heights[Title]; }
    int BoldHeight() const { return m_heights[Bold]; }
    int NormalHeight() const { return m_heights[Normal]; }
    int SequenceHeight() const { return m_heights[Sequence]; }
    int FixedHeight() const { return m_heights[Fixed]; }
    int AnnotationHeight() const { return m_heights[Annotation]; }
    int AxisHeight() const { return m_heights[Axis]; }

    // Selects the font that was current before the first font call.
    void Restore();

    // Space the engine itself keeps at the top of a page (it draws no header
    // of its own, so none).
    virtual int HeaderHeight();
    // Closes the page at y and opens the next one; returns where drawing
    // continues. Without a layout pass there are no pages and y comes back.
    virtual int NewPage(int y);

    // What a report marks where it starts one of its items on the page being
    // laid out: the report driver makes them the document's bookmarks. The
    // engine keeps none.
    enum class Start { Group, Compound, Sample };
    virtual void MarkStart(Start what, int id);

    // 1-based page being laid out; after the layout, the number of pages.
    int GetCurrentPage() const { return m_nCurrentPage; }

    // Creates the eight fonts for the resolution of dc's attribute device.
    // False (with the device's error) when a font is not installed.
    bool CreateFonts(CDC* dc, const CKROFontOptions& options);

protected:
    enum FontIndex { Title, Bold, Normal, Sequence, Fixed, BoldFixed, Annotation, Axis, FontCount };

    void selectFont(FontIndex index);

    CDC* m_pDC = nullptr;
    CPrintInfo* m_pInfo = nullptr;
    int m_nCurrentPage = 0;

private:
    std::array<CFont, FontCount> m_fonts;
    std::array<int, FontCount> m_heights{};
    CFont* m_pSavedFont = nullptr;
    bool m_bFontSaved = false;
};
