/*
 * Fills the solvent or the matrix table of a matrix factor record, with mean, SD and %RSD rows
 * beneath the samples. Refresh gathers the record into Values, one per sample, writes them as
 * rows, sorts those and then appends the summary, which is computed from the same Values. Sample
 * and summary rows share fillRow, which finds a value by the column's identifier, so columns may
 * come in another order. A record given through ApplyData shows once the rows are filled again.
 */
#include "host/quan/CMatrixTable.h"

#include "host/dataset/CMatrixFactorData.h"
#include "host/numerics/CalibrationText.h"
#include "host/numerics/Statistics.h"
#include "host/table/CellText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using Id = CMatrixTable::eColumnIdentifiers;

// The highest identifier. Arrays sized kNumberColumns + 1 can be indexed by identifier directly,
// at the price of slots 0 and 1 staying unused.
constexpr int kNumberColumns = CMatrixTable::eColNormalisedFactor;

struct DefaultColumn {
    Id identifier;
    const char* name;
    const char* heading;
    bool number;
    bool matrixOnly;
};

constexpr DefaultColumn kDefaultColumns[] = {
    {CMatrixTable::eColSample, "Sample", "Sample", false, false},
    {CMatrixTable::eColAnalyteResponse, "Analyte Response", "Analyte Response", true, false},
    {CMatrixTable::eColISResponse, "IS Response", "IS Response", true, false},
    {CMatrixTable::eColAnalyteFactor, "Analyte MF", "Analyte MF", true, true},
    {CMatrixTable::eColISFactor, "IS MF", "IS MF", true, true},
    {CMatrixTable::eColNormalisedFactor, "IS-normalised MF", "IS-norm. MF", true, true},
};

CColumn makeColumn(const DefaultColumn& d, bool solvent) {
    // The first column says which table it is: solvent samples or matrix lots.
    const char* heading = d.identifier == CMatrixTable::eColSample
                              ? (solvent ? "Solvent Sample" : "Matrix Lot")
                              : d.heading;
    return CColumn(d.name, d.identifier, true, heading, CColumn::eAlignCentre, 0,
                   d.number ? CColumn::eAlignRight : CColumn::eAlignLeft,
                   d.number ? CColumn::eInfoReal : CColumn::eInfoText, 0, 0, CColumn::eEditNone, "",
                   "", 0, CColumn::eFormatGeneral, "", true);
}

