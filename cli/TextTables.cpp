/*
 * Forms the text tables of a dataset group by handing a TextSource to the output classes. A caller
 * picks an entry of kTables, through TextTables or FindTextTable, fills the source's ids as the
 * entry's selection says and calls its form pointer. That function puts the format's columns or
 * options in place where it has some to set, builds the output object and lets it form the text;
 * formed then turns an empty text into false and a reason. The manager and formatInfo are
 * references, so what a function changes in them stays with the caller's objects.
 */
#include "cli/TextTables.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/quan/COverviewTable.h"
#include "outputs/CAuditOutput.h"
#include "outputs/CExperimentOutput.h"
#include "outputs/CMatrixFactorOutput.h"
#include "outputs/CMethodOutput.h"
#include "outputs/COverviewOutput.h"
#include "outputs/CStatisticsOutput.h"
#include "outputs/CSummaryOutput.h"
#include "outputs/CTotalsOutput.h"

namespace qr::cli {
namespace {

// Most tables can only fail to form when the group has nothing to show.
bool formed(const CString& formedText, CString& text, std::string& reason) {
    // text is assigned before the test, so a failed table leaves it empty, and reason is untouched
    // on success.
    text = formedText;
    if (text.IsEmpty()) {
        reason = "the group has nothing this table shows";
    }
    return !text.IsEmpty();
}

// The summary tables take the given format's column sets and sorts.
void useSummaryColumns(TextSource& source) {
    // Without a format file the summary settings already in formatInfo stand.
    if (const CReportFormat* format = source.format) {
        source.formatInfo.m_SampleSummary = {format->m_SampleSummaryColumns,
                                             format->m_lReportSampleColumnSortColumn,
                                             format->m_bReportSampleColumnSortAscending};
        source.formatInfo.m_CompoundSummary = {format->m_CompoundSummaryColumns,
                                               format->m_lReportCompoundColumnSortColumn,
                                               format->m_bReportCompoundColumnSortAscending};
    }
}

// The columns go into formatInfo before the output object is built on it. Here ids holds sample
// IDs.
bool sampleSummary(TextSource& source, CString& text, std::string& reason) {
    useSummaryColumns(source);
    CSummaryOutput output(&source.manager, &source.formatInfo, false, source.group,
                          source.selection);
    return formed(output.FormOutputBySample(source.ids), text, reason);
}

// Same path as sampleSummary, but ids holds compound IDs and the other summary is formed.
bool compoundSummary(TextSource& source, CString& text, std::string& reason) {
    useSummaryColumns(source);
    CSummaryOutput output(&source.manager, &source.formatInfo, false, source.group,
                          source.selection);
    return formed(output.FormOutputByCompound(source.ids), text, reason);
}

bool audit(TextSource& source, CString& text, std::string& reason) {
    const CQuanDataset* dataset = source.manager.GetDataset();
    // Tested here because formed would blame the group, while the audit trail belongs to the
    // dataset. A missing dataset gives the same reason as an empty trail.
    if (!dataset || dataset->GetAuditCount() == 0) {
        reason = "the dataset has no audit trail";
        return false;
    }
    CAuditOutput output(&source.manager, &source.formatInfo, source.format != nullptr, 0);
    return formed(output.FormOutput(source.ids), text, reason);
}

// With a format file, the overview shows what its Overview section prints.
bool overview(TextSource& source, CString& text, std::string& reason) {
    COverviewOutput output(&source.manager, &source.formatInfo, source.group);
    COverviewTable* table = output.GetOverviewTable();
    // The options must be set before FormOutput runs. With no format, or no table to set them on,
    // the table keeps its own settings.
    if (const CReportFormat* format = source.format; format && table) {
        table->SetAnalytesOnly(format->m_bReportOverviewAnalytesOnly, false);
        table->SetFailedPeakAdviceOnly(format->m_bPrintOnlyFailedAdvice, false);
        table->SetIsTransposed(format->m_bReportOverviewSamplesOnColumns, false);
        table->SetFlaggedReason(format->m_bReportOverviewFlags, false);
        table->SetDecimalPlaces(format->m_nReportOverviewDP, false);
    }
    return formed(output.FormOutput(source.ids), text, reason);
}

bool method(TextSource& source, CString& text, std::string& reason) {
    CMethodOutput output(&source.manager, &source.formatInfo, 0);
    // The group reaches this output through the setter, so the call has to come before FormOutput.
    output.SetGroupID(source.group);
    return formed(output.FormOutput(source.ids), text, reason);
}

// The group's first sample is the one a "whole record for the first
// sample" setting means, whichever samples are chosen.
bool experiment(TextSource& source, CString& text, std::string& reason) {
    // The full sample list serves twice: for the first sample and as the fallback when none were
    // chosen. In a group of samples 3, 4, 5 and 6 with 5 and 6 chosen, the first sample is still
    // 3.
    CUIntArray all;
    source.manager.GetSampleIDList(source.group, all);
    CExperimentOutput output(&source.manager, &source.formatInfo, false);
    // A group without samples has no element 0 to read.
    if (!all.IsEmpty()) {
        output.SetFirstSampleID(static_cast<int>(all[0]));
    }
    // Empty ids mean all samples, spelled out here as the full list. Both branches are lvalues of
    // one type, so no array is copied.
    return formed(output.FormOutput(source.ids.IsEmpty() ? all : source.ids), text, reason);
}

// With a format file, the totals show its Totals columns and sort.
bool totals(TextSource& source, CString& text, std::string& reason) {
    CTotalsOutput output(&source.manager, &source.formatInfo, source.format != nullptr,
                         source.group);
    return formed(output.FormOutput(source.ids), text, reason);
}

bool matrix(TextSource& source, CString& text, std::string& reason) {
    // FormOutput takes no IDs here, in keeping with TextSelection::None in the table's entry.
    CMatrixFactorOutput output(&source.manager, &source.formatInfo, true, source.group);
    return formed(output.FormOutput(), text, reason);
}

// With a format file, the statistics show its Statistics column sets and sorts.
bool statistics(TextSource& source, CString& text, std::string& reason) {
    CStatisticsOutput output(&source.manager, &source.formatInfo, source.format != nullptr,
                             source.group);
    return formed(output.FormOutput(), text, reason);
}

// The fields are positional: name, usage, selection, form function, sheet, item title, section.
// The selection must agree with the kind of IDs the form function expects, since ids is a plain
// number array that does not tell samples from compounds.
constexpr TextTable kTables[] = {
    {"sample-summary", "one table per sample, rows are compounds", TextSelection::Samples,
     sampleSummary, "Summary by sample", "Sample", SectionType::SampleSummary},
    {"compound-summary", "one table per compound, rows are samples", TextSelection::Compounds,
     compoundSummary, "Summary by compound", "Compound", SectionType::CompoundSummary},
    {"audit", "the dataset's audit trail", TextSelection::None, audit, "Audit trail", "",
     SectionType::Audit},
    {"overview", "concentrations, samples by compounds", TextSelection::None, overview, "Overview",
     "", SectionType::Overview},
    {"method", "the compound table of the group's method", TextSelection::Compounds, method,
     "Method", "", SectionType::Method},
    {"experiment", "the experiment records of the group's samples", TextSelection::Samples,
     experiment, "Experiment", "", std::nullopt},
    {"totals", "per sample, its totals groups' amounts and totals", TextSelection::Samples, totals,
     "Totals", "Sample", SectionType::Totals},
    {"matrix", "matrix factors: each analyte's solvent and matrix tables", TextSelection::None,
     matrix, "Matrix factors", "Analyte", SectionType::MatrixFactor},
    {"stats", "statistics of the group's replicate sets", TextSelection::None, statistics,
     "Statistics", "Replicate set", SectionType::Statistics},
};

} // namespace

// The span views a static array, so it and pointers to its entries stay valid for the whole run.
std::span<const TextTable> TextTables() {
    return kTables;
}

const TextTable* FindTextTable(std::string_view name) {
    // The comparison is of the full text and case-sensitive: "audit" is found, "Audit" is not.
    for (const TextTable& table : kTables) {
        if (name == table.name) {
            return &table;
        }
    }
    return nullptr;
}

} // namespace qr::cli
