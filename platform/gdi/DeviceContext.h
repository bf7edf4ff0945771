// The device behind an HDC. The base keeps the drawing state (objects,
// colours, alignment, mapping, clip, position, saved states) and turns every
// GDI call into a few device primitives in device units; each device
// (cairo surfaces, the recording device, the screen) implements only those.
#pragma once

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiObjectData.h"
#include "platform/gdi/PrinterTypes.h"
#include "platform/pdf/DocumentInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace qr::gdi {

struct DeviceCaps {
    int dpiX = 96;
    int dpiY = 96;
    int physicalWidth = 0; // device units
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int horzRes = 0;
    int vertRes = 0;
    int technology = DT_RASPRINTER;
    int bitsPixel = 24;
};

struct DcState {
    int mapMode = MM_TEXT;
    POINT windowOrg;
    POINT viewportOrg;
    SIZE windowExt;
    SIZE viewportExt;
    UINT textAlign = 0;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    HGDIOBJ fontHandle = nullptr;
    LOGFONT font;
    const FontFace* face = nullptr;
    HGDIOBJ penHandle = nullptr;
    LOGPEN pen;
    HGDIOBJ brushHandle = nullptr;
    Brush brush;
    bool hasClip = false;
    RECT clip; // device units
    POINT position;
};

class DeviceContext {
public:
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    virtual ~DeviceContext();

    // --- what the device is
    virtual DeviceCaps Caps() const = 0;
    virtual bool IsDeletable() const { return true; }
    virtual bool IsRecording() const { return false; }
    virtual bool IsPrinterJob() const { return false; }
    int GetCaps(int index) const;

    // --- document control; devices that print override these
    virtual int StartDocument(const DOCINFO* info);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDocument();
    virtual int AbortDocument();
    // New paper, orientation, resolution or copies for the next page.
    virtual bool ResetDevice(const DEVMODE& devMode);
    bool Reset(const DEVMODE& devMode);

    // --- what a document says about itself: PDF printers keep it in the
    // file (docs/pdf.md), every other device ignores it.
    // The document information and provenance of the document being printed.
    virtual void SetDocumentInfo(const qr::pdf::DocumentInfo& info);
    // A bookmark of the current page at level (0 the top), under the last
    // bookmark of the level above it.
    virtual void MarkOutline(int level, const std::string& title);
    // The label viewers show for the current page.
    virtual void LabelPage(const std::string& label);
    // How the next document's PDF is written; given before it starts.
    virtual void SetPdfEncoding(const PdfEncoding& encoding);

    // --- state
    HGDIOBJ Select(HGDIOBJ object);
    HGDIOBJ Selected(ObjectKind kind) const;
    int Save();
    bool Restore(int saved);
    DcState& State() { return m_state; }
    const DcState& State() const { return m_state; }
    void CopyStateFrom(const DeviceContext& other);
    int SetMapMode(int mode);
    // Extents and origins reset to the page (MM_TEXT: the window extent is
    // the page size in device units).
    void ResetMapping();

    // --- coordinates
    POINT ToDevice(POINT logical) const;
    POINT ToLogical(POINT device) const;
    int ToDeviceX(int length) const; // lengths, sign kept
    int ToDeviceY(int length) const;
    int ToLogicalX(int length) const;
    int ToLogicalY(int length) const;
    RECT ToDeviceRect(const RECT& logical) const; // normalised

    // --- clipping
    int IntersectClip(const RECT& logical);
    int SelectClip(const RECT* device);
    int ClipBox(RECT* logical) const;

    // --- text
    const SizedFont& CurrentFont() const;
    bool TextOut(int x, int y, std::string_view text);
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text,
                    const int* dx);
    DWORD TabbedTextOut(int x, int y, std::string_view text, int tabCount, const int* tabStops,
                        int tabOrigin, bool draw);
    int DrawText(std::string_view text, RECT* rect, UINT format);
    SIZE TextExtent(std::string_view text) const;
    // The current font's SizedFont::PrefixWidths (device units); all 0
    // without a font, as TextExtent then measures.
    void TextPrefixWidths(std::string_view text, std::vector<int>& widths) const;
    TEXTMETRIC Metrics() const;

    // --- lines and shapes (logical units)
    bool MoveTo(int x, int y);
    bool LineTo(int x, int y);
    bool Polyline(const POINT* points, int count);
    bool Polygon(const POINT* points, int count);
    bool Rectangle(const RECT& rect);
    bool Ellipse(const RECT& rect);
    bool FillRect(const RECT& rect, const Brush& brush);
    bool FrameRect(const RECT& rect, const Brush& brush);

    // --- device primitives in device units, clipped to the current clip
    void PaintPolyline(const POINT* points, size_t count, const Pen& pen);
    void PaintPolygon(const POINT* points, size_t count, const Pen& pen, const Brush& brush);
    void PaintEllipse(const RECT& box, const Pen& pen, const Brush& brush);
    void PaintRect(const RECT& rect, COLORREF color);
    void PaintText(const SizedFont& font, int x, int baseline, std::string_view text,
                   COLORREF color);

protected:
    // Sets default objects and the page mapping; derived constructors call it.
    void InitState();
    // The device lost its clip (a new page surface): apply it again.
    void InvalidateClip() { m_clipApplied = false; }

    virtual void DrawPolyline(const POINT* points, size_t count, const Pen& pen) = 0;
    virtual void DrawPolygon(const POINT* points, size_t count, const Pen& pen,
                             const Brush& brush) = 0;
    virtual void DrawEllipse(const RECT& box, const Pen& pen, const Brush& brush) = 0;
    virtual void FillDeviceRect(const RECT& rect, COLORREF color) = 0;
    virtual void DrawGlyphs(const SizedFont& font, int x, int baseline, std::string_view text,
                            COLORREF color) = 0;
    virtual void ApplyClip(const RECT* clip) = 0;

private:
    struct Scale {
        double x;
        double y;
    };
    Scale scale() const;
    bool hasFont() const;
    Pen devicePen() const;
    void syncClip();
    void paintRun(const SizedFont& font, int x, int baseline, int width, std::string_view text);
    int baselineFor(const SizedFont& font, int deviceY) const;

    DcState m_state;
    std::vector<DcState> m_saved;
    bool m_clipApplied = false;
    mutable const SizedFont* m_sizedFont = nullptr;
};

// The device of a handle; null for a null handle.
inline DeviceContext* Device(HDC dc) {
    return dc;
}

} // namespace qr::gdi
