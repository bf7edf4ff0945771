// Small helpers shared by the GDI tests: fonts by request, a printer job
// device at a chosen resolution, and a recording that can be dumped.
#pragma once

#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"

#include <cstring>
#include <string>

namespace qr::test {

inline LOGFONT MakeLogFont(int height, const char* face, LONG weight = FW_NORMAL, BYTE italic = 0,
                           BYTE pitchAndFamily = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A PDF printer job device (A4 portrait at dpi) writing to path.
inline HDC MakePdfJob(const std::string& path, int dpi = 600, qr::gdi::PdfEncoding encoding = {}) {
    qr::gdi::PrinterJobSettings settings;
    settings.pdfEncoding = encoding;
    settings.deviceName = "Test PDF";
    settings.page.dpi = dpi;
    settings.resolveOutput = [path](const DOCINFO&, std::string& out, DWORD&, std::string&) {
        out = path;
        return true;
    };
    return qr::gdi::CreatePrinterJobDC(settings);
}

} // namespace qr::test
