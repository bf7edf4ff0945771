// The application's format information handed to a print job: the report
// format, and the column sets (each with its sort column and direction) that
// table outputs made by the application for a soft copy use instead of the
// format's own.
#pragma once

#include "host/controls/CColumns.h"
#include "platform/core/CObject.h"

class CReportFormat;

class CFormatInfo : public CObject {
public:
    struct ColumnSet {
        CColumns m_Columns;
        LONG m_lSortColumn = -1; // -1: no sort column
        bool m_bSortAscending = true;
    };

    CFormatInfo() = default;
    explicit CFormatInfo(CReportFormat* format) : m_pReportFormat(format) {}

    CReportFormat* GetReportFormat() const { return m_pReportFormat; }
    void SetReportFormat(CReportFormat* format) { m_pReportFormat = format; }

    CReportFormat* m_pReportFormat = nullptr; // not owned
    ColumnSet m_SampleSummary;
    ColumnSet m_CompoundSummary;
    ColumnSet m_Totals;
    ColumnSet m_Audit;
    ColumnSet m_StatsCompound;
    ColumnSet m_StatsSample;
};
