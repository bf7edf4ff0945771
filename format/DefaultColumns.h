// The default column sets a new report format starts from. Each array ends
// with an element whose identifier is CColumns::m_lEndOfColumns, so it can be
// handed to CColumns(const CColumn*).
#pragma once

#include "host/controls/CColumn.h"

namespace qr::format {

// Report header items, in the page header's default order.
const CColumn* ReportHeaderColumns();
// Sample information fields: heading of the Sample Summary, Totals and Sample sections.
const CColumn* SampleInformationColumns();
// Compound information fields: heading of the Compound section.
const CColumn* CompoundInformationColumns();
// Statistics fields: heading of the Statistics and Matrix Factor sections.
const CColumn* StatisticsColumns();
// Experiment sample fields: header fields of the Experiment section.
const CColumn* ExperimentSampleColumns();

} // namespace qr::format
