/*
 * Implements the framework's device context object over the global GDI functions. A CDC holds two
 * handles: m_hDC receives the output, m_hAttribDC answers questions about mapping, text size and
 * capabilities. Attach makes them equal; SetOutputDC and SetAttribDC can part them. State setters
 * change both devices to keep them in step, while drawing goes to the output. Two process-wide
 * maps lead from a handle back to its object, one for attached objects and one for the wrappers
 * FromHandle makes. The maps have no lock here, so threads must not use them at the same time.
 */
#include "platform/gdi/CDC.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceErrors.h"

#include <memory>
#include <strings.h>
#include <unordered_map>

namespace {

// Objects that hold their handle through Attach; the pointers are not owned. As the map outlives
// static objects, the destructor of a static CDC can still look itself up at exit.
std::unordered_map<HDC, CDC*>& permanentDCs() {
    static auto* map = new std::unordered_map<HDC, CDC*>; // lives to the end of the process
    return *map;
}

std::unordered_map<HDC, std::unique_ptr<CDC>>& temporaryDCs() {
    static auto* map = new std::unordered_map<HDC, std::unique_ptr<CDC>>;
    return *map;
}

// The cast is unchecked: the object behind the handle must be of the kind T stands for.
template <typename T>
T* wrap(HGDIOBJ object) {
    return static_cast<T*>(CGdiObject::FromHandle(object));
}

// The width sits in the low word and the height in the high word: 0x00140064 gives 100 by 20.
// Going through short keeps the sign, so a part above 32767 comes out negative.
CSize sizeOf(DWORD extent) {
    return CSize(static_cast<short>(LOWORD(extent)), static_cast<short>(HIWORD(extent)));
}

} // namespace

// An owned device is closed; one that was merely attached stays open for its owner.
CDC::~CDC() {
    if (m_bOwnsDevice) {
        DeleteDC();
    } else {
        Detach();
    }
}

// Does not take ownership; CreateDC sets m_bOwnsDevice itself afterwards. Call Detach first on an
// object that already holds a handle, as its earlier map entry is not removed here.
BOOL CDC::Attach(HDC dc) {
    if (!dc) {
        return FALSE;
    }
    m_hDC = m_hAttribDC = dc;
    permanentDCs()[dc] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    if (dc) {
        // Another CDC may have attached the same handle later and replaced the entry, which must
        // then stay.
        if (auto it = permanentDCs().find(dc); it != permanentDCs().end() && it->second == this) {
            permanentDCs().erase(it);
        }
    }
    // Ownership ends here too: whoever receives the handle must see to closing the device.
    m_hDC = m_hAttribDC = nullptr;
    m_bOwnsDevice = false;
    return dc;
}

// Changes one handle and leaves the maps and the ownership flag alone, as do the three methods
// that follow.
void CDC::SetOutputDC(HDC dc) {
    m_hDC = dc;
}
void CDC::SetAttribDC(HDC dc) {
    m_hAttribDC = dc;
}
void CDC::ReleaseOutputDC() {
    m_hDC = nullptr;
}
void CDC::ReleaseAttribDC() {
    m_hAttribDC = nullptr;
}

// The driver name DISPLAY, in upper or lower case, selects the screen. Other names, and a null
// driver, go to the printer factory; when none is installed the call fails with an error text.
BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode) {
    HDC dc = nullptr;
    if (driver && strcasecmp(driver, "DISPLAY") == 0) {
        dc = ::GetDC(nullptr);
    } else if (auto factory = qr::gdi::CurrentPrinterDeviceFactory()) {
        dc = factory(driver, device, output, devMode);
    } else {
        qr::gdi::SetDeviceError(ERROR_INVALID_PRINTER_NAME,
                                std::string("no printer named \"") + (device ? device : "") +
                                    "\": the print spooler was not started");
    }
    if (!dc) {
        return FALSE;
    }
    Attach(dc);
    // Makes the destructor close the device that was created here.
    m_bOwnsDevice = true;
    return TRUE;
}

