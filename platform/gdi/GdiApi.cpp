/*
 * Offers the GDI drawing calls as free functions on top of DeviceContext. A call first checks its
 * handle, then either forwards to a method of the context or reads and writes the State()
 * directly; raw text pointers and lengths become string views on the way. Failure is reported by a
 * return value that depends on the function, such as FALSE, 0, SP_ERROR, GDI_ERROR or
 * ERROR_REGION. Apart from the handle they are given, the functions keep no state of their own.
 */
#include "platform/gdi/GdiApi.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceErrors.h"
#include "platform/gdi/ScreenDevice.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using qr::gdi::DeviceContext;

namespace {

// Tests for null only and sets the last error. Callers put it first in their conditions, so that
// dc is not dereferenced when it fails.
bool valid(HDC dc) {
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

// A negative length means the text is zero-terminated. Null gives an empty view whatever the
// length. The view does not own the bytes, so the caller's buffer must outlive the call.
std::string_view textOf(const char* text, int length) {
    if (!text) {
        return {};
    }
    return length < 0 ? std::string_view(text)
                      : std::string_view(text, static_cast<size_t>(length));
}

} // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return valid(dc) ? dc->Select(object) : nullptr;
}

// The window argument is ignored: callers share the one screen device, including its state.
HDC GetDC(const void*) {
    return &qr::gdi::ScreenDevice::Instance();
}
// Frees nothing, matching GetDC, which creates nothing; it only reports whether a handle was
// given.
int ReleaseDC(const void*, HDC dc) {
    return dc ? 1 : 0;
}

BOOL DeleteDC(HDC dc) {
    if (!valid(dc)) {
        return FALSE;
    }
    // A context that is not deletable is left alone, and the call still reports success.
    if (dc->IsDeletable()) {
        delete dc;
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    return valid(dc) ? dc->GetCaps(index) : 0;
}

HDC ResetDC(HDC dc, const DEVMODE* devMode) {
    if (!valid(dc) || !devMode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // On success the same handle comes back, so the caller's copy remains the one to use.
    return dc->Reset(*devMode) ? dc : nullptr;
}

int StartDoc(HDC dc, const DOCINFO* info) {
    return valid(dc) ? dc->StartDocument(info) : SP_ERROR;
}
int StartPage(HDC dc) {
    return valid(dc) ? dc->StartPage() : SP_ERROR;
}
int EndPage(HDC dc) {
    return valid(dc) ? dc->EndPage() : SP_ERROR;
}
int EndDoc(HDC dc) {
    return valid(dc) ? dc->EndDocument() : SP_ERROR;
}
int AbortDoc(HDC dc) {
    return valid(dc) ? dc->AbortDocument() : SP_ERROR;
}

int SaveDC(HDC dc) {
    return valid(dc) ? dc->Save() : 0;
}
BOOL RestoreDC(HDC dc, int saved) {
    return valid(dc) && dc->Restore(saved);
}
int SetMapMode(HDC dc, int mode) {
    return valid(dc) ? dc->SetMapMode(mode) : 0;
}
int GetMapMode(HDC dc) {
    return valid(dc) ? dc->State().mapMode : 0;
}

// A zero extent is refused before anything is stored, so both the current extent and *previous
// stay as they were.
BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* previous) {
    if (!valid(dc) || cx == 0 || cy == 0) {
        return FALSE;
    }
    // The old value has to be read before the assignment below replaces it.
    if (previous) {
        *previous = dc->State().windowExt;
    }
    dc->State().windowExt = SIZE{cx, cy};
    return TRUE;
}

BOOL GetWindowExtEx(HDC dc, SIZE* size) {
    if (!valid(dc) || !size) {
        return FALSE;
    }
    *size = dc->State().windowExt;
    return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* previous) {
    if (!valid(dc) || cx == 0 || cy == 0) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->State().viewportExt;
    }
    dc->State().viewportExt = SIZE{cx, cy};
    return TRUE;
}

BOOL GetViewportExtEx(HDC dc, SIZE* size) {
    if (!valid(dc) || !size) {
        return FALSE;
    }
    *size = dc->State().viewportExt;
    return TRUE;
}

// Unlike the extents, an origin may be any value, including zero.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    if (!valid(dc)) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->State().windowOrg;
    }
    dc->State().windowOrg = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* point) {
    if (!valid(dc) || !point) {
        return FALSE;
    }
    *point = dc->State().windowOrg;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    if (!valid(dc)) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->State().viewportOrg;
    }
    dc->State().viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* point) {
    if (!valid(dc) || !point) {
        return FALSE;
    }
    *point = dc->State().viewportOrg;
    return TRUE;
}

// Converts the points in place, one after the other; a count of zero or less changes nothing and
// still succeeds.
BOOL DPtoLP(HDC dc, POINT* points, int count) {
    if (!valid(dc) || !points) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = dc->ToLogical(points[i]);
    }
    return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
    if (!valid(dc) || !points) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = dc->ToDevice(points[i]);
    }
    return TRUE;
}

// The flags are stored unchecked, and the previous ones are returned so that the caller can
// restore them.
UINT SetTextAlign(HDC dc, UINT align) {
    if (!valid(dc)) {
        return GDI_ERROR;
    }
    const UINT previous = dc->State().textAlign;
    dc->State().textAlign = align;
    return previous;
}

UINT GetTextAlign(HDC dc) {
    return valid(dc) ? dc->State().textAlign : GDI_ERROR;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!valid(dc)) {
        // Distinct from an RGB colour, whose top byte is zero, so a failure cannot be mistaken for
        // a previous colour.
        return 0xFFFFFFFF;
    }
    const COLORREF previous = dc->State().textColor;
    dc->State().textColor = color;
    return previous;
}

