/*
 * Builds a grid from a copied set of replicate statistics, with a row per compound or a row per
 * sample. ApplyStatistics stores the copy, buildColumns turns the column set into the table's real
 * columns, and Refresh empties the table and fills a row per record by matching column
 * identifiers. The sample layout takes its compound columns from the statistics, so statistics,
 * type and columns have to be set before InitialiseTable; a later Refresh refills the rows but
 * leaves the columns as they were.
 */
#include "host/quan/CStatsTable.h"

#include "host/numerics/CalibrationText.h"
#include "host/table/CellText.h"

namespace {

// Decides a column's alignment, data type, decimals and number format in makeColumn. Value, for
// example, gives a right-aligned real with two fixed decimals.
enum class Kind { Text, Count, Value, Percent, SignedPercent };

struct DefaultColumn {
    LONG identifier;
    const char* name;
    const char* heading;
    Kind kind;
};

// What a lab reads a replicate set by: the concentrations with the summary
// table's two decimals, the percentages with its one.
constexpr DefaultColumn kCompoundColumns[] = {
    {CStatsTable::eColCompound, "Compound", "Compound", Kind::Text},
    {CStatsTable::eColN, "n", "n", Kind::Count},
    {CStatsTable::eColMean, "Mean", "Mean", Kind::Value},
    {CStatsTable::eColSD, "SD", "SD", Kind::Value},
    {CStatsTable::eColRSD, "%RSD", "%RSD", Kind::Percent},
    {CStatsTable::eColBias, "Bias", "Bias %", Kind::SignedPercent},
    {CStatsTable::eColMin, "Min", "Min", Kind::Value},
    {CStatsTable::eColMax, "Max", "Max", Kind::Value},
    {CStatsTable::eColExpected, "Expected", "Exp. Conc.", Kind::Value},
};

constexpr DefaultColumn kSampleColumns[] = {
    {CStatsTable::eColSampleName, "Sample Name", "Sample Name", Kind::Text},
    {CStatsTable::eColSampleID, "Sample ID", "Sample ID", Kind::Text},
    {CStatsTable::eColConcentrations, "Concentrations", "Conc.", Kind::Value},
};

CColumn makeColumn(const DefaultColumn& d) {
    const bool number = d.kind != Kind::Text;
    const unsigned decimals = d.kind == Kind::Value ? 2 : d.kind == Kind::Text ? 0 : 1;
    // A signed percent is general: FormatDeviationPercent writes it.
    const bool fixed = d.kind == Kind::Value || d.kind == Kind::Percent;
    return CColumn(d.name, d.identifier, true, d.heading, CColumn::eAlignCentre, 0,
                   number ? CColumn::eAlignRight : CColumn::eAlignLeft,
                   d.kind == Kind::Count ? CColumn::eInfoInteger
                   : number              ? CColumn::eInfoReal
                                         : CColumn::eInfoText,
                   decimals, 0, CColumn::eEditNone, "", "", 0,
                   fixed ? CColumn::eFormatFixed : CColumn::eFormatGeneral, "", true);
}

// An empty value leaves the cell untouched, so a statistic that could not be computed shows as
// blank and not as 0.
void setNumber(CTable& table, int row, int column, const std::optional<double>& value) {
    if (value) {
        table.SetCellText(row, column, qr::table::FormatCellNumber(table.GetColumn(column), *value),
                          *value);
    }
}

// Signed, as a deviation reads, unless the column asks for a format of its own.
void setBias(CTable& table, int row, int column, const std::optional<double>& value) {
    if (value && table.GetColumn(column).GetFormatType() == CColumn::eFormatGeneral) {
        table.SetCellText(row, column, qr::numerics::FormatDeviationPercent(*value).c_str(),
                          *value);
    } else {
        setNumber(table, row, column, value);
    }
}

} // namespace

void CStatsTable::DefaultColumns(CColumns& columns, bool compound) {
    columns.RemoveAll();
    if (compound) {
        for (const DefaultColumn& d : kCompoundColumns) {
            columns.Add(makeColumn(d));
        }
    } else {
        for (const DefaultColumn& d : kSampleColumns) {
            columns.Add(makeColumn(d));
        }
    }
}

// Takes effect on the layout at the next InitialiseTable. To sort the sample table by a compound,
// name its own column: 1007 for compound 7, not eColConcentrations, which is replaced during
// layout.
void CStatsTable::SetColumns(const CColumns& columns, long sortColumn, bool ascending) {
    m_columns = columns;
    SetSortColumn(sortColumn, ascending);
}

void CStatsTable::SetGroupID(int group, bool refresh) {
    m_nGroupID = group;
    if (refresh) {
        Refresh();
    }
}

void CStatsTable::SetMethodID(int method, bool refresh) {
    m_nMethodID = method;
    if (refresh) {
        Refresh();
    }
}

