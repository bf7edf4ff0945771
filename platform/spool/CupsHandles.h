// Owners of the print system's destinations and their details, for the
// spooler's own sources (libcups stays out of the spooler's interface).
#pragma once

#include <cups/cups.h>
#include <memory>

namespace qr::spool {

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

} // namespace qr::spool
