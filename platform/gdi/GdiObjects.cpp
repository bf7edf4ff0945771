/*
 * Creates, registers and frees the fonts, pens, brushes and regions behind handles, and ties
 * handles to C++ wrappers. A set of live addresses is consulted before a handle is read through.
 * The wrappers' Create methods call the free function of the same name and Attach the result,
 * which records the owner; deletion goes back through Detach to the free DeleteObject. FromHandle
 * returns the owner or makes a temporary wrapper that lasts until the object is deleted. Stock
 * objects sit in a table built on first use.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceErrors.h"
#include "platform/gdi/GdiObjectData.h"

#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace qr::gdi {
namespace {

// The set is reached through a pointer that is not freed, so wrappers destroyed during process
// exit can still look their handle up.
std::unordered_set<HGDIOBJ>& liveObjects() {
    static auto* live = new std::unordered_set<HGDIOBJ>; // lives to the end of the process
    return *live;
}

HGDIOBJ newObject(const GdiObjectData& data) {
    auto* object = new GdiObjectData(data);
    liveObjects().insert(object);
    return object;
}

// The error text is dropped here: a face that cannot be resolved leaves d.face null, and
// StockObject then answers null for that index.
GdiObjectData stockFont(const char* face, BYTE pitchAndFamily) {
    GdiObjectData d;
    d.kind = ObjectKind::Font;
    d.stock = true;
    d.font.lfWeight = FW_NORMAL;
    d.font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(d.font.lfFaceName, face, LF_FACESIZE - 1);
    std::string error;
    d.face = ResolveFontFace(d.font, error);
    return d;
}

GdiObjectData stockPen(int style, COLORREF color) {
    GdiObjectData d;
    d.kind = ObjectKind::Pen;
    d.stock = true;
    d.pen.lopnStyle = static_cast<UINT>(style);
    d.pen.lopnColor = color;
    return d;
}

GdiObjectData stockBrush(bool null, COLORREF color) {
    GdiObjectData d;
    d.kind = ObjectKind::Brush;
    d.stock = true;
    d.brush = Brush{null, color};
    return d;
}

} // namespace

HGDIOBJ StockObject(int index) {
    // Filled once, on the first call. There are 18 slots, 0 to 17; indices 9, 15 and 16 have no
    // put call, so they stay null and count as unknown.
    static std::array<std::unique_ptr<GdiObjectData>, DEFAULT_GUI_FONT + 1> stock = [] {
        std::array<std::unique_ptr<GdiObjectData>, DEFAULT_GUI_FONT + 1> s;
        auto put = [&s](int i, GdiObjectData d) {
            auto& slot = s[static_cast<size_t>(i)];
            slot = std::make_unique<GdiObjectData>(d);
            liveObjects().insert(slot.get());
        };
        put(WHITE_BRUSH, stockBrush(false, RGB(255, 255, 255)));
        put(LTGRAY_BRUSH, stockBrush(false, RGB(192, 192, 192)));
        put(GRAY_BRUSH, stockBrush(false, RGB(128, 128, 128)));
        put(DKGRAY_BRUSH, stockBrush(false, RGB(64, 64, 64)));
        put(BLACK_BRUSH, stockBrush(false, RGB(0, 0, 0)));
        put(NULL_BRUSH, stockBrush(true, 0));
        put(WHITE_PEN, stockPen(PS_SOLID, RGB(255, 255, 255)));
        put(BLACK_PEN, stockPen(PS_SOLID, RGB(0, 0, 0)));
        put(NULL_PEN, stockPen(PS_NULL, 0));
        put(OEM_FIXED_FONT, stockFont("Courier New", FIXED_PITCH | FF_MODERN));
        put(ANSI_FIXED_FONT, stockFont("Courier New", FIXED_PITCH | FF_MODERN));
        put(ANSI_VAR_FONT, stockFont("Arial", VARIABLE_PITCH | FF_SWISS));
        put(SYSTEM_FONT, stockFont("Arial", VARIABLE_PITCH | FF_SWISS));
        put(DEVICE_DEFAULT_FONT, stockFont("Arial", VARIABLE_PITCH | FF_SWISS));
        put(DEFAULT_GUI_FONT, stockFont("MS Sans Serif", VARIABLE_PITCH | FF_SWISS));
        return s;
    }();
    if (index < 0 || index >= static_cast<int>(stock.size())) {
        return nullptr;
    }
    GdiObjectData* object = stock[static_cast<size_t>(index)].get();
    // A stock font whose face is not installed is not a usable object.
    if (object && object->kind == ObjectKind::Font && !object->face) {
        return nullptr;
    }
    return object;
}

// Looked up by address only: a deleted object's memory is not to be read.
bool IsLiveObject(HGDIOBJ object) {
    return object && liveObjects().count(object) != 0;
}

} // namespace qr::gdi

using qr::gdi::GdiObjectData;
using qr::gdi::ObjectKind;

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObjectData d;
    d.kind = ObjectKind::Font;
    d.font = *font;
    // The caller's name may fill all 32 bytes without a terminator; ending it at 31 characters
    // keeps string reads inside the array.
    d.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    std::string error;
    d.face = qr::gdi::ResolveFontFace(d.font, error);
    if (!d.face) {
        qr::gdi::SetDeviceError(ERROR_FONT_NOT_FOUND, error);
        return nullptr;
    }
    return qr::gdi::newObject(d);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObjectData d;
    d.kind = ObjectKind::Pen;
    // An inside-frame pen is stored as solid, so GetObject later reports PS_SOLID for it; negative
    // widths become 0.
    d.pen.lopnStyle = static_cast<UINT>(style == PS_INSIDEFRAME ? PS_SOLID : style);
    d.pen.lopnWidth.x = width < 0 ? 0 : width;
    d.pen.lopnColor = color;
    return qr::gdi::newObject(d);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObjectData d;
    d.kind = ObjectKind::Brush;
    d.brush = qr::gdi::Brush{false, color};
    return qr::gdi::newObject(d);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiObjectData d;
    d.kind = ObjectKind::Region;
    // Corners may come in either order: (10, 20, 4, 5) is stored as left 4, top 5, right 10,
    // bottom 20. GetRgnBox relies on this when testing for emptiness.
    d.region = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                    std::max(top, bottom)};
    return qr::gdi::newObject(d);
}

HGDIOBJ GetStockObject(int object) {
    return qr::gdi::StockObject(object);
}

namespace {
std::unordered_map<HGDIOBJ, CGdiObject*>& permanentWrappers() {
    static auto* map = new std::unordered_map<HGDIOBJ, CGdiObject*>;
    return *map;
}
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& temporaryWrappers() {
    // Never destroyed: the wrappers would delete objects at exit.
    static auto* map = new std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
    return *map;
}
} // namespace

// A stock handle reports success and stays usable. Null, or an address absent from the live set,
// gives ERROR_INVALID_HANDLE without being read.
BOOL DeleteObject(HGDIOBJ object) {
    if (!object || !qr::gdi::IsLiveObject(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->stock) {
        return TRUE;
    }
    if (auto it = temporaryWrappers().find(object); it != temporaryWrappers().end()) {
        // Cleared before the erase: the wrapper's destructor calls its own DeleteObject, which
        // would otherwise come back here for the same handle while this call is still deleting it.
        it->second->m_hObject = nullptr;
        temporaryWrappers().erase(it);
    }
    qr::gdi::liveObjects().erase(object);
    delete object;
    return TRUE;
}

// A null buffer asks for the size needed. Otherwise at most size bytes are copied and their count
// returned, so a short buffer receives a cut-off structure. Regions and dead handles give 0.
int GetObject(HGDIOBJ object, int size, void* buffer) {
    if (!qr::gdi::IsLiveObject(object)) {
        return 0;
    }
    const void* source = nullptr;
    int bytes = 0;
    // Brushes are stored in another form, so a LOGBRUSH is assembled here. It is declared outside
    // the switch because source still points at it when memcpy runs.
    LOGBRUSH brush;
    switch (object->kind) {
    case ObjectKind::Font:
        source = &object->font, bytes = sizeof(LOGFONT);
        break;
    case ObjectKind::Pen:
        source = &object->pen, bytes = sizeof(LOGPEN);
        break;
    case ObjectKind::Brush:
        brush.lbStyle = object->brush.null ? BS_NULL : BS_SOLID;
        brush.lbColor = object->brush.color;
        source = &brush, bytes = sizeof(LOGBRUSH);
        break;
    case ObjectKind::Region:
        return 0;
    }
    if (!buffer) {
        return bytes;
    }
    const int copied = std::min(size, bytes);
    std::memcpy(buffer, source, static_cast<size_t>(copied));
    return copied;
}

CGdiObject::~CGdiObject() {
    DeleteObject();
}

// A null handle returns FALSE and changes nothing, which is how the Create methods pass on a
// failed creation. FromHandle prefers a wrapper registered here to a temporary one.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object) {
        return FALSE;
    }
    m_hObject = object;
    permanentWrappers()[object] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    if (object) {
        permanentWrappers().erase(object);
    }
    m_hObject = nullptr;
    return object;
}

// Detach runs first, as the argument, so the registry entry and m_hObject are cleared before the
// object's memory is freed.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) {
        return FALSE;
    }
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ object = GetStockObject(index);
    if (!object) {
        return FALSE;
    }
    m_hObject = object; // stock objects are shared and never registered or deleted
    return TRUE;
}

int CGdiObject::GetObject(int size, void* buffer) const {
    return ::GetObject(m_hObject, size, buffer);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    // A deleted object (selected until now, say) has no wrapper.
    if (!qr::gdi::IsLiveObject(object)) {
        return nullptr;
    }
    if (auto it = permanentWrappers().find(object); it != permanentWrappers().end()) {
        return it->second;
    }
    // A new handle gets an empty entry, which the switch fills with the class matching the
    // object's kind. The typed FromHandle methods depend on that match for their static_cast.
    auto& temporary = temporaryWrappers()[object];
    if (!temporary) {
        switch (object->kind) {
        case ObjectKind::Font:
            temporary = std::make_unique<CFont>();
            break;
        case ObjectKind::Pen:
            temporary = std::make_unique<CPen>();
            break;
        case ObjectKind::Brush:
            temporary = std::make_unique<CBrush>();
            break;
        case ObjectKind::Region:
            temporary = std::make_unique<CRgn>();
            break;
        }
        temporary->m_hObject = object;
    }
    return temporary.get();
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    return Attach(::CreateFontIndirect(font));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) {
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    LOGFONT lf;
    lf.lfHeight = pointSize;
    lf.lfWeight = FW_NORMAL;
    if (faceName) {
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    }
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
    if (!font) {
        return FALSE;
    }
    // Tenths of a point to logical units of dc (the screen when there is none).
    HDC attrib = dc && dc->m_hAttribDC ? dc->m_hAttribDC : ::GetDC(nullptr);
    LOGFONT lf = *font;
    // An inch has 72 points of 10 tenths each, hence 720. A 12-point font is 120 tenths: at 96 dpi
    // 96 * 120 / 720 = 16 device pixels, at 600 dpi 100.
    POINT pt{0, MulDiv(::GetDeviceCaps(attrib, LOGPIXELSY), lf.lfHeight, 720)};
    // DPtoLP also applies the origins, so one converted point would include their shift.
    // Converting (0, 0) too and subtracting leaves the distance alone.
    POINT origin{0, 0};
    ::DPtoLP(attrib, &pt, 1);
    ::DPtoLP(attrib, &origin, 1);
    // Negative asks for character height, not cell height. The absolute value first removes the
    // sign an upward y axis would bring; 16 logical units become -16.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const {
    return GetObject(sizeof(LOGFONT), font);
}
CFont* CFont::FromHandle(HFONT font) {
    // The cast is unchecked, so the handle must be a font: for a pen, the base method returns a
    // CPen. The other typed FromHandle methods have the same precondition.
    return static_cast<CFont*>(CGdiObject::FromHandle(font));
}

CPen::CPen(int style, int width, COLORREF color) {
    CreatePen(style, width, color);
}
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}
int CPen::GetLogPen(LOGPEN* pen) const {
    return GetObject(sizeof(LOGPEN), pen);
}
CPen* CPen::FromHandle(HPEN pen) {
    return static_cast<CPen*>(CGdiObject::FromHandle(pen));
}

CBrush::CBrush(COLORREF color) {
    CreateSolidBrush(color);
}
BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}
int CBrush::GetLogBrush(LOGBRUSH* brush) const {
    return GetObject(sizeof(LOGBRUSH), brush);
}
CBrush* CBrush::FromHandle(HBRUSH brush) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(brush));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}
BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return rect && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}
// An empty region still fills rect and returns NULLREGION, for example when left and right are
// both 10. ERROR_REGION means a dead handle or null rect, with nothing written.
int CRgn::GetRgnBox(RECT* rect) const {
    if (!qr::gdi::IsLiveObject(m_hObject) || !rect) {
        return ERROR_REGION;
    }
    *rect = m_hObject->region;
    return rect->right > rect->left && rect->bottom > rect->top ? SIMPLEREGION : NULLREGION;
}
CRgn* CRgn::FromHandle(HRGN region) {
    return static_cast<CRgn*>(CGdiObject::FromHandle(region));
}