// An information context is a full device here, so it is owned and closed in the same way.
BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode) {
    return CreateDC(driver, device, output, devMode);
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) {
        return FALSE;
    }
    // Both values are copied to locals first: Detach clears the members, and when this object is
    // itself a temporary wrapper, the erase below destroys it. Nothing after the erase may touch a
    // member. A device that is not owned is let go without being closed.
    const bool owns = m_bOwnsDevice;
    HDC dc = Detach();
    temporaryDCs().erase(dc);
    return owns ? ::DeleteDC(dc) : TRUE;
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc) {
        return nullptr;
    }
    if (auto it = permanentDCs().find(dc); it != permanentDCs().end()) {
        return it->second;
    }
    // For a new handle operator[] adds an empty entry, filled below; later calls find the same
    // wrapper until DeleteDC drops it.
    auto& temporary = temporaryDCs()[dc];
    if (!temporary) {
        temporary = std::make_unique<CDC>();
        // Set directly and not through Attach, which would list the wrapper as a permanent object.
        temporary->m_hDC = temporary->m_hAttribDC = dc;
    }
    return temporary.get();
}

int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hAttribDC, index);
}

// A separate output device that is a printer job is reset first; if that fails, the attribute
// device is left as it was.
BOOL CDC::ResetDC(const DEVMODE* devMode) {
    if (!m_hAttribDC || !devMode) {
        return FALSE;
    }
    if (m_hDC && m_hDC != m_hAttribDC && m_hDC->IsPrinterJob() && !::ResetDC(m_hDC, devMode)) {
        return FALSE;
    }
    return ::ResetDC(m_hAttribDC, devMode) != nullptr;
}

int CDC::StartDoc(const DOCINFO* info) {
    return ::StartDoc(m_hDC, info);
}
int CDC::StartDoc(LPCSTR docName) {
    DOCINFO info{static_cast<int>(sizeof(DOCINFO)), docName, nullptr, nullptr, 0};
    return ::StartDoc(m_hDC, &info);
}
int CDC::StartPage() {
    return ::StartPage(m_hDC);
}
int CDC::EndPage() {
    return ::EndPage(m_hDC);
}
int CDC::EndDoc() {
    return ::EndDoc(m_hDC);
}
int CDC::AbortDoc() {
    return ::AbortDoc(m_hDC);
}

