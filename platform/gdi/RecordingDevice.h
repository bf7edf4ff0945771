// The recording device: a device like the others that records every drawing
// call of one page as a compact display list (device units, resolved fonts,
// pens and colours), for replay onto any other device. It measures and
// answers GetDeviceCaps like its reference device, so whoever draws on it
// cannot tell it records. A closed page is immutable and cheap to share.
#pragma once

#include "platform/gdi/GdiApi.h"

#include <cstddef>
#include <memory>
#include <string>

class CDC;

namespace qr::gdi {

struct RecordedPageData;

class RecordedPage {
public:
    RecordedPage() = default;
    explicit RecordedPage(std::shared_ptr<const RecordedPageData> data) : m_data(std::move(data)) {}

    bool IsEmpty() const;
    size_t CommandCount() const;
    // Bytes held by the display list and its tables.
    size_t ByteSize() const;
    // The page in device units when it was closed: the recording device's
    // window extent in MM_TEXT (a layout turns it for landscape sections),
    // otherwise the reference device's page.
    SIZE PageSize() const;
    int DpiX() const;
    int DpiY() const;
    const RecordedPageData* Data() const { return m_data.get(); }
    // The same page's size and resolution with no commands: what is kept of
    // a page that is drawn and needed no more.
    RecordedPage WithoutCommands() const;

private:
    std::shared_ptr<const RecordedPageData> m_data;
};

// A recording device measuring like reference (which must outlive it). Its
// drawing state (objects, colours, alignment, mapping, clip, position) starts
// as a copy of stateFrom's, or of the reference's when stateFrom is null.
HDC CreateRecordingDC(HDC reference, HDC stateFrom = nullptr);
bool IsRecordingDC(HDC dc);
// Closes the page recorded so far; the device goes on recording a new, empty
// page and keeps its drawing state. An empty page when dc does not record.
RecordedPage CloseRecordedPage(HDC dc);

// Draws the page onto target exactly as recorded. The target's own state is
// saved before and restored after, so the caller's selections survive.
void Replay(const RecordedPage& page, HDC target);
void Replay(const RecordedPage& page, CDC& target);

// One line per command, for tests and diagnostics.
std::string Dump(const RecordedPage& page);

} // namespace qr::gdi
