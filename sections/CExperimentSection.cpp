#include "sections/CExperimentSection.h"

#include "format/CReportFormat.h"
#include "host/app/ApplicationServices.h"
#include "outputs/CExperimentOutput.h"
#include "platform/app/CPrintInfo.h"

#include <algorithm>
#include <memory>

namespace {

// How many of a group's reportable samples print their record under the
// format's print mode: all of them, the first alone, or none.
INT_PTR samplesToPrint(const CReportFormat& format, INT_PTR samples) {
    if (format.m_bReportExperimentPrintForAllSamples ||
        format.m_bReportExperimentPrintSelectionForAllSamples ||
        format.m_bReportExperimentPrintForFirstSampleSelectionForRest) {
        return samples;
    }
    if (format.m_bReportExperimentPrintForFirstSample ||
        format.m_bReportExperimentPrintSelectionForFirstSample) {
        return std::min<INT_PTR>(samples, 1);
    }
    return 0;
}

} // namespace

CExperimentSection::CExperimentSection(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                       const qr::sections::RequestLists* request, bool viewPrint)
    : CReportSection(manager, formatInfo, request), m_bViewPrint(viewPrint) {
}

int CExperimentSection::Print(const qr::sections::SectionContext& context) {
    SetContext(context.dc, context.info, context.output);
    BeginSection(context.y);
    auto output = std::make_unique<CExperimentOutput>(m_pDataManager, m_pFormatInfo, m_bViewPrint);
    // Lines are spaced by the font they print in, not by the report's
    // normal font, so they never overlap.
    m_nLineHeight = output->GetLineHeight(context.dc);
    const CReportFormat* format = reportFormat();
    bool printed = false;
    if (m_bViewPrint) {
        printed = printCurrentSample(*output);
    } else if (format) {
        printed = printGroups(*output, *format);
    }
    output.reset();
    if (!printed) {
        printEmptyMessage("No Experiment To Report");
    }
    Footer(printRect().bottom);
    return context.y;
}

bool CExperimentSection::printGroups(CExperimentOutput& output, const CReportFormat& format) {
    bool printed = false;
    CUIntArray groups;
    GetReportGroups(groups);
    for (UINT group : groups) {
        m_bTitlePending = true;
        m_nCurrentGroupID = static_cast<int>(group);
        CUIntArray samples;
        GetReportSampleIDs(m_nCurrentGroupID, samples);
        // A group without reportable samples prints nothing, not even its
        // title block.
        if (samples.IsEmpty()) {
            continue;
        }
        output.SetFirstSampleID(static_cast<int>(samples[0]));
        const INT_PTR count = samplesToPrint(format, samples.GetSize());
        for (INT_PTR i = 0; i < count; ++i) {
            printRecord(output, static_cast<int>(samples[i]), printed);
            printed = true;
        }
    }
    return printed;
}

bool CExperimentSection::printCurrentSample(CExperimentOutput& output) {
    const CUIntArray& current = qr::hostapp::Services().CurrentSamples();
    if (current.IsEmpty()) {
        return false;
    }
    // The view has no group: no title block is pending.
    printRecord(output, static_cast<int>(current[0]), false);
    return true;
}

void CExperimentSection::printRecord(CExperimentOutput& output, int sample, bool newPage) {
    m_nCurrentSampleID = sample;
    output.SetSampleID(sample);
    PrintPendingTitles(newPage);
    bool done = false;
    // The output cuts a line wider than the page into two, so the count of
    // lines can grow while they print.
    for (int line = 0; line < output.GetLines().GetSize(); ++line) {
        // A page breaks only for a line still to print: a record ending at
        // the foot of a page leaves no empty page behind it.
        if (line > 0 && printRect().top + m_nLineHeight >= printRect().bottom) {
            bool breakPage = true;
            PrintPendingTitles(breakPage);
        }
        output.Print(m_pDC, m_pInfo, printRect().left, printRect().top, line, done);
        printRect().top += m_nLineHeight;
    }
}