// Fixed decimals, so a column's values line up and compare at a glance:
// responses and %RSD to two, factors to three (a factor of 0.9996 reads
// 1.000, not 1).
std::string formatValue(LONG identifier, bool percent, double value) {
    // Identifiers 4 to 6 are the factors. The percent flag takes precedence, so the %RSD of a
    // factor column prints as 5.20 while its mean prints as 0.987.
    const int decimals = !percent && identifier > CMatrixTable::eColISResponse ? 3 : 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

struct CMatrixTable::Values {
    CString sample;
    bool percent = false; // the %RSD row
    // Indexed by column identifier; absent values print empty.
    std::array<std::optional<double>, kNumberColumns + 1> numbers;
};

CMatrixTable::CMatrixTable() {
    CTable::SetColumns(CColumns());
}

void CMatrixTable::DefaultColumns(CColumns& columns, bool solvent) {
    columns.RemoveAll();
    for (const DefaultColumn& d : kDefaultColumns) {
        if (solvent && d.matrixOnly) {
            continue;
        }
        columns.Add(makeColumn(d, solvent));
    }
}

void CMatrixTable::SetType(bool solvent) {
    if (solvent != m_bSolvent) {
        // Set before the columns are applied, because GetDefaultColumns reads it to choose the
        // set.
        m_bSolvent = solvent;
        // An empty set follows the type's default columns.
        CTable::SetColumns(GetColumns());
    }
}

void CMatrixTable::SetColumns(const CColumns& columns, long sortColumn, bool ascending) {
    CTable::SetColumns(columns);
    SetSortColumn(sortColumn, ascending);
}

void CMatrixTable::InitialiseTable() {
    Refresh();
}

void CMatrixTable::ApplySort() {
    // Rebuilds the rows instead of sorting those present, since the summary rows among them would
    // be sorted too.
    Refresh();
}

void CMatrixTable::Refresh(bool) {
    RemoveAllRows();
    const std::vector<Values> samples = sampleValues();
    // Without samples the summary rows are left out as well.
    if (samples.empty()) {
        return;
    }
    for (const Values& v : samples) {
        fillRow(AddRow(), v);
    }
    // The base version must be named: the override calls Refresh, so a plain call would recurse
    // without end. It has to run before the summary rows exist, which keeps them last.
    CTable::ApplySort();
    fillSummaryRows(samples);
}

std::vector<CMatrixTable::Values> CMatrixTable::sampleValues() const {
    const int count = !m_pData     ? CMatrixFactorData::kNoTable
                      : m_bSolvent ? m_pData->GetSolventCount()
                                   : m_pData->GetMatrixCount();
    if (count == CMatrixFactorData::kNoTable) {
        return {};
    }
    const auto& items = m_bSolvent ? m_pData->GetSolventItems() : m_pData->GetMatrixItems();
    const qr::numerics::MatrixFactorResult& result = m_pData->GetResult();
    // Decides whether the internal standard's cells are filled at all, whatever the items hold.
    const bool internalStandard = m_pData->GetUsesIS();
    std::vector<Values> out;
    for (size_t i = 0; i < items.size(); ++i) {
        Values v;
        v.sample = items[i].description;
        v.numbers[eColAnalyteResponse] = items[i].analyte;
        if (internalStandard) {
            v.numbers[eColISResponse] = items[i].internalStandard;
        }
        // Factors are matched to samples by position. A sample beyond the end of the factors keeps
        // its responses and has empty factor cells.
        if (!m_bSolvent && i < result.lotFactors.size()) {
            v.numbers[eColAnalyteFactor] = result.lotFactors[i];
            if (internalStandard && i < result.lotNormalisedFactors.size()) {
                v.numbers[eColISFactor] = result.lotInternalStandardFactors[i];
                v.numbers[eColNormalisedFactor] = result.lotNormalisedFactors[i];
            }
        }
        out.push_back(v);
    }
    return out;
}

void CMatrixTable::fillSummaryRows(const std::vector<Values>& samples) {
    std::array<qr::numerics::ReplicateStatistics, kNumberColumns + 1> stats;
    for (int id = eColAnalyteResponse; id <= kNumberColumns; ++id) {
        std::vector<double> present;
        for (const Values& v : samples) {
            // Absent values are skipped rather than counted as 0, so a column without values gets
            // empty summary cells.
            if (const auto& value = v.numbers[static_cast<size_t>(id)]) {
                present.push_back(*value);
            }
        }
        stats[static_cast<size_t>(id)] = qr::numerics::ComputeReplicateStatistics(present);
    }
    // A member pointer picks the statistic, so one loop writes all three rows. Responses of 90,
    // 100 and 110 give 100, 10 and 10; a single sample gives a mean but neither SD nor %RSD.
    const struct {
        const char* name;
        std::optional<double> qr::numerics::ReplicateStatistics::*value;
    } rows[kSummaryRows] = {{"Mean", &qr::numerics::ReplicateStatistics::mean},
                            {"SD", &qr::numerics::ReplicateStatistics::sd},
                            {"%RSD", &qr::numerics::ReplicateStatistics::rsdPercent}};
    for (const auto& row : rows) {
        Values v;
        v.sample = row.name;
        v.percent = row.value == &qr::numerics::ReplicateStatistics::rsdPercent;
        for (int id = eColAnalyteResponse; id <= kNumberColumns; ++id) {
            v.numbers[static_cast<size_t>(id)] = stats[static_cast<size_t>(id)].*row.value;
        }
        fillRow(AddRow(), v);
    }
}

void CMatrixTable::fillRow(int row, const Values& v) {
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        const CColumn& column = GetColumn(c);
        const LONG id = column.GetIdentifier();
        if (id == eColSample) {
            SetCellText(row, c, v.sample);
            continue;
        }
        // This also keeps the identifier within the bounds of numbers, which it indexes below.
        if (id < eColAnalyteResponse || id > kNumberColumns) {
            continue; // an identifier this table does not know shows an empty column
        }
        const std::optional<double>& value = v.numbers[static_cast<size_t>(id)];
        if (!value) {
            continue;
        }
        // A column set that asks for a number format gets it.
        const CString text = column.GetFormatType() == CColumn::eFormatGeneral
                                 ? CString(formatValue(id, v.percent, *value).c_str())
                                 : qr::table::FormatCellNumber(column, *value);
        // The unrounded value goes along with the rounded text.
        SetCellText(row, c, text, *value);
    }
}
