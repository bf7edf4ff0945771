/*
 * Builds five fixed column tables and hands each out as a pointer to its first element. The build
 * functions describe their rows through one helper that fills in the properties all columns share,
 * and each list closes with an end marker, the only sign of its length a caller gets. A template
 * keeps one vector per build function, so repeated calls return the same pointer and the caller
 * must not free it.
 */
#include "format/DefaultColumns.h"

#include "host/controls/CColumns.h"

#include <vector>

namespace qr::format {
namespace {

// Only the name, identifier, shown flag and heading vary between rows. The constructor arguments
// are positional, with runs of zeros and empty strings, so their order must be kept.
CColumn column(const char* name, LONG identifier, bool shown, const char* heading) {
    return CColumn(name, identifier, shown, heading, CColumn::eAlignCentre,
                   CColumn::m_nDefaultColumnWidth, CColumn::eAlignLeft, CColumn::eInfoText, 0, 0,
                   CColumn::eEditNone, "", "", 0, CColumn::eFormatGeneral, "", true);
}

// Its shown flag is true, as on a real column, so code walking an array has to test the identifier
// to find the end.
CColumn terminator() {
    return column("", CColumns::m_lEndOfColumns, true, "");
}

// All seven items share identifier 0, so only the name tells them apart.
std::vector<CColumn> buildReportHeader() {
    return {column("Report Title", 0, true, "Report Title"),
            column("Report Header", 0, true, "ReportHeader"),
            column("Dataset", 0, true, "Dataset"),
            column("Last Altered", 0, true, "Last Altered"),
            column("Signature", 0, false, "Signature"),
            column("Printed", 0, true, "Printed"),
            column("<Blank Line>", 0, false, "<Blank Line>"),
            terminator()};
}

// The first five fields start shown. Each identifier from 1 to 21 occurs once, but position does
// not give it: the 15th entry is 19 and the 16th is 15.
std::vector<CColumn> buildSampleInformation() {
    // Identifiers are the dataset's sample field numbers; "MS Method Name"
    // (19) sits between the inlet and pre-run method names on purpose.
    return {column("Name", 1, true, "Name"),
            column("Date", 2, true, "Date"),
            column("Time", 3, true, "Time"),
            column("ID", 4, true, "ID"),
            column("Description", 5, true, "Description"),
            column("Vial", 6, false, "Vial"),
            column("Job", 7, false, "Job"),
            column("Task", 8, false, "Task"),
            column("User", 9, false, "User"),
            column("Lab", 10, false, "Lab"),
            column("Instrument", 11, false, "Instrument"),
            column("Conditions", 12, false, "Conditions"),
            column("Submitter", 13, false, "Submitter"),
            column("Inlet Method Name", 14, false, "InletMethodName"),
            column("MS Method Name", 19, false, "MSMethodName"),
            column("Pre-Run Method Name", 15, false, "PreRunMethodName"),
            column("Post-Run Method Name", 16, false, "PostRunMethodName"),
            column("Switch Method Name", 17, false, "SwitchMethodName"),
            column("HPLC Method Name", 18, false, "HPLCMethodName"),
            column("Tune Method Name", 20, false, "TuneMethodName"),
            column("Sievora Name", 21, false, "SievoraName"),
            terminator()};
}

// Every field starts hidden, and the identifiers follow no order: 246 stands third, between 2 and
// 9.
std::vector<CColumn> buildCompoundInformation() {
    // Identifiers are method field numbers.
    return {column("Compound Name", 1, false, "Name"),
            column("CAS Number", 2, false, "CAS"),
            column("Compound Type", 246, false, "Compound Type"),
            column("Chrom. Trace", 9, false, "Trace"),
            column("Min. Blank Level", 162, false, "Min Blank"),
            column("Toxic Equiv 1", 103, false, "TEF1"),
            column("Toxic Equiv 2", 104, false, "TEF2"),
            column("Toxic Equiv 3", 105, false, "TEF3"),
            column("Toxic Equiv 4", 106, false, "TEF4"),
            column("Quan Trace Ratio", 242, false, "Trace Ratio"),
            column("Primary Ratio", 131, false, "Primary Ratio"),
            column("Secondary Ratio", 132, false, "Secondary Ratio"),
            column("Tertiary Ratio", 133, false, "Tertiary Ratio"),
            column("Quaternary Ratio", 134, false, "Quaternary Ratio"),
            column("Totals Group", 86, false, "Total Group"),
            terminator()};
}

// The five figures share identifier 1, so a lookup by it cannot tell the mean from the bias; the
// name does.
std::vector<CColumn> buildStatistics() {
    return {column("Compound", 0, true, "Compound"),
            column("Number of Samples", 1, true, "No. of Samples"),
            column("Mean", 1, true, "Mean"),
            column("Std.Dev.", 1, true, "Std.Dev."),
            column("%RSD", 1, true, "%RSD"),
            column("Bias", 1, true, "Bias"),
            terminator()};
}

std::vector<CColumn> buildExperimentSample() {
    std::vector<CColumn> columns;
    // The fields differ only in name, which also serves as the heading.
    for (const char* name :
         {"Resolved", "File Processed", "Acquired File Name", "Acquired Date", "Acquired Time",
          "Job Code", "Task Code", "User Name", "Laboratory Name", "Instrument", "Conditions",
          "Submitter", "SampleID", "Bottle Number", "Description"}) {
        columns.push_back(column(name, 0, false, name));
    }
    // Must follow the loop: it becomes the sixteenth element, after fifteen fields.
    columns.push_back(terminator());
    return columns;
}

// Built on first use, which is no later than the load of the library (see
// below), so a caller running during static initialisation still finds them.
template <std::vector<CColumn> (*Build)()>
const CColumn* array() {
    // Each build function gives its own instantiation with its own static, initialised once even
    // if first calls run concurrently. Being const, the vector never reallocates, so the returned
    // pointer holds until static destruction at exit.
    static const std::vector<CColumn> columns = Build();
    return columns.data();
}

// The comma operator makes the five calls for their side effect and drops the pointers.
[[maybe_unused]] const bool s_builtAtLoad =
    (ReportHeaderColumns(), SampleInformationColumns(), CompoundInformationColumns(),
     StatisticsColumns(), ExperimentSampleColumns(), true);

} // namespace

const CColumn* ReportHeaderColumns() {
    return array<buildReportHeader>();
}
const CColumn* SampleInformationColumns() {
    return array<buildSampleInformation>();
}
const CColumn* CompoundInformationColumns() {
    return array<buildCompoundInformation>();
}
const CColumn* StatisticsColumns() {
    return array<buildStatistics>();
}
const CColumn* ExperimentSampleColumns() {
    return array<buildExperimentSample>();
}

} // namespace qr::format
