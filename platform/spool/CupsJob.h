// Jobs to the system's print queues: a finished PDF document handed to CUPS
// as one stream, with the job's paper, orientation, copies, collation,
// sides and colour as its options (docs/printers.md, "System print
// queues").
#pragma once

#include "platform/core/BaseTypes.h"
#include "platform/gdi/Devices.h"

#include <string>
#include <utility>
#include <vector>

namespace qr::spool {

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// The options a job of this page format asks the queue for.
JobOptions CupsJobOptions(const qr::gdi::PageFormat& job);

// "" when the queue takes a job now; otherwise why not in one line naming
// it, with code ERROR_SERVICE_NOT_ACTIVE (the print system is not running),
// ERROR_INVALID_PRINTER_NAME (no such queue) or ERROR_NOT_READY (stopped,
// or refusing jobs).
std::string CupsQueueProblem(const std::string& queue, DWORD& code);

// Creates the job on the queue, streams pdf as its one document and follows
// the job until the print system has taken it. True with request set to
// the job's request id ("QUEUE-42"); false with code and a one-line error
// naming the queue and the reason, the job cancelled if it was made.
bool SubmitCupsJob(const std::string& queue, const std::string& title, const std::string& pdf,
                   const qr::gdi::PageFormat& job, std::string& request, DWORD& code,
                   std::string& error);

} // namespace qr::spool