// Selects into the output first and the attribute device last, so the latter's previous object is
// returned when both exist. If the two handles are equal the object is selected once; a second
// call would report the object just selected as the previous one.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    HGDIOBJ previous = nullptr;
    if (m_hDC && m_hDC != m_hAttribDC) {
        previous = ::SelectObject(m_hDC, object);
    }
    if (m_hAttribDC) {
        previous = ::SelectObject(m_hAttribDC, object);
    }
    return previous;
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}
CFont* CDC::SelectObject(CFont* font) {
    return wrap<CFont>(SelectObject(font ? font->m_hObject : nullptr));
}
CPen* CDC::SelectObject(CPen* pen) {
    return wrap<CPen>(SelectObject(pen ? pen->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return wrap<CBrush>(SelectObject(brush ? brush->m_hObject : nullptr));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return CGdiObject::FromHandle(SelectObject(object ? object->m_hObject : nullptr));
}
// A region becomes the clip region, so the result is a region type code and not a previous object.
int CDC::SelectObject(CRgn* region) {
    return SelectClipRgn(region);
}

// This and the next two getters ask the output device, not the attribute device, and return null
// without one.
CFont* CDC::GetCurrentFont() const {
    return m_hDC ? wrap<CFont>(m_hDC->Selected(qr::gdi::ObjectKind::Font)) : nullptr;
}
CPen* CDC::GetCurrentPen() const {
    return m_hDC ? wrap<CPen>(m_hDC->Selected(qr::gdi::ObjectKind::Pen)) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
    return m_hDC ? wrap<CBrush>(m_hDC->Selected(qr::gdi::ObjectKind::Brush)) : nullptr;
}

// With one device the result is that device's save number. With two, the numbers can differ, say 3
// on one and 1 on the other, so -1 is returned for RestoreDC to hand to both. 0 means that neither
// was saved.
int CDC::SaveDC() {
    int saved = 0;
    if (m_hAttribDC) {
        saved = ::SaveDC(m_hAttribDC);
    }
    // Two devices saved separately: only "the last saved state" names both.
    if (m_hDC && m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) {
        saved = -1;
    }
    return saved;
}

BOOL CDC::RestoreDC(int saved) {
    BOOL ok = TRUE;
    if (m_hDC && m_hDC != m_hAttribDC) {
        ok = ::RestoreDC(m_hDC, saved);
    }
    if (m_hAttribDC) {
        // The call stands before "&& ok", so a failure on the output does not keep the attribute
        // device from being restored.
        ok = ::RestoreDC(m_hAttribDC, saved) && ok;
    }
    return ok;
}

// State setters change both devices and answer with the attribute device's
// previous value, as the framework does.
#define QR_BOTH(call)                                                                              \
    if (m_hDC && m_hDC != m_hAttribDC) {                                                           \
        call(m_hDC);                                                                               \
    }

// QR_BOTH skips the output when both handles are the same device. Without that test the mode would
// be set twice, and the second call would return the new mode as the previous one. The other
// setters rely on this too.
int CDC::SetMapMode(int mode) {
    QR_BOTH([&](HDC dc) { ::SetMapMode(dc, mode); });
    return m_hAttribDC ? ::SetMapMode(m_hAttribDC, mode) : 0;
}
int CDC::GetMapMode() const {
    return ::GetMapMode(m_hAttribDC);
}

// The result stays 0 by 0 without an attribute device, even if the output's extent was changed.
CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE previous{};
    QR_BOTH([&](HDC dc) { ::SetWindowExtEx(dc, cx, cy, nullptr); });
    if (m_hAttribDC) {
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &previous);
    }
    return previous;
}
CSize CDC::GetWindowExt() const {
    SIZE size{};
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}
CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE previous{};
    QR_BOTH([&](HDC dc) { ::SetViewportExtEx(dc, cx, cy, nullptr); });
    if (m_hAttribDC) {
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &previous);
    }
    return previous;
}
CSize CDC::GetViewportExt() const {
    SIZE size{};
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT previous{};
    QR_BOTH([&](HDC dc) { ::SetWindowOrgEx(dc, x, y, nullptr); });
    if (m_hAttribDC) {
        ::SetWindowOrgEx(m_hAttribDC, x, y, &previous);
    }
    return previous;
}
CPoint CDC::GetWindowOrg() const {
    POINT point{};
    ::GetWindowOrgEx(m_hAttribDC, &point);
    return point;
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT previous{};
    QR_BOTH([&](HDC dc) { ::SetViewportOrgEx(dc, x, y, nullptr); });
    if (m_hAttribDC) {
        ::SetViewportOrgEx(m_hAttribDC, x, y, &previous);
    }
    return previous;
}
CPoint CDC::GetViewportOrg() const {
    POINT point{};
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return point;
}

// GDI_ERROR marks the missing attribute device, because 0 is a valid alignment (left and top).
UINT CDC::SetTextAlign(UINT align) {
    QR_BOTH([&](HDC dc) { ::SetTextAlign(dc, align); });
    return m_hAttribDC ? ::SetTextAlign(m_hAttribDC, align) : GDI_ERROR;
}
UINT CDC::GetTextAlign() const {
    return ::GetTextAlign(m_hAttribDC);
}
// The 0 returned without an attribute device is also the value of black, so the result alone does
// not show a failure.
COLORREF CDC::SetTextColor(COLORREF color) {
    QR_BOTH([&](HDC dc) { ::SetTextColor(dc, color); });
    return m_hAttribDC ? ::SetTextColor(m_hAttribDC, color) : 0;
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hAttribDC);
}
COLORREF CDC::SetBkColor(COLORREF color) {
    QR_BOTH([&](HDC dc) { ::SetBkColor(dc, color); });
    return m_hAttribDC ? ::SetBkColor(m_hAttribDC, color) : 0;
}
COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hAttribDC);
}
int CDC::SetBkMode(int mode) {
    QR_BOTH([&](HDC dc) { ::SetBkMode(dc, mode); });
    return m_hAttribDC ? ::SetBkMode(m_hAttribDC, mode) : 0;
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hAttribDC);
}

