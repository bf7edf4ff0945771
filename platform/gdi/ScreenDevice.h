// The screen: 96 pixels per inch, for measuring only. This port has no
// screen to draw on (windows are headless), so drawing on it shows nothing.
#pragma once

#include "platform/gdi/DeviceContext.h"

namespace qr::gdi {

class ScreenDevice : public DeviceContext {
public:
    ScreenDevice();
    DeviceCaps Caps() const override;
    bool IsDeletable() const override { return false; }
    static ScreenDevice& Instance();

protected:
    void DrawPolyline(const POINT*, size_t, const Pen&) override {}
    void DrawPolygon(const POINT*, size_t, const Pen&, const Brush&) override {}
    void DrawEllipse(const RECT&, const Pen&, const Brush&) override {}
    void FillDeviceRect(const RECT&, COLORREF) override {}
    void DrawGlyphs(const SizedFont&, int, int, std::string_view, COLORREF) override {}
    void ApplyClip(const RECT*) override {}
};

} // namespace qr::gdi
