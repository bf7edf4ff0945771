/*
 * Turns a page format into print options and hands a finished PDF to a CUPS queue as one job.
 * SubmitCupsJob first asks CupsQueueProblem whether the queue can take work, then creates the job,
 * streams the document into it and asks for the job's state. The calls share the default CUPS
 * connection and its last error, so an error text has to be taken before the next request replaces
 * it. Failures come back as a sentence for the user plus a Windows error code.
 */
#include "platform/spool/CupsJob.h"

#include "platform/spool/CupsHandles.h"
#include "platform/spool/CupsQueues.h"

#include <algorithm>
#include <cstring>
#include <cups/cups.h>

namespace qr::spool {
namespace {

constexpr const char* kNotRunning = "the print system is not running";

std::string quoted(const std::string& queue) {
    return "the print queue \"" + queue + "\"";
}

// The queue's state as it is now, asked of the print system: the cached
// destination may be older, and lacks the state message.
struct QueueState {
    // These defaults stand when the print system gives no answer or leaves an attribute out, so a
    // failed query does not block printing.
    int state = IPP_PSTATE_IDLE;
    bool accepting = true;
    std::string reason;
};

QueueState stateOf(const std::string& queue) {
    QueueState now;
    char uri[HTTP_MAX_URI];
    // The URI coding escapes the queue name: "front desk" becomes "/printers/front%20desk".
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-state", "printer-state-message",
                                          "printer-state-reasons", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                  kWanted);
    // cupsDoRequest frees the request whatever the outcome, so only the response is left to
    // delete.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) {
        return now;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        now.state = ippGetInteger(a, 0);
    }
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
        now.accepting = ippGetBoolean(a, 0) != 0;
    }
    ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    // The printer's own message wins. Without one the state reasons are joined by commas, unless
    // the first is "none", the keyword for nothing to report.
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    if (text && *text) {
        now.reason = text;
    } else if (const char* first = reasons ? ippGetString(reasons, 0, nullptr) : nullptr;
               first && std::strcmp(first, "none") != 0) {
        char words[256];
        ippAttributeString(reasons, words, sizeof words);
        now.reason = words;
    } else {
        now.reason = "no reason given";
    }
    ippDelete(response);
    return now;
}

// The error of the last request, in the print system's words.
std::string lastError() {
    const char* text = cupsLastErrorString();
    return text && *text ? text : ippErrorString(cupsLastError());
}

bool failWith(std::string& error, DWORD& code, DWORD why, const std::string& text) {
    error = text;
    code = why;
    return false;
}

// The job's state once the print system has its document; aborted or
// cancelled means it was refused after all.
bool jobTaken(const std::string& queue, int id, std::string& error, DWORD& code) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const kWanted[] = {"job-state", "job-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* message = ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT);
    // An unanswered query or a missing state counts as pending: the document has already been
    // accepted by then, so only an explicit aborted or cancelled state fails the job.
    const int now = state ? ippGetInteger(state, 0) : IPP_JSTATE_PENDING;
    const char* why = message ? ippGetString(message, 0, nullptr) : nullptr;
    // Copied into a string before ippDelete, because why points into the response.
    const std::string reason = why && *why ? std::string(": ") + why : "";
    ippDelete(response);
    if (now == IPP_JSTATE_ABORTED || now == IPP_JSTATE_CANCELED) {
        return failWith(error, code, ERROR_NOT_READY,
                        quoted(queue) + " " +
                            (now == IPP_JSTATE_ABORTED ? "aborted" : "cancelled") + " job " +
                            queue + "-" + std::to_string(id) + reason);
    }
    return true;
}

// Streams the document into the job; false with the reason.
bool sendDocument(cups_dest_t& dest, cups_dinfo_t* info, int id, const std::string& title,
                  const std::string& pdf, std::string& reason) {
    // The final 1 marks this as the job's last document, so the job can be closed once it has
    // arrived.
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, &dest, info, id, title.c_str(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE) {
        reason = lastError();
        return false;
    }
    constexpr size_t kChunk = 64 * 1024;
    bool sent = true;
    // The last piece is cut to what is left: 150000 bytes go out as 65536, 65536 and 18928. The
    // first refused piece ends the loop.
    for (size_t at = 0; sent && at < pdf.size(); at += kChunk) {
        const size_t length = std::min(kChunk, pdf.size() - at);
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data() + at, length) ==
               HTTP_STATUS_CONTINUE;
    }
    // Finishing reads the answer, which says why a stream was cut short.
    const ipp_status_t status = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, &dest, info);
    // IPP status codes up to this one are the successful ones, including the one for ignored or
    // substituted options; anything higher is an error.
    if (!sent || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        reason = lastError();
        return false;
    }
    return true;
}

} // namespace

