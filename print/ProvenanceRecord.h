// The provenance record every PDF of a report carries (docs/pdf.md): which
// dataset and report format files printed it (names as given and SHA-256),
// the request, the printer's page settings, the time zone and locale its
// times were printed in and the clock reading, as JSON. `quanreport verify`
// reads it back to print the report again.
#pragma once

#include <ctime>
#include <string>

namespace qr::print {

// The report's input files as the program opened them; the print job adds
// the rest.
struct ProvenanceInputs {
    std::string dataset; // as given
    std::string datasetSha256;
    std::string format; // as given; "" for a new report format
    std::string formatSha256;
    std::string prefix;
};

struct ProvenanceRecord {
    static constexpr int kVersion = 1;

    std::string program; // "quanreport 0.1.0"
    ProvenanceInputs inputs;
    // The request as the pass printed it (ranges resolved).
    std::string groups;
    std::string samples;
    std::string compounds;
    bool all = false;
    bool separate = false;
    bool softCopy = false;
    bool viewPrint = false;
    // The printer and its page settings.
    std::string printer;
    std::string paper;
    std::string orientation;
    int resolution = 0;
    bool color = true;
    int marginMm10 = 0;
    bool pdfa = false;
    // The PDF engine when it is not cairo ("native"); a record of cairo's
    // files has no such member, so their records are as they were.
    std::string pdfEngine;
    // TZ as set ("" when unset: the system's zone), the zone the times show
    // ("UTC +0000") and the locale (LC_TIME).
    std::string timeZone;
    std::string zoneShown;
    std::string locale;
    // Whether SOURCE_DATE_EPOCH pinned the clock, and the reading the page
    // header printed.
    bool clockPinned = false;
    std::time_t clock = 0;

    std::string ToJson() const;
    // False with error (the JSON position or the field) for text that is
    // not a record of this version.
    static bool FromJson(const std::string& text, ProvenanceRecord& record, std::string& error);
};

} // namespace qr::print
