// The system's print queues: the destinations of CUPS, listed as printers
// beside those of the printers file (docs/printers.md, "System print
// queues"). CUPS not running or not installed is no error here: the list is
// then empty.
#pragma once

#include "platform/spool/Spooler.h"

#include <string>
#include <vector>

namespace qr::spool {

struct CupsListing {
    bool running = false; // the print system answered
    std::vector<Printer> queues;
    std::string defaultName; // the system's default destination, if any
};

// Every destination of the print system that CUPS_SERVER (or the system's
// client settings) names, with each queue's paper, orientation,
// resolution, colour, media and duplex where the queue says. Instances
// ("queue/instance") and names longer than a DEVMODE's device name are
// left out.
CupsListing ListCupsQueues();
// Whether the print system answers at all.
bool PrintSystemRunning();

} // namespace qr::spool
