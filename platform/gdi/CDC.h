// CDC: the framework's device context. It has an output device (m_hDC), where
// drawing goes, and an attribute device (m_hAttribDC), which answers every
// question (text extents, metrics, device capabilities, current state).
// State changes go to both, as the framework does, so a CDC whose output is a
// recording device and whose attribute device is a printer lays out at the
// printer's resolution and records what it draws.
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiObjects.h"

class CDC : public CObject {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Deletes the device when this object created it (CreateDC); an attached
    // device is only detached.
    ~CDC() override;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; } // NOLINT: the framework converts implicitly
    BOOL IsPrinting() const { return m_bPrinting; }

    // Output and attribute device both become dc.
    BOOL Attach(HDC dc);
    HDC Detach();
    virtual void SetOutputDC(HDC dc);
    virtual void SetAttribDC(HDC dc);
    virtual void ReleaseOutputDC();
    virtual void ReleaseAttribDC();
    // A printer device context ("DISPLAY" gives the screen); the spooler
    // resolves device names (platform/spool/Spooler.h).
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
    BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
    BOOL DeleteDC();
    // A wrapper for a handle: the CDC attached to it, or a temporary one that
    // lives until the device is deleted.
    static CDC* FromHandle(HDC dc);

    // Device and document.
    int GetDeviceCaps(int index) const;
    BOOL ResetDC(const DEVMODE* devMode);
    int StartDoc(const DOCINFO* info);
    int StartDoc(LPCSTR docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // Objects.
    CGdiObject* SelectStockObject(int index);
    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CGdiObject* SelectObject(CGdiObject* object);
    int SelectObject(CRgn* region);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CFont* GetCurrentFont() const;
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;

    // State.
    virtual int SaveDC();
    virtual BOOL RestoreDC(int saved);
    int SetMapMode(int mode);
    int GetMapMode() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;

    // Coordinates (on the attribute device).
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void DPtoLP(SIZE* size) const;
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void LPtoDP(SIZE* size) const;
    void HIMETRICtoDP(SIZE* size) const;
    void DPtoHIMETRIC(SIZE* size) const;
    void HIMETRICtoLP(SIZE* size) const;
    void LPtoHIMETRIC(SIZE* size) const;

    // Clipping.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int SelectClipRgn(CRgn* region);
    int GetClipBox(RECT* rect) const;

    // Text.
    BOOL TextOut(int x, int y, const char* text, int length);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                    const int* dx);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text,
                    const int* dx);
    CSize TabbedTextOut(int x, int y, const char* text, int length, int tabCount,
                        const int* tabStops, int tabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& text, int tabCount, const int* tabStops,
                        int tabOrigin);
    int DrawText(const char* text, int length, RECT* rect, UINT format);
    int DrawText(const CString& text, RECT* rect, UINT format);
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(const CString& text) const;
    CSize GetTabbedTextExtent(const char* text, int length, int tabCount,
                              const int* tabStops) const;
    CSize GetTabbedTextExtent(const CString& text, int tabCount, const int* tabStops) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    BOOL GetOutputTextMetrics(TEXTMETRIC* metrics) const;
    int GetTextFace(int size, char* face) const;

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect);
    void FillRect(const RECT* rect, CBrush* brush);
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(const RECT* rect, CBrush* brush);

private:
    bool m_bOwnsDevice = false;
};