void CDC::DPtoLP(POINT* points, int count) const {
    ::DPtoLP(m_hAttribDC, points, count);
}
// Treats the rectangle as two points, (left, top) and (right, bottom), which works because RECT is
// laid out as four coordinates in that order. In a mapping mode whose y axis points up, top and
// bottom change order, so normalize the result before testing points against it.
void CDC::DPtoLP(RECT* rect) const {
    ::DPtoLP(m_hAttribDC, reinterpret_cast<POINT*>(rect), 2);
}
void CDC::DPtoLP(SIZE* size) const {
    if (m_hAttribDC && size) {
        *size = SIZE{m_hAttribDC->ToLogicalX(size->cx), m_hAttribDC->ToLogicalY(size->cy)};
    }
}
void CDC::LPtoDP(POINT* points, int count) const {
    ::LPtoDP(m_hAttribDC, points, count);
}
void CDC::LPtoDP(RECT* rect) const {
    ::LPtoDP(m_hAttribDC, reinterpret_cast<POINT*>(rect), 2);
}
void CDC::LPtoDP(SIZE* size) const {
    if (m_hAttribDC && size) {
        *size = SIZE{m_hAttribDC->ToDeviceX(size->cx), m_hAttribDC->ToDeviceY(size->cy)};
    }
}
// HIMETRIC units are hundredths of a millimetre, 2540 to the inch. At 600 dots per inch, 1270
// units become 1270 * 600 / 2540 = 300 pixels. The two axes may differ in resolution.
void CDC::HIMETRICtoDP(SIZE* size) const {
    if (size) {
        size->cx = MulDiv(size->cx, GetDeviceCaps(LOGPIXELSX), 2540);
        size->cy = MulDiv(size->cy, GetDeviceCaps(LOGPIXELSY), 2540);
    }
}
// The inverse of HIMETRICtoDP: 300 pixels at 600 dots per inch give 1270 units.
void CDC::DPtoHIMETRIC(SIZE* size) const {
    if (size) {
        size->cx = MulDiv(size->cx, 2540, GetDeviceCaps(LOGPIXELSX));
        size->cy = MulDiv(size->cy, 2540, GetDeviceCaps(LOGPIXELSY));
    }
}
// Goes by way of device pixels, so the order of the two steps matters and the size is rounded to
// whole pixels in between.
void CDC::HIMETRICtoLP(SIZE* size) const {
    HIMETRICtoDP(size);
    DPtoLP(size);
}
void CDC::LPtoHIMETRIC(SIZE* size) const {
    LPtoDP(size);
    DPtoHIMETRIC(size);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    QR_BOTH([&](HDC dc) { ::IntersectClipRect(dc, left, top, right, bottom); });
    return m_hAttribDC ? ::IntersectClipRect(m_hAttribDC, left, top, right, bottom) : ERROR_REGION;
}
int CDC::IntersectClipRect(const RECT* rect) {
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom)
                : ERROR_REGION;
}
// A null region is passed on as a null handle, which in GDI removes the clip region.
int CDC::SelectClipRgn(CRgn* region) {
    HRGN handle = region ? region->m_hObject : nullptr;
    QR_BOTH([&](HDC dc) { ::SelectClipRgn(dc, handle); });
    return m_hAttribDC ? ::SelectClipRgn(m_hAttribDC, handle) : ERROR_REGION;
}
// Asks the output device, unlike the mapping getters, so the box is in the output's logical
// coordinates.
int CDC::GetClipBox(RECT* rect) const {
    return ::GetClipBox(m_hDC, rect);
}

#undef QR_BOTH