void CStatsTable::SetSampleID(int sample, bool refresh) {
    m_nSampleID = sample;
    if (refresh) {
        Refresh();
    }
}

// Stores the copy without touching columns or cells. The compound table then needs a Refresh; the
// sample table needs InitialiseTable, since its columns depend on which compounds the statistics
// hold.
void CStatsTable::ApplyStatistics(const CQuanStatistics* statistics) {
    if (statistics) {
        m_statistics = *statistics;
    } else {
        m_statistics.reset();
    }
}

// Columns come first because the row fillers walk the columns that are in place.
void CStatsTable::InitialiseTable() {
    buildColumns();
    Refresh();
}

void CStatsTable::buildColumns() {
    // Works on a copy, so m_columns keeps the unexpanded concentrations column and can be laid out
    // again for other statistics.
    CColumns given = m_columns;
    if (given.GetTotal() == 0) {
        DefaultColumns(given, m_bCompound);
    }
    // The two tables reuse the same identifier numbers: 3 is eColMean here and eColConcentrations
    // in the sample table. Without this return the Mean column would be expanded into compound
    // columns below.
    if (m_bCompound) {
        CTable::SetColumns(given);
        return;
    }
    // The concentrations column becomes one column per compound of the set.
    CColumns laidOut;
    for (int i = 0; i < given.GetTotal(); ++i) {
        CColumn column;
        given.Get(i, column);
        if (column.GetIdentifier() != eColConcentrations) {
            laidOut.Add(column);
            continue;
        }
        // A hidden concentrations column is dropped, not laid out hidden, and without statistics
        // there are no compounds to name columns after.
        if (!column.GetShown() || !m_statistics) {
            continue;
        }
        for (const CQuanStatistics::CompoundRow& compound : m_statistics->compounds) {
            // Copying the template keeps its decimals, format and alignment; the name, heading and
            // identifier are replaced. Compound 7 gets identifier 1007, which fillSampleRow looks
            // for.
            CColumn perCompound = column;
            perCompound.SetName(compound.name);
            perCompound.SetHeading(compound.name);
            perCompound.SetIdentifier(m_lCompoundColumnBase + compound.compoundID);
            laidOut.Add(perCompound);
        }
    }
    CTable::SetColumns(laidOut);
}

// The argument is not used. Rows are removed before the check, so a table whose statistics were
// taken away ends up empty.
void CStatsTable::Refresh(bool) {
    RemoveAllRows();
    if (!m_statistics) {
        return;
    }
    if (m_bCompound) {
        for (const CQuanStatistics::CompoundRow& compound : m_statistics->compounds) {
            fillCompoundRow(AddRow(), compound);
        }
    } else {
        for (const CQuanStatistics::SampleRow& sample : m_statistics->samples) {
            fillSampleRow(AddRow(), sample);
        }
    }
}

void CStatsTable::fillCompoundRow(int row, const CQuanStatistics::CompoundRow& compound) {
    const qr::numerics::ReplicateStatistics& s = compound.stats;
    // Table columns count from 1, unlike the CColumns set in buildColumns, which counts from 0.
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        switch (GetColumn(c).GetIdentifier()) {
        case eColCompound:
            SetCellText(row, c, compound.name);
            break;
        case eColN:
            setNumber(*this, row, c, static_cast<double>(s.n));
            break;
        case eColMean:
            setNumber(*this, row, c, s.mean);
            break;
        case eColSD:
            setNumber(*this, row, c, s.sd);
            break;
        case eColRSD:
            setNumber(*this, row, c, s.rsdPercent);
            break;
        case eColBias:
            setBias(*this, row, c, s.biasPercent);
            break;
        case eColMin:
            setNumber(*this, row, c, s.min);
            break;
        case eColMax:
            setNumber(*this, row, c, s.max);
            break;
        case eColExpected:
            setNumber(*this, row, c, compound.expected);
            break;
        default:
            break; // an identifier this table does not know shows an empty column
        }
    }
}

void CStatsTable::fillSampleRow(int row, const CQuanStatistics::SampleRow& sample) {
    const auto& compounds = m_statistics->compounds;
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        const LONG identifier = GetColumn(c).GetIdentifier();
        if (identifier == eColSampleName) {
            SetCellText(row, c, sample.rawFile);
        } else if (identifier == eColSampleID) {
            SetCellText(row, c, sample.sampleIDText);
        }
        // The sample's concentrations run parallel to the compound list, so index k names the same
        // compound in both. The double bound stops at the shorter list, and compounds past its end
        // stay blank in this row.
        for (size_t k = 0; k < compounds.size() && k < sample.concentrations.size(); ++k) {
            if (identifier == m_lCompoundColumnBase + compounds[k].compoundID) {
                setNumber(*this, row, c, sample.concentrations[k]);
            }
        }
    }
}
