// What a GDI object handle points at. Device contexts copy what they need
// when an object is selected, so deleting a selected object cannot leave a
// device pointing at freed memory.
#pragma once

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiTypes.h"

namespace qr::gdi {

enum class ObjectKind { Font, Pen, Brush, Region };

// A pen as devices draw it: width in device units (0: one device pixel).
struct Pen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
};

struct Brush {
    bool null = false;
    COLORREF color = 0xFFFFFF;
};

struct GdiObjectData {
    ObjectKind kind = ObjectKind::Font;
    bool stock = false;
    LOGFONT font;                   // Font
    const FontFace* face = nullptr; // Font
    LOGPEN pen;                     // Pen: width in logical units
    Brush brush;                    // Brush
    RECT region;                    // Region: device units
};

// The stock object behind a GetStockObject index; null for unknown indices.
HGDIOBJ StockObject(int index);
// Whether object is a live handle of ours (created and not yet deleted).
bool IsLiveObject(HGDIOBJ object);

} // namespace qr::gdi
