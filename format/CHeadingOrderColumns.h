// The report header items in print order, each with its shown flag. Loading
// merges the order saved in a file with the items the set holds now, so items
// the program added since the file was saved still appear (hidden) and items
// it no longer knows are dropped.
#pragma once

#include "host/controls/CColumns.h"

class CMemIniFile;

class CHeadingOrderColumns : public CColumns {
public:
    CHeadingOrderColumns() = default;
    explicit CHeadingOrderColumns(const CColumn* columns) : CColumns(columns) {}
    CHeadingOrderColumns(const CHeadingOrderColumns& other) = default;
    CHeadingOrderColumns& operator=(const CHeadingOrderColumns& other) = default;
    ~CHeadingOrderColumns() override = default;

    bool SaveColumnsToFile(CMemIniFile& file, const CString& section) const;
    // The saved columns that the set holds now, in saved order with their
    // saved properties, then the set's other columns in their order, hidden.
    // When the section names no column the set is unchanged. Returns the
    // number of columns afterwards.
    int LoadColumnsFromFile(const CMemIniFile& file, const CString& section);
};
