// The framework's wrappers of GDI objects: fonts, pens, brushes and
// rectangular regions. A wrapper owns its handle (deleted with the wrapper)
// unless it was only attached through FromHandle.
#pragma once

#include "platform/core/CObject.h"
#include "platform/gdi/GdiTypes.h"

class CDC;

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; } // NOLINT: the framework converts implicitly

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int size, void* buffer) const;

    // The wrapper that owns the handle, or a temporary wrapper that lives as
    // long as the object; null for a null handle.
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CFont : public CGdiObject {
public:
    // Fails (FALSE, GetLastError() = ERROR_FONT_NOT_FOUND) when no installed
    // face serves the request; see docs/graphics.md for the mapping.
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
    // pointSize in tenths of a point, converted with dc's LOGPIXELSY (the
    // screen when dc is null).
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const;
    static CFont* FromHandle(HFONT font);
    operator HFONT() const { return m_hObject; } // NOLINT
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, COLORREF color);
    int GetLogPen(LOGPEN* pen) const;
    static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);
    BOOL CreateSolidBrush(COLORREF color);
    int GetLogBrush(LOGBRUSH* brush) const;
    static CBrush* FromHandle(HBRUSH brush);
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    int GetRgnBox(RECT* rect) const;
    static CRgn* FromHandle(HRGN region);
};
