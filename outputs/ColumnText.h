// The text of one heading column for a record: the column's label, a colon,
// a blank and the value ("Sample ID: QC-01"), or the value alone when the
// column has no name.
#pragma once

#include "platform/core/CString.h"

class CColumn;
class CDatafileSampleInfo;
class CMethodRecord;

// The sample information field the column's identifier names.
CString SampleInfoFieldText(const CColumn& column, const CDatafileSampleInfo& info);
// The method field the column's identifier names, as the method formats it.
CString MethodFieldText(const CColumn& column, const CMethodRecord& record);
