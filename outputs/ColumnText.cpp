/*
 * Builds heading texts by fetching the value under the column's identifier and passing it through
 * one shared labelling step, so both kinds of field look alike.
 */
#include "outputs/ColumnText.h"

#include "host/controls/CColumn.h"
#include "host/dataset/CMethodData.h"
#include "host/dataset/DatasetRecords.h"

namespace {

CString labelled(const CColumn& column, const CString& value) {
    if (column.GetName().IsEmpty()) {
        return value;
    }
    return column.GetName() + ": " + value;
}

} // namespace

CString SampleInfoFieldText(const CColumn& column, const CDatafileSampleInfo& info) {
    return labelled(column, info.GetInfo(column.GetIdentifier()));
}

CString MethodFieldText(const CColumn& column, const CMethodRecord& record) {
    // Starts zeroed, so a call that writes nothing gives an empty value; number only receives an
    // output that is not used here.
    char text[256] = {};
    double number = 0;
    record.MethodGetFieldStr(column.GetIdentifier(), true, text, 0, number);
    return labelled(column, CString(text));
}
