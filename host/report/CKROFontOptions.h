// Point sizes of the report engine's fonts.
#pragma once

#include "platform/core/CObject.h"

// Holds one point size per text role. CKROOutputBase::CreateFonts reads the sizes through pointers
// to the getters and scales them to the device, so a later setter call changes nothing until the
// fonts are created again.
class CKROFontOptions : public CObject {
public:
    CKROFontOptions() = default;

    short GetSizeAnnotation() const { return m_nSizeAnnotation; }
    short GetSizeAxis() const { return m_nSizeAxis; }
    short GetSizeSequence() const { return m_nSizeSequence; }
    short GetSizeSubtitle() const { return m_nSizeSubtitle; }
    short GetSizeTable() const { return m_nSizeTable; }
    short GetSizeText() const { return m_nSizeText; }
    short GetSizeTitle() const { return m_nSizeTitle; }

    void SetSizeAnnotation(short points) { m_nSizeAnnotation = points; }
    void SetSizeAxis(short points) { m_nSizeAxis = points; }
    void SetSizeSequence(short points) { m_nSizeSequence = points; }
    void SetSizeSubtitle(short points) { m_nSizeSubtitle = points; }
    void SetSizeTable(short points) { m_nSizeTable = points; }
    void SetSizeText(short points) { m_nSizeText = points; }
    void SetSizeTitle(short points) { m_nSizeTitle = points; }

private:
    // Defaults chosen for a readable A4/Letter report: 9 pt body text.
    short m_nSizeAnnotation = 7;
    short m_nSizeAxis = 7;
    short m_nSizeSequence = 8;
    // Sizes the Bold font: 10 pt at 600 dpi becomes 83 device units.
    short m_nSizeSubtitle = 10;
    // Both Fixed and BoldFixed take this size, so they change together.
    short m_nSizeTable = 8;
    short m_nSizeText = 9;
    short m_nSizeTitle = 12;
};