JobOptions CupsJobOptions(const qr::gdi::PageFormat& job) {
    JobOptions options;
    // The lookup takes hundredths of a millimetre and the format holds tenths: an A4 width of 2100
    // becomes 21000. Without a match no media option is sent and the queue's default applies.
    if (const pwg_media_t* media = pwgMediaForSize(job.widthMm10 * 10, job.heightMm10 * 10)) {
        options.emplace_back("media", media->pwg);
    }
    // IPP's orientation values: 3 is portrait, 4 is landscape.
    options.emplace_back("orientation-requested",
                         job.orientation == DMORIENT_LANDSCAPE ? "4" : "3");
    // Zero or negative copies are sent as one.
    options.emplace_back("copies", std::to_string(std::max(job.copies, 1)));
    options.emplace_back("multiple-document-handling",
                         job.collate ? "separate-documents-collated-copies"
                                     : "separate-documents-uncollated-copies");
    options.emplace_back("sides", job.duplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                                  : job.duplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                                   : "one-sided");
    options.emplace_back("print-color-mode", job.color ? "color" : "monochrome");
    return options;
}

// An empty answer means the queue can take a job. Go by the text and not by code, which is already
// ERROR_NOT_READY when the state checks begin and keeps that value if they pass.
std::string CupsQueueProblem(const std::string& queue, DWORD& code) {
    if (!PrintSystemRunning()) {
        code = ERROR_SERVICE_NOT_ACTIVE;
        return "cannot print to \"" + queue + "\": " + kNotRunning;
    }
    const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    if (!dest) {
        code = ERROR_INVALID_PRINTER_NAME;
        return "the print system has no queue \"" + queue + "\"";
    }
    code = ERROR_NOT_READY;
    const QueueState now = stateOf(queue);
    if (now.state == IPP_PSTATE_STOPPED) {
        return quoted(queue) + " is stopped: " + now.reason;
    }
    if (!now.accepting) {
        return quoted(queue) + " does not accept jobs: " + now.reason;
    }
    return "";
}

bool SubmitCupsJob(const std::string& queue, const std::string& title, const std::string& pdf,
                   const qr::gdi::PageFormat& job, std::string& request, DWORD& code,
                   std::string& error) {
    if (error = CupsQueueProblem(queue, code); !error.empty()) {
        return false;
    }
    // Looked up afresh; if the queue has vanished since the check, info stays null too and the
    // same failure covers both.
    const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    const DestInfo info(dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()) : nullptr);
    if (!info) {
        return failWith(error, code, ERROR_NOT_READY,
                        "cannot ask " + quoted(queue) + " for its settings: " + lastError());
    }
    cups_option_t* options = nullptr;
    int count = 0;
    // cupsAddOption copies name and value and may move the array, hence the returned count and the
    // pointer passed by address. The array is released right after the job is created, on success
    // and failure alike.
    for (const auto& [name, value] : CupsJobOptions(job)) {
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    }
    int id = 0;
    const ipp_status_t created = cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest.get(), info.get(), &id,
                                                   title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (created > IPP_STATUS_OK_EVENTS_COMPLETE || id <= 0) {
        return failWith(error, code, ERROR_NOT_READY,
                        quoted(queue) + " refused the job: " + lastError());
    }
    std::string reason;
    // The job already exists here, so a failed transfer must cancel it or it would stay in the
    // queue without its document. reason was filled before the cancel request, which sets a last
    // error of its own.
    if (!sendDocument(*dest, info.get(), id, title, pdf, reason)) {
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.get(), id);
        return failWith(error, code, ERROR_NOT_READY,
                        quoted(queue) + " did not take the document: " + reason);
    }
    if (!jobTaken(queue, id, error, code)) {
        return false;
    }
    // Set only on full success, in the queue-number form: job 42 on "office" gives "office-42".
    request = queue + "-" + std::to_string(id);
    return true;
}

} // namespace qr::spool
