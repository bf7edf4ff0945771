/*
 * Keeps the drawing state of a device context and maps logical coordinates to device units,
 * leaving the actual drawing to the derived device. A call such as LineTo or TextOut maps its
 * points through scale() and the two origins, then goes through a Paint method, which brings the
 * device's clip up to date and calls the matching Draw method. The state lives in m_state as one
 * value, so Save, Restore and CopyStateFrom work by copying it. InitState must run before the
 * first drawing, once the derived device can answer Caps().
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DeviceErrors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qr::gdi {
namespace {

// Halves round away from zero, 2.5 to 3 and -2.5 to -3, so mirrored mappings give mirrored
// results.
int roundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

// Mapping through a negative scale swaps edges, and the emptiness test and the fills need them in
// order.
RECT normalised(RECT r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that do not meet give all zeros, which stays empty through any further intersection.
RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return isEmpty(r) ? RECT{} : r;
}

// Each mask covers a field, not a set of flags: TA_CENTER (6) contains the bit of TA_RIGHT (2),
// and TA_BASELINE (24) that of TA_BOTTOM (8). Mask first, then compare the whole value.
constexpr UINT kHorizontal = 6;
constexpr UINT kVertical = 24;

} // namespace

DeviceContext::~DeviceContext() = default;

// The stock objects go in through Select, so the handles and the data copied from them agree from
// the start.
void DeviceContext::InitState() {
    m_state = DcState{};
    Select(StockObject(SYSTEM_FONT));
    Select(StockObject(BLACK_PEN));
    Select(StockObject(WHITE_BRUSH));
    ResetMapping();
}

int DeviceContext::GetCaps(int index) const {
    const DeviceCaps c = Caps();
    switch (index) {
    case TECHNOLOGY:
        return c.technology;
    // Sizes in millimetres come from the printable units: 4960 units at 600 dpi are 209.97 mm,
    // reported as 210.
    case HORZSIZE:
        return roundToInt(c.horzRes * 25.4 / c.dpiX);
    case VERTSIZE:
        return roundToInt(c.vertRes * 25.4 / c.dpiY);
    case HORZRES:
        return c.horzRes;
    case VERTRES:
        return c.vertRes;
    case BITSPIXEL:
        return c.bitsPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1; // more than 256 colours
    case ASPECTX:
    case ASPECTY:
        return 36;
    case LOGPIXELSX:
        return c.dpiX;
    case LOGPIXELSY:
        return c.dpiY;
    case PHYSICALWIDTH:
        return c.physicalWidth;
    case PHYSICALHEIGHT:
        return c.physicalHeight;
    case PHYSICALOFFSETX:
        return c.offsetX;
    case PHYSICALOFFSETY:
        return c.offsetY;
    default:
        return 0;
    }
}

// The default for a device without a print job: it records a reason and returns SP_ERROR. The page
// and end calls below fail in the same way.
int DeviceContext::StartDocument(const DOCINFO*) {
    SetDeviceError(ERROR_INVALID_HANDLE, "this device context does not print documents");
    return SP_ERROR;
}
int DeviceContext::StartPage() {
    SetDeviceError(ERROR_INVALID_HANDLE, "this device context does not print pages");
    return SP_ERROR;
}
int DeviceContext::EndPage() {
    return StartPage();
}
int DeviceContext::EndDocument() {
    return StartPage();
}
int DeviceContext::AbortDocument() {
    return StartPage();
}
bool DeviceContext::ResetDevice(const DEVMODE&) {
    return true;
}

bool DeviceContext::Reset(const DEVMODE& devMode) {
    if (!ResetDevice(devMode)) {
        return false;
    }
    // In MM_TEXT the extents are the page size, so they must follow the new page; the origins go
    // back to zero with them. In other modes the caller's own mapping is kept.
    if (m_state.mapMode == MM_TEXT) {
        ResetMapping();
    }
    return true;
}

// These four have no effect here, so a caller can use them without asking what kind of device it
// has.
void DeviceContext::SetDocumentInfo(const qr::pdf::DocumentInfo&) {
}
void DeviceContext::MarkOutline(int, const std::string&) {
}
void DeviceContext::LabelPage(const std::string&) {
}
void DeviceContext::SetPdfEncoding(const PdfEncoding&) {
}

// The state takes both the handle, to hand back as the previous object later, and a copy of the
// object's data, which drawing uses. A dead handle changes nothing and gives null.
HGDIOBJ DeviceContext::Select(HGDIOBJ object) {
    if (!IsLiveObject(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
    case ObjectKind::Font:
        previous = m_state.fontHandle;
        m_state.fontHandle = object;
        m_state.font = object->font;
        m_state.face = object->face;
        break;
    case ObjectKind::Pen:
        previous = m_state.penHandle;
        m_state.penHandle = object;
        m_state.pen = object->pen;
        break;
    case ObjectKind::Brush:
        previous = m_state.brushHandle;
        m_state.brushHandle = object;
        m_state.brush = object->brush;
        break;
    case ObjectKind::Region:
        // A region becomes the clip, in device units, and is not remembered as a selected object.
        // The returned handle is really the region code NULLREGION or SIMPLEREGION.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClip(&object->region)));
    }
    return previous;
}

HGDIOBJ DeviceContext::Selected(ObjectKind kind) const {
    switch (kind) {
    case ObjectKind::Font:
        return m_state.fontHandle;
    case ObjectKind::Pen:
        return m_state.penHandle;
    case ObjectKind::Brush:
        return m_state.brushHandle;
    case ObjectKind::Region:
        return nullptr;
    }
    return nullptr;
}

int DeviceContext::Save() {
    m_saved.push_back(m_state);
    // The number returned is the new depth of the stack, so the first save is 1.
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::Restore(int saved) {
    const int count = static_cast<int>(m_saved.size());
    // Positive numbers name a level and negative ones count back from the latest: with three saved
    // states, 1 gives index 0 and -1 gives index 2. Zero gives index -1 and fails.
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count) {
        return false;
    }
    m_state = m_saved[static_cast<size_t>(index)];
    // The restored level and those saved after it are dropped, so each can be restored only once.
    m_saved.resize(static_cast<size_t>(index));
    // The device may still have the clip of the state just left, so the next drawing must send it
    // again.
    m_clipApplied = false;
    return true;
}

// Only the current state is taken over; this object's own saved states stay as they are.
void DeviceContext::CopyStateFrom(const DeviceContext& other) {
    m_state = other.m_state;
    m_clipApplied = false;
}

int DeviceContext::SetMapMode(int mode) {
    const int previous = m_state.mapMode;
    // An unsupported mode returns 0 and leaves the mapping alone.
    if (mode != MM_TEXT && mode != MM_LOMETRIC && mode != MM_HIMETRIC && mode != MM_ISOTROPIC &&
        mode != MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    m_state.mapMode = mode;
    // scale() ignores the extents in MM_TEXT, but equal extents mean that a later change to
    // MM_ANISOTROPIC starts at 1:1. The origins are kept.
    if (mode == MM_TEXT && previous != MM_TEXT) {
        const DeviceCaps c = Caps();
        m_state.windowExt = m_state.viewportExt = SIZE{c.horzRes, c.vertRes};
    }
    return previous;
}

void DeviceContext::ResetMapping() {
    const DeviceCaps c = Caps();
    m_state.windowExt = m_state.viewportExt = SIZE{c.horzRes, c.vertRes};
    m_state.windowOrg = m_state.viewportOrg = POINT{};
}

// Gives device units per logical unit. MM_LOMETRIC has 254 units to the inch, so at 600 dpi the
// scale is 2.362 and 100 units (10 mm) become 236. The metric modes negate y because their y axis
// points up.
DeviceContext::Scale DeviceContext::scale() const {
    const DcState& s = m_state;
    switch (s.mapMode) {
    case MM_LOMETRIC:
        return {Caps().dpiX / 254.0, -Caps().dpiY / 254.0};
    case MM_HIMETRIC:
        return {Caps().dpiX / 2540.0, -Caps().dpiY / 2540.0};
    case MM_ANISOTROPIC:
    case MM_ISOTROPIC: {
        // A zero window extent cannot be divided by, so the mapping falls back to 1:1.
        if (s.windowExt.cx == 0 || s.windowExt.cy == 0) {
            return {1.0, 1.0};
        }
        const double ax = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
        const double ay = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
        if (s.mapMode == MM_ANISOTROPIC) {
            return {ax, ay};
        }
        // Both axes take the smaller scale but keep their own direction: 0.6 and -0.3 become 0.3
        // and -0.3.
        const double m = std::min(std::fabs(ax), std::fabs(ay));
        return {std::copysign(m, ax), std::copysign(m, ay)};
    }
    default:
        return {1.0, 1.0};
    }
}

// The window origin comes off before scaling and the viewport origin goes on after: with origins
// 100 and 20 and scale 0.5, x = 300 maps to 200 * 0.5 + 20 = 120.
POINT DeviceContext::ToDevice(POINT p) const {
    const Scale k = scale();
    return POINT{roundToInt((p.x - m_state.windowOrg.x) * k.x) + m_state.viewportOrg.x,
                 roundToInt((p.y - m_state.windowOrg.y) * k.y) + m_state.viewportOrg.y};
}

// The inverse of ToDevice only up to rounding: at scale 0.3 with zero origins, logical 4 maps to
// device 1, which maps back to 3.
POINT DeviceContext::ToLogical(POINT p) const {
    const Scale k = scale();
    return POINT{roundToInt((p.x - m_state.viewportOrg.x) / k.x) + m_state.windowOrg.x,
                 roundToInt((p.y - m_state.viewportOrg.y) / k.y) + m_state.windowOrg.y};
}

// Lengths ignore the origins and the axis direction, so a positive length stays positive where y
// points up.
int DeviceContext::ToDeviceX(int length) const {
    return roundToInt(length * std::fabs(scale().x));
}
int DeviceContext::ToDeviceY(int length) const {
    return roundToInt(length * std::fabs(scale().y));
}
int DeviceContext::ToLogicalX(int length) const {
    return roundToInt(length / std::fabs(scale().x));
}
int DeviceContext::ToLogicalY(int length) const {
    return roundToInt(length / std::fabs(scale().y));
}

RECT DeviceContext::ToDeviceRect(const RECT& r) const {
    const POINT a = ToDevice(POINT{r.left, r.top});
    const POINT b = ToDevice(POINT{r.right, r.bottom});
    return normalised(RECT{a.x, a.y, b.x, b.y});
}

// The clip is stored in device units, so a later change of mapping does not move it. It can only
// shrink here; SelectClip replaces or removes it.
int DeviceContext::IntersectClip(const RECT& logical) {
    const RECT device = ToDeviceRect(logical);
    m_state.clip = m_state.hasClip ? intersect(m_state.clip, device) : device;
    m_state.hasClip = true;
    m_clipApplied = false;
    return isEmpty(m_state.clip) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::SelectClip(const RECT* device) {
    // Null removes the clip. A rectangle is copied, already in device units, so the caller's need
    // not stay alive.
    m_state.hasClip = device != nullptr;
    m_state.clip = device ? normalised(*device) : RECT{};
    m_clipApplied = false;
    if (!device) {
        return SIMPLEREGION;
    }
    return isEmpty(m_state.clip) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::ClipBox(RECT* logical) const {
    const DeviceCaps c = Caps();
    // Without a clip the box is the whole printable page, converted with the current mapping.
    const RECT device = m_state.hasClip ? m_state.clip : RECT{0, 0, c.horzRes, c.vertRes};
    const POINT a = ToLogical(POINT{device.left, device.top});
    const POINT b = ToLogical(POINT{device.right, device.bottom});
    *logical = normalised(RECT{a.x, a.y, b.x, b.y});
    // Emptiness is judged in device units, since rounding to logical units could close up a small
    // box.
    return isEmpty(device) ? NULLREGION : SIMPLEREGION;
}

// Clip changes only clear the flag, and the device hears of them here, before the next drawing.
// Several changes in a row therefore cost one ApplyClip call.
void DeviceContext::syncClip() {
    if (!m_clipApplied) {
        ApplyClip(m_state.hasClip ? &m_state.clip : nullptr);
        m_clipApplied = true;
    }
}

// Has to be asked before CurrentFont, which uses the face without checking it.
bool DeviceContext::hasFont() const {
    if (m_state.face) {
        return true;
    }
    // Only when even the stock fonts' face is missing.
    SetDeviceError(
        ERROR_FONT_NOT_FOUND,
        "no font to draw text with: Liberation Sans (fonts-liberation2) is not installed");
    return false;
}

// Finds the em size in device units for the selected font. A negative lfHeight is the em itself; a
// positive one is the cell height, ascent plus descent. With 1000 units per em, ascender 900 and
// descender 200, a height of 110 gives an em of 110 * 1000 / 1100 = 100.
const SizedFont& DeviceContext::CurrentFont() const {
    const LOGFONT& f = m_state.font;
    int em = 0;
    if (f.lfHeight == 0) {
        // At 600 dpi the default is 83 units.
        em = roundToInt(10.0 * Caps().dpiY / 72.0); // the default size: 10 points
    } else {
        const int height = std::max(1, ToDeviceY(std::abs(f.lfHeight)));
        if (f.lfHeight < 0) {
            em = height;
        } else {
            const FontFace& face = *m_state.face;
            em = roundToInt(static_cast<double>(height) * face.UnitsPerEm() /
                            (face.Ascender() + face.Descender()));
        }
    }
    em = std::max(1, em);
    // Most calls draw with the font of the call before: skip the engine's lock.
    if (!m_sizedFont || &m_sizedFont->Face() != m_state.face || m_sizedFont->Em() != em) {
        // Only the address is kept, and text drawing hands it on to the device, so the sized font
        // has to outlive this call.
        m_sizedFont = &SizeFont(*m_state.face, em);
    }
    return *m_sizedFont;
}

// Device y grows downwards: text aligned by its top has its baseline one ascent below deviceY, and
// text aligned by its bottom has it one descent above.
int DeviceContext::baselineFor(const SizedFont& font, int deviceY) const {
    switch (m_state.textAlign & kVertical) {
    case TA_BASELINE:
        return deviceY;
    case TA_BOTTOM:
        return deviceY - font.Descent();
    default:
        return deviceY + font.Ascent();
    }
}

void DeviceContext::paintRun(const SizedFont& font, int x, int baseline, int width,
                             std::string_view text) {
    // The background goes under the text, so it is painted first. It spans the font's full ascent
    // and descent, whatever characters the run has.
    if (m_state.bkMode == OPAQUE && width > 0) {
        PaintRect(RECT{x, baseline - font.Ascent(), x + width, baseline + font.Descent()},
                  m_state.bkColor);
    }
    PaintText(font, x, baseline, text, m_state.textColor);
}

bool DeviceContext::TextOut(int x, int y, std::string_view text) {
    if (!hasFont()) {
        return false;
    }
    const SizedFont& font = CurrentFont();
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position is the starting point, and x and y are ignored.
    const POINT origin = updateCp ? m_state.position : POINT{x, y};
    const POINT d = ToDevice(origin);
    const int width = font.Width(text);
    int left = d.x;
    switch (m_state.textAlign & kHorizontal) {
    case TA_CENTER:
        left -= width / 2;
        break;
    case TA_RIGHT:
        left -= width;
        break;
    default:
        break;
    }
    paintRun(font, left, baselineFor(font, d.y), width, text);
    if (updateCp) {
        // The width is in device units and the position in logical ones. Where the x axis is
        // mirrored, a step to the right on the device lowers the logical x.
        const int w = ToLogicalX(width) * (scale().x < 0 ? -1 : 1);
        // The position moves to the free end of the text: left for right-aligned text, right for
        // left-aligned text, and not at all for centred text.
        if ((m_state.textAlign & kHorizontal) == TA_RIGHT) {
            m_state.position.x -= w;
        } else if ((m_state.textAlign & kHorizontal) != TA_CENTER) {
            m_state.position.x += w;
        }
    }
    return true;
}

bool DeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text,
                               const int* dx) {
    if (!hasFont()) {
        return false;
    }
    const bool hasRect = rect != nullptr;
    // The rectangle is filled before the text and even when the text is empty, in the background
    // colour whatever the background mode.
    if (hasRect && (options & ETO_OPAQUE)) {
        PaintRect(ToDeviceRect(*rect), m_state.bkColor);
    }
    // Taken before the clip is narrowed, so that the clipping lasts for this call only.
    const DcState before = m_state;
    if (hasRect && (options & ETO_CLIPPED)) {
        IntersectClip(*rect);
    }
    if (!dx) {
        TextOut(x, y, text);
    } else {
        // Explicit advances: one run per character at its given place.
        const SizedFont& font = CurrentFont();
        std::vector<std::uint32_t> codePoints;
        DecodeText(text, codePoints);
        const POINT d = ToDevice(POINT{x, y});
        const int baseline = baselineFor(font, d.y);
        int logicalX = 0;
        size_t offset = 0;
        for (size_t i = 0; i < codePoints.size(); ++i) {
            // The text may use several bytes for a character, so offset counts bytes while i
            // counts characters; dx needs one entry for each decoded character.
            const size_t bytes = PrefixBytes(text.substr(offset), 1);
            const std::string_view ch = text.substr(offset, bytes);
            // Each place is converted from the logical sum, so rounding errors do not add up:
            // advances of 3 at scale 0.5 give offsets 0, 2, 3 and 5, not 0, 2, 4 and 6.
            const int left = d.x + ToDeviceX(logicalX);
            paintRun(font, left, baseline, font.Width(ch), ch);
            logicalX += dx[i];
            offset += bytes;
        }
    }
    const POINT position = m_state.position;
    // Only the clip goes back. A position that TextOut moved under TA_UPDATECP must stay moved.
    m_state.hasClip = before.hasClip;
    m_state.clip = before.clip;
    m_state.position = position;
    m_clipApplied = false;
    return true;
}

// Drawing and measuring share this loop, so the extent returned with draw off matches what is
// drawn with it on.
DWORD DeviceContext::TabbedTextOut(int x, int y, std::string_view text, int tabCount,
                                   const int* tabStops, int tabOrigin, bool draw) {
    if (!hasFont()) {
        return 0;
    }
    const SizedFont& font = CurrentFont();
    // Default stops stand 8 average characters apart. The minimum of 1 keeps nextStop from
    // dividing by zero at small scales.
    const int defaultStep = std::max(1, ToLogicalX(8 * font.AverageWidth()));
    auto nextStop = [&](int pos) {
        const int rel = pos - tabOrigin;
        // A list of two or more stops is searched for the first one beyond the position; past its
        // end the default step takes over. A single positive stop is a repeating step instead.
        if (tabCount >= 2 && tabStops) {
            for (int i = 0; i < tabCount; ++i) {
                if (std::abs(tabStops[i]) > rel) {
                    return tabOrigin + std::abs(tabStops[i]);
                }
            }
        }
        const int step = tabCount == 1 && tabStops && tabStops[0] > 0 ? tabStops[0] : defaultStep;
        // Always moves on: with a step of 80, position 100 goes to 160, and so does a position
        // exactly on 80.
        return tabOrigin + (rel / step + 1) * step;
    };
    const POINT d = ToDevice(POINT{x, y});
    const int baseline = baselineFor(font, d.y);
    int pos = x;
    size_t start = 0;
    while (true) {
        const size_t tab = text.find('\t', start);
        const std::string_view segment = text.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        const int width = font.Width(segment);
        if (draw && !segment.empty()) {
            // The running position is logical, so each segment's start is mapped anew, while the
            // baseline is shared by the whole line.
            paintRun(font, ToDevice(POINT{pos, y}).x, baseline, width, segment);
        }
        pos += ToLogicalX(width);
        if (tab == std::string_view::npos) {
            break;
        }
        pos = nextStop(pos);
        start = tab + 1;
    }
    const int cx = pos - x;
    const int cy = ToLogicalY(font.Height());
    // Width goes in the low word and height in the high word, so each is cut to 16 bits.
    return MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy));
}

SIZE DeviceContext::TextExtent(std::string_view text) const {
    if (!hasFont()) {
        return SIZE{};
    }
    const SizedFont& font = CurrentFont();
    // The height is the font's, so empty text still has a height.
    return SIZE{ToLogicalX(font.Width(text)), ToLogicalY(font.Height())};
}

void DeviceContext::TextPrefixWidths(std::string_view text, std::vector<int>& widths) const {
    if (!hasFont()) {
        // Without a font the caller still gets one entry more than there are bytes, all zero, so
        // indexing by byte position works.
        widths.assign(text.size() + 1, 0);
        return;
    }
    // These widths stay in device units, unlike those of TextExtent.
    CurrentFont().PrefixWidths(text, widths);
}

TEXTMETRIC DeviceContext::Metrics() const {
    if (!hasFont()) {
        return TEXTMETRIC{};
    }
    const SizedFont& font = CurrentFont();
    TEXTMETRIC tm;
    // Each measure is rounded to logical units by itself, so ascent plus descent need not equal
    // the height exactly.
    tm.tmAscent = ToLogicalY(font.Ascent());
    tm.tmDescent = ToLogicalY(font.Descent());
    tm.tmHeight = ToLogicalY(font.Height());
    tm.tmInternalLeading = ToLogicalY(font.InternalLeading());
    tm.tmExternalLeading = ToLogicalY(font.ExternalLeading());
    tm.tmAveCharWidth = ToLogicalX(font.AverageWidth());
    tm.tmMaxCharWidth = ToLogicalX(font.MaxWidth());
    tm.tmWeight = font.Face().Bold() ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = font.Face().Italic() ? 1 : 0;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = Caps().dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    // The framework's pitch bit is set for variable pitch fonts.
    tm.tmPitchAndFamily = static_cast<BYTE>((font.Face().FixedPitch() ? 0 : 1) | 0x04);
    tm.tmCharSet = m_state.font.lfCharSet;
    return tm;
}

bool DeviceContext::MoveTo(int x, int y) {
    m_state.position = POINT{x, y};
    return true;
}

Pen DeviceContext::devicePen() const {
    Pen pen;
    pen.style = static_cast<int>(m_state.pen.lopnStyle);
    // Width 0 or less stays 0, the thinnest line. Any other pen keeps at least one device unit,
    // however small the scale.
    pen.width = m_state.pen.lopnWidth.x <= 0 ? 0 : std::max(1, ToDeviceX(m_state.pen.lopnWidth.x));
    pen.color = m_state.pen.lopnColor;
    return pen;
}

bool DeviceContext::LineTo(int x, int y) {
    const POINT points[2] = {ToDevice(m_state.position), ToDevice(POINT{x, y})};
    // The position moves on even when the pen draws nothing, so a chain of LineTo calls keeps its
    // place.
    m_state.position = POINT{x, y};
    const Pen pen = devicePen();
    if (pen.style != PS_NULL) {
        PaintPolyline(points, 2, pen);
    }
    return true;
}

bool DeviceContext::Polyline(const POINT* points, int count) {
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const Pen pen = devicePen();
    // Nothing to outline and no fill, so the points need not be mapped. The current position is
    // neither used nor changed.
    if (pen.style == PS_NULL) {
        return true;
    }
    std::vector<POINT> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        device[static_cast<size_t>(i)] = ToDevice(points[i]);
    }
    PaintPolyline(device.data(), device.size(), pen);
    return true;
}

bool DeviceContext::Polygon(const POINT* points, int count) {
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::vector<POINT> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        device[static_cast<size_t>(i)] = ToDevice(points[i]);
    }
    // A null pen must still reach the device, because the brush may fill the polygon.
    PaintPolygon(device.data(), device.size(), devicePen(), m_state.brush);
    return true;
}

bool DeviceContext::Rectangle(const RECT& rect) {
    const RECT r = ToDeviceRect(rect);
    if (isEmpty(r)) {
        return true;
    }
    // The framework's rectangle excludes its right and bottom edges.
    const POINT corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    // A rectangle from 0 to 10 has its corners at 0 and 9, so a pen one unit wide covers units 0
    // to 9.
    PaintPolygon(corners, 4, devicePen(), m_state.brush);
    return true;
}

bool DeviceContext::Ellipse(const RECT& rect) {
    const RECT r = ToDeviceRect(rect);
    if (!isEmpty(r)) {
        // The full box is passed on: the device takes off the right and bottom edges itself,
        // unlike for rectangles.
        PaintEllipse(r, devicePen(), m_state.brush);
    }
    return true;
}

bool DeviceContext::FillRect(const RECT& rect, const Brush& brush) {
    const RECT r = ToDeviceRect(rect);
    if (!brush.null && !isEmpty(r)) {
        PaintRect(r, brush.color);
    }
    return true;
}

bool DeviceContext::FrameRect(const RECT& rect, const Brush& brush) {
    const RECT r = ToDeviceRect(rect);
    if (brush.null || isEmpty(r)) {
        return true;
    }
    // The frame is one logical unit thick but at least one device unit: in MM_HIMETRIC at 600 dpi
    // one unit is 0.24 and would round to nothing.
    const int tx = std::max(1, ToDeviceX(1));
    const int ty = std::max(1, ToDeviceY(1));
    PaintRect(RECT{r.left, r.top, r.right, r.top + ty}, brush.color);
    PaintRect(RECT{r.left, r.bottom - ty, r.right, r.bottom}, brush.color);
    // The sides run between the top and bottom bars, so the corners are not painted twice.
    PaintRect(RECT{r.left, r.top + ty, r.left + tx, r.bottom - ty}, brush.color);
    PaintRect(RECT{r.right - tx, r.top + ty, r.right, r.bottom - ty}, brush.color);
    return true;
}

// Takes points already in device units. The clip must be current before the device draws, so
// drawing goes through these Paint methods and not straight to the Draw ones.
void DeviceContext::PaintPolyline(const POINT* points, size_t count, const Pen& pen) {
    syncClip();
    DrawPolyline(points, count, pen);
}

void DeviceContext::PaintPolygon(const POINT* points, size_t count, const Pen& pen,
                                 const Brush& brush) {
    syncClip();
    DrawPolygon(points, count, pen, brush);
}

void DeviceContext::PaintEllipse(const RECT& box, const Pen& pen, const Brush& brush) {
    syncClip();
    DrawEllipse(box, pen, brush);
}

void DeviceContext::PaintRect(const RECT& rect, COLORREF color) {
    syncClip();
    FillDeviceRect(rect, color);
}

void DeviceContext::PaintText(const SizedFont& font, int x, int baseline, std::string_view text,
                              COLORREF color) {
    // Empty text returns before the clip is synchronised, so the device is not touched at all.
    if (text.empty()) {
        return;
    }
    syncClip();
    DrawGlyphs(font, x, baseline, text, color);
}

} // namespace qr::gdi
