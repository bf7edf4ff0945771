// The drawing interface's free functions on device-context handles, as the
// framework's C layer has them. CDC calls these on its output or attribute
// device. Functions that fail set GetLastError(); device errors also leave a
// readable sentence in qr::gdi::LastDeviceErrorMessage().
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PrinterTypes.h"

#include <string>

// Objects.
HFONT CreateFontIndirect(const LOGFONT* font); // null + ERROR_FONT_NOT_FOUND when missing
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HGDIOBJ GetStockObject(int object);
BOOL DeleteObject(HGDIOBJ object); // stock objects are never deleted
int GetObject(HGDIOBJ object, int size, void* buffer);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // the previous object of that kind

// Device contexts. "DISPLAY" gives the screen; printers come from the spooler.
HDC GetDC(const void* window); // the screen (96 dpi, measurement only)
int ReleaseDC(const void* window, HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
HDC ResetDC(HDC dc, const DEVMODE* devMode);

// Document control (printer job devices).
int StartDoc(HDC dc, const DOCINFO* info); // job id > 0, or SP_ERROR
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

// State.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* previous);
BOOL GetWindowExtEx(HDC dc, SIZE* size);
BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* previous);
BOOL GetViewportExtEx(HDC dc, SIZE* size);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* point);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* point);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* point);

// Clipping (rectangles, in logical units at the time of the call).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region); // null region removes the clip
int GetClipBox(HDC dc, RECT* rect);

// Text.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                const int* dx);
LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int length, int tabCount,
                   const int* tabStops, int tabOrigin);
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
DWORD GetTabbedTextExtent(HDC dc, const char* text, int length, int tabCount, const int* tabStops);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetTextFace(HDC dc, int size, char* face);

// Lines and shapes.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

namespace qr::gdi {
// The sentence describing the last failure of a device or font call on this
// thread (names the file and the reason); "" after a success.
const std::string& LastDeviceErrorMessage();
} // namespace qr::gdi