COLORREF GetTextColor(HDC dc) {
    return valid(dc) ? dc->State().textColor : 0xFFFFFFFF;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!valid(dc)) {
        return 0xFFFFFFFF;
    }
    const COLORREF previous = dc->State().bkColor;
    dc->State().bkColor = color;
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    return valid(dc) ? dc->State().bkColor : 0xFFFFFFFF;
}

int SetBkMode(HDC dc, int mode) {
    // Modes other than these two are rejected and the current one stays. The result 0 is neither
    // TRANSPARENT nor OPAQUE, so it clearly means failure.
    if (!valid(dc) || (mode != TRANSPARENT && mode != OPAQUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int previous = dc->State().bkMode;
    dc->State().bkMode = mode;
    return previous;
}

int GetBkMode(HDC dc) {
    return valid(dc) ? dc->State().bkMode : 0;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!valid(dc)) {
        return FALSE;
    }
    // Stored before the move, so the caller gets the old position whatever MoveTo returns.
    if (previous) {
        *previous = dc->State().position;
    }
    return dc->MoveTo(x, y);
}

BOOL GetCurrentPositionEx(HDC dc, POINT* point) {
    if (!valid(dc) || !point) {
        return FALSE;
    }
    *point = dc->State().position;
    return TRUE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return valid(dc) ? dc->IntersectClip(RECT{left, top, right, bottom}) : ERROR_REGION;
}

int SelectClipRgn(HDC dc, HRGN region) {
    if (!valid(dc)) {
        return ERROR_REGION;
    }
    // The handle is checked before its region is read. A null region is allowed and reaches
    // SelectClip as a null pointer.
    if (region && !qr::gdi::IsLiveObject(region)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR_REGION;
    }
    return dc->SelectClip(region ? &region->region : nullptr);
}

int GetClipBox(HDC dc, RECT* rect) {
    return valid(dc) && rect ? dc->ClipBox(rect) : ERROR_REGION;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
    return valid(dc) && dc->TextOut(x, y, textOf(text, length));
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                const int* dx) {
    // The cast turns a length of 0xFFFFFFFF into -1, which textOf reads as zero-terminated text.
    return valid(dc) &&
           dc->ExtTextOut(x, y, options, rect, textOf(text, static_cast<int>(length)), dx);
}

// The final true asks for drawing; GetTabbedTextExtent calls the same method with false to measure
// only, so both share one tab layout.
LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int length, int tabCount,
                   const int* tabStops, int tabOrigin) {
    return valid(dc) ? static_cast<LONG>(dc->TabbedTextOut(x, y, textOf(text, length), tabCount,
                                                           tabStops, tabOrigin, true))
                     : 0;
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
    return valid(dc) ? dc->DrawText(textOf(text, length), rect, format) : 0;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
    if (!valid(dc) || !size) {
        return FALSE;
    }
    *size = dc->TextExtent(textOf(text, length));
    return TRUE;
}

// Measures from position 0 with tab origin 0, so the result does not depend on where the text will
// be drawn.
DWORD GetTabbedTextExtent(HDC dc, const char* text, int length, int tabCount, const int* tabStops) {
    return valid(dc) ? dc->TabbedTextOut(0, 0, textOf(text, length), tabCount, tabStops, 0, false)
                     : 0;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    if (!valid(dc) || !metrics) {
        return FALSE;
    }
    *metrics = dc->Metrics();
    return TRUE;
}

// Gives the family of the face in use, which can differ from the name requested in the LOGFONT.
int GetTextFace(HDC dc, int size, char* face) {
    if (!valid(dc) || !dc->State().face) {
        return 0;
    }
    const std::string& name = dc->State().face->Family();
    if (!face || size <= 0) {
        // Without a buffer the result is the size needed, terminator included: 16 for "Liberation
        // Sans".
        return static_cast<int>(name.size()) + 1;
    }
    // One byte is reserved for the terminator. A size of 8 copies "Liberat" and returns 7, as the
    // terminator is not counted here.
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n);
}

BOOL LineTo(HDC dc, int x, int y) {
    return valid(dc) && dc->LineTo(x, y);
}
BOOL Polyline(HDC dc, const POINT* points, int count) {
    return valid(dc) && dc->Polyline(points, count);
}

// The points of the lines lie one after another in a single array: counts of 3 and 2 use points 0
// to 2, then 3 to 4.
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
    if (!valid(dc) || !points || !counts) {
        return FALSE;
    }
    for (DWORD i = 0; i < polylines; ++i) {
        // Stops at the first line that fails; those before it have already been passed on for
        // drawing.
        if (!dc->Polyline(points, static_cast<int>(counts[i]))) {
            return FALSE;
        }
        points += counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    return valid(dc) && dc->Polygon(points, count);
}
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return valid(dc) && dc->Rectangle(RECT{left, top, right, bottom});
}
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return valid(dc) && dc->Ellipse(RECT{left, top, right, bottom});
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    // The brush must be a live object before its kind may be read, so the order of these tests
    // matters.
    if (!valid(dc) || !rect || !qr::gdi::IsLiveObject(brush) ||
        brush->kind != qr::gdi::ObjectKind::Brush) {
        return 0;
    }
    return dc->FillRect(*rect, brush->brush) ? 1 : 0;
}

// Applies the same checks as FillRect and likewise turns the method's result into 1 or 0.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!valid(dc) || !rect || !qr::gdi::IsLiveObject(brush) ||
        brush->kind != qr::gdi::ObjectKind::Brush) {
        return 0;
    }
    return dc->FrameRect(*rect, brush->brush) ? 1 : 0;
}