BOOL CDC::TextOut(int x, int y, const char* text, int length) {
    return ::TextOut(m_hDC, x, y, text, length);
}
BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOut(m_hDC, x, y, text, text.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                     const int* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, length, dx);
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text,
                     const int* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
}
CSize CDC::TabbedTextOut(int x, int y, const char* text, int length, int tabCount,
                         const int* tabStops, int tabOrigin) {
    return sizeOf(static_cast<DWORD>(
        ::TabbedTextOut(m_hDC, x, y, text, length, tabCount, tabStops, tabOrigin)));
}
CSize CDC::TabbedTextOut(int x, int y, const CString& text, int tabCount, const int* tabStops,
                         int tabOrigin) {
    return TabbedTextOut(x, y, text, text.GetLength(), tabCount, tabStops, tabOrigin);
}
// rect is not const because GDI writes the measured rectangle back to it when format contains
// DT_CALCRECT.
int CDC::DrawText(const char* text, int length, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text, length, rect, format);
}
int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text, text.GetLength(), rect, format);
}
// Measured with the font and mapping of the attribute device, so a layout follows that device even
// when the text is drawn on another.
CSize CDC::GetTextExtent(const char* text, int length) const {
    SIZE size{};
    ::GetTextExtentPoint32(m_hAttribDC, text, length, &size);
    return size;
}
CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text, text.GetLength());
}
// The counterpart of GetTextExtent for the output device; the two can differ when the handles do.
CSize CDC::GetOutputTextExtent(const CString& text) const {
    SIZE size{};
    ::GetTextExtentPoint32(m_hDC, text, text.GetLength(), &size);
    return size;
}
CSize CDC::GetTabbedTextExtent(const char* text, int length, int tabCount,
                               const int* tabStops) const {
    return sizeOf(::GetTabbedTextExtent(m_hAttribDC, text, length, tabCount, tabStops));
}
CSize CDC::GetTabbedTextExtent(const CString& text, int tabCount, const int* tabStops) const {
    return GetTabbedTextExtent(text, text.GetLength(), tabCount, tabStops);
}
BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    return ::GetTextMetrics(m_hAttribDC, metrics);
}
BOOL CDC::GetOutputTextMetrics(TEXTMETRIC* metrics) const {
    return ::GetTextMetrics(m_hDC, metrics);
}
int CDC::GetTextFace(int size, char* face) const {
    return ::GetTextFace(m_hAttribDC, size, face);
}

// Both positions move. The attribute device comes last and overwrites previous, so its old
// position is the one returned.
CPoint CDC::MoveTo(int x, int y) {
    POINT previous{};
    if (m_hDC && m_hDC != m_hAttribDC) {
        ::MoveToEx(m_hDC, x, y, &previous);
    }
    if (m_hAttribDC) {
        ::MoveToEx(m_hAttribDC, x, y, &previous);
    }
    return previous;
}
// The line is drawn on the output alone, so a separate attribute device is moved to the end point
// to keep GetCurrentPosition right. With a single device that move must be skipped, or the line
// would start at its own end.
BOOL CDC::LineTo(int x, int y) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    }
    return ::LineTo(m_hDC, x, y);
}
CPoint CDC::GetCurrentPosition() const {
    POINT point{};
    ::GetCurrentPositionEx(m_hAttribDC, &point);
    return point;
}
BOOL CDC::Polyline(const POINT* points, int count) {
    return ::Polyline(m_hDC, points, count);
}
// counts holds the number of points of each polyline, taken from points in turn: counts of 2 and 3
// use points 0 to 1 and then 2 to 4.
BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
    return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylines));
}
BOOL CDC::Polygon(const POINT* points, int count) {
    return ::Polygon(m_hDC, points, count);
}
BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}
// A null rectangle gives FALSE and draws nothing; Ellipse does the same.
BOOL CDC::Rectangle(const RECT* rect) {
    return rect && Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}
BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    return ::Ellipse(m_hDC, left, top, right, bottom);
}
BOOL CDC::Ellipse(const RECT* rect) {
    return rect && Ellipse(rect->left, rect->top, rect->right, rect->bottom);
}
void CDC::FillRect(const RECT* rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush ? brush->m_hObject : nullptr);
}
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    // Filled directly: the background colour the caller set stays as it was.
    if (m_hDC && rect) {
        m_hDC->FillRect(*rect, qr::gdi::Brush{false, color});
    }
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // Turns a size into edges: x = 10 with cx = 30 gives a right edge of 40.
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}
void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, brush ? brush->m_hObject : nullptr);
}
