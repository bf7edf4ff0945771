// The Experiment section: per group, the experiment records of the group's
// reportable samples that the format's print mode chooses, each record after
// the first on a page of its own; in view print, the record of the
// application's current sample alone. "No Experiment To Report" when no
// record prints.
#pragma once

#include "sections/CReportSection.h"

class CExperimentOutput;

class CExperimentSection : public CReportSection {
public:
    CExperimentSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                       const qr::sections::RequestLists* request, bool viewPrint);
    ~CExperimentSection() override = default;

    // Prints the records through an output of its own; the footer prints
    // on every exit. Returns y.
    int Print(const qr::sections::SectionContext& context) override;

private:
    // Each returns whether a record printed.
    bool printGroups(CExperimentOutput& output, const CReportFormat& format);
    bool printCurrentSample(CExperimentOutput& output);
    void printRecord(CExperimentOutput& output, int sample, bool newPage);

    bool m_bViewPrint;
    int m_nLineHeight = 0;
};
