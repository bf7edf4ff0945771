// Section types against the format file: each enable key switches on its
// own type and no other, and each orientation key turns its own type.
#include "format/SectionType.h"

#include "format/CReportFormat.h"
#include "host/controls/CMemIniFile.h"
#include "platform/gdi/PrinterTypes.h"

#include <gtest/gtest.h>

namespace {

using qr::format::IsSectionEnabled;
using qr::format::SectionOrientation;

// One row ties a section type to its ini section and to the two keys that steer it. The strings
// point at literals, so they stay valid for the whole run.
struct Keys {
    SectionType type;
    const char* section;
    const char* enable;
    const char* orientation;
};

// Rows are written out by hand because the key names follow no strict pattern: Totals is enabled
// by "ReportTotals" but turned by "ReportSummaryTotalsOrient". A type must appear once, since
// only() picks its row by type.
constexpr Keys kKeys[] = {
    {SectionType::CompoundSummary, "(CompoundSummary)", "ReportSummaryByCompound",
     "ReportSummaryByCompoundOrient"},
    {SectionType::SampleSummary, "(SampleSummary)", "ReportSummaryBySample",
     "ReportSummaryBySampleOrient"},
    {SectionType::Calibration, "(Calibration)", "ReportCalibration", "ReportCalibrationOrient"},
    {SectionType::Compound, "(Compounds)", "ReportCompounds", "ReportCompoundsOrient"},
    {SectionType::Sample, "(Samples)", "ReportSamples", "ReportSamplesOrient"},
    {SectionType::Totals, "(Totals)", "ReportTotals", "ReportSummaryTotalsOrient"},
    {SectionType::Audit, "(Audit)", "ReportAudit", "ReportAuditOrient"},
    {SectionType::Statistics, "(Statistics)", "ReportStats", "ReportStatsOrient"},
    {SectionType::Overview, "(Overview)", "ReportOverview", "ReportOverviewOrient"},
    {SectionType::Method, "(Method)", "ReportMethod", "ReportMethodOrient"},
    {SectionType::Experiment, "(Experiment)", "ReportExperiment", "ReportExperimentOrient"},
    {SectionType::SampleTemplate, "(SampleTemplate)", "ReportSampleTemplate",
     "ReportSampleTemplateOrient"},
    {SectionType::Pics, "(PICS)", "ReportPICS", "ReportPICSOrient"},
    {SectionType::MatrixFactor, "(Matrix)", "ReportMatrix", "ReportMatrixOrient"},
};

// A file that switches every section off and every orientation to
// landscape, but for the one key given.
CMemIniFile only(const Keys& keys, bool enableKey) {
    // With enableKey true, one enable key is TRUE and all orientation keys are FALSE; with false
    // it is the reverse. Every key is written, so no result rests on the loader's default for a
    // missing key.
    CMemIniFile file;
    for (const Keys& k : kKeys) {
        file.WriteBoolString(k.section, k.enable, enableKey && k.type == keys.type);
        file.WriteBoolString(k.section, k.orientation, !enableKey && k.type == keys.type);
    }
    return file;
}

TEST(SectionType, EachKeyOfTheFileTurnsItsOwnTypeOnly) {
    for (const Keys& keys : kKeys) {
        // Separate formats keep the two kinds of key apart, because a file made by only() has a
        // single TRUE in it.
        CReportFormat enabled;
        enabled.LoadReportFormatFromIni(only(keys, true), "");
        CReportFormat portrait;
        portrait.LoadReportFormatFromIni(only(keys, false), "");
        for (const Keys& other : kKeys) {
            // Comparing all 14 rows with all 14 gives 196 pairs, of which 14 expect a match. The
            // other 182 catch a key wired to a second type.
            const bool same = other.type == keys.type;
            EXPECT_EQ(IsSectionEnabled(enabled, other.type), same)
                << keys.enable << " " << other.enable;
            // TRUE under an orientation key means portrait and FALSE means landscape.
            EXPECT_EQ(SectionOrientation(portrait, other.type),
                      same ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE)
                << keys.orientation << " " << other.orientation;
        }
    }
}

} // namespace
