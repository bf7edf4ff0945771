#include "platform/spool/CupsQueues.h"

#include "platform/spool/CupsHandles.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>

namespace qr::spool {
namespace {

std::string option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

// The queue's default of an option as its first value's text; "" when the
// queue does not say.
std::string defaultOf(cups_dest_t& dest, cups_dinfo_t* info, const char* name) {
    ipp_attribute_t* attribute = cupsFindDestDefault(CUPS_HTTP_DEFAULT, &dest, info, name);
    if (!attribute) {
        return "";
    }
    char text[256];
    ippAttributeString(attribute, text, sizeof text);
    return text;
}

bool supports(cups_dest_t& dest, cups_dinfo_t* info, const char* name, const char* value) {
    return cupsCheckDestSupported(CUPS_HTTP_DEFAULT, &dest, info, name, value) != 0;
}

// The queue's media as it names them (media-supported: without the
// borderless variants a driver may add) and its default paper.
void readMedia(cups_dest_t& dest, cups_dinfo_t* info, Printer& queue) {
    if (ipp_attribute_t* supported =
            cupsFindDestSupported(CUPS_HTTP_DEFAULT, &dest, info, "media")) {
        for (int i = 0; i < ippGetCount(supported); ++i) {
            if (const char* name = ippGetString(supported, i, nullptr)) {
                queue.media.emplace_back(name);
            }
        }
    }
    int width = 0;
    int length = 0;
    cups_size_t size{};
    if (const pwg_media_t* media = pwgMediaForPWG(defaultOf(dest, info, "media").c_str())) {
        width = media->width;
        length = media->length;
    } else if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, &dest, info, 0, &size)) {
        width = size.width;
        length = size.length;
    }
    if (const short paper = PaperForSize(width, length); paper != 0) {
        queue.paperSize = paper;
    }
}

// "600dpi" or "600x1200dpi": the first number; 0 when it is none.
int dpiOf(const std::string& resolution) {
    const int dpi = std::atoi(resolution.c_str());
    return dpi >= 72 && dpi <= 2400 ? dpi : 0;
}

Printer queueOf(cups_dest_t& dest) {
    Printer queue;
    queue.name = dest.name;
    queue.kind = PrinterKind::Queue;
    queue.source = PrinterSource::Cups;
    queue.port = option(dest, "device-uri");
    queue.driver = option(dest, "printer-make-and-model");
    queue.comment = option(dest, "printer-info");
    queue.location = option(dest, "printer-location");
    queue.unprintableMm10 = kDefaultUnprintableMm10;
    const DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dest));
    if (!info) {
        return queue;
    }
    readMedia(dest, info.get(), queue);
    if (defaultOf(dest, info.get(), "orientation-requested") == "landscape") {
        queue.orientation = DMORIENT_LANDSCAPE;
    }
    if (const int dpi = dpiOf(defaultOf(dest, info.get(), "printer-resolution")); dpi != 0) {
        queue.dpi = dpi;
    }
    queue.color = supports(dest, info.get(), "print-color-mode", "color") &&
                  defaultOf(dest, info.get(), "print-color-mode") != "monochrome";
    queue.duplex = supports(dest, info.get(), "sides", "two-sided-long-edge");
    return queue;
}

CupsListing listQueues() {
    CupsListing listing;
    if (!PrintSystemRunning()) {
        return listing;
    }
    listing.running = true;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        cups_dest_t& dest = dests[i];
        if (dest.instance || std::strlen(dest.name) >= CCHDEVICENAME) {
            continue;
        }
        listing.queues.push_back(queueOf(dest));
        if (dest.is_default) {
            listing.defaultName = dest.name;
        }
    }
    cupsFreeDests(count, dests);
    return listing;
}

} // namespace

bool PrintSystemRunning() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                1, 3000, nullptr);
    if (!http) {
        return false;
    }
    httpClose(http);
    return true;
}

CupsListing ListCupsQueues() {
    // A print job looks its printer up several times, and the print system
    // may browse the network for a quarter of a second each time: a listing
    // of the same server serves for two seconds. Queue states are always
    // asked afresh (CupsQueueProblem).
    struct Cached {
        std::string server;
        std::chrono::steady_clock::time_point at;
        CupsListing listing;
    };
    static Cached* cached = new Cached;
    const std::string server = cupsServer();
    const auto now = std::chrono::steady_clock::now();
    if (cached->server != server || now - cached->at > std::chrono::seconds(2)) {
        *cached = {server, now, listQueues()};
    }
    return cached->listing;
}

} // namespace qr::spool
