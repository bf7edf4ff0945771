/*
 * Turns the summary table's concentrations and flags into a grid of samples against compounds. The
 * setters store the scope and options, and Refresh rebuilds everything from them: readMatrix runs
 * a private summary table once per sample, buildColumns lays out the headings, and cellText joins
 * value and flags. The matrix is held as sample by compound in both orientations; transposing only
 * swaps the indexes when the cells are written. Refresh also counts the text lines, which
 * GetTableHeight needs, so the height is that of the last build.
 */
#include "host/quan/COverviewTable.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/quan/CSummaryTable.h"

#include <algorithm>

namespace {

// Screen pixels of a value column when the columns are not fitted.
constexpr int kFixedColumnWidth = 80;

// The number flag selects a fixed-decimal numeric column, used for the concentration asked of the
// summary. The grid's own value columns pass false, because their cells hold finished text that
// may be "ND" or run to two lines.
CColumn makeColumn(const CString& name, LONG identifier, const CString& heading, bool number,
                   int decimals, int width, bool right) {
    return CColumn(name, identifier, true, heading, CColumn::eAlignCentre, width,
                   right ? CColumn::eAlignRight : CColumn::eAlignLeft,
                   number ? CColumn::eInfoReal : CColumn::eInfoText,
                   static_cast<unsigned>(decimals), 0, CColumn::eEditNone, "", "", 0,
                   number ? CColumn::eFormatFixed : CColumn::eFormatGeneral, "", true);
}

} // namespace

// Samples by compounds, whatever the table shows on its rows.
struct COverviewTable::Matrix {
    std::vector<CString> samples;
    std::vector<CString> compounds;
    std::vector<std::vector<Cell>> cells; // [sample][compound]
};

// Looks the method up through the manager, so the manager must be set first; without one the
// method becomes 0. A differing method has to be set after the group, since this call replaces it.
void COverviewTable::SetGroupID(int group, bool refresh) {
    m_nGroupID = group;
    m_nMethodID = m_pManager ? m_pManager->GetGroupMethodID(group) : 0;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetMethodID(int method, bool refresh) {
    m_nMethodID = method;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetCompoundID(int compound, bool refresh) {
    m_nCompoundID = compound;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetIsTransposed(bool on, bool refresh) {
    m_bTransposed = on;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetAnalytesOnly(bool on, bool refresh) {
    m_bAnalytesOnly = on;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetFlaggedReason(bool on, bool refresh) {
    m_bFlaggedReason = on;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetFailedPeakAdviceOnly(bool on, bool refresh) {
    m_bFailedOnly = on;
    if (refresh) {
        Refresh();
    }
}

void COverviewTable::SetDecimalPlaces(int places, bool refresh) {
    // A request for 12 places is stored as 9, and one for -1 as 0.
    m_nDecimalPlaces = std::clamp(places, 0, m_nMaxDecimalPlaces);
    if (refresh) {
        Refresh();
    }
}

// True means that a build was run, not that it gave rows: a group without samples also returns
// true. GetIsValid answers that question.
bool COverviewTable::InitialiseTable() {
    if (!m_pManager || m_nMethodID == 0) {
        RemoveAllRows();
        return false;
    }
    Refresh();
    return true;
}

std::vector<int> COverviewTable::compoundIDs() const {
    CUIntArray all;
    if (!m_pManager->GetMethodCompoundIDList(m_nMethodID, all)) {
        return {};
    }
    std::vector<int> ids;
    for (UINT id : all) {
        CMethodData record;
        // An id whose record can't be read is left out here, so readMatrix can read the names
        // again from the returned ids.
        if (!m_pManager->GetMethodCompound(m_nMethodID, static_cast<int>(id), record)) {
            continue;
        }
        if (!m_bAnalytesOnly || record.GetCompoundType().CompareNoCase("Analyte") == 0) {
            ids.push_back(static_cast<int>(id));
        }
    }
    return ids;
}

COverviewTable::Matrix COverviewTable::readMatrix() const {
    Matrix matrix;
    const std::vector<int> compounds = compoundIDs();
    CUIntArray samples;
    // With no compounds or no sample list the matrix stays empty, and Refresh then leaves just the
    // corner column and no rows.
    if (compounds.empty() || !m_pManager->GetSampleIDList(m_nGroupID, samples)) {
        return matrix;
    }
    for (int compound : compounds) {
        CMethodData record;
        m_pManager->GetMethodCompound(m_nMethodID, compound, record);
        matrix.compounds.push_back(record.GetName());
    }
    // The summary table's own values and flags, so that the overview never
    // tells a concentration the summary reports differently.
    CSummaryTable summary;
    CColumns columns;
    // The order matters: the cells are read back by position below, 1 for the concentration and 2
    // for the flags.
    columns.Add(makeColumn("Concentration", CSummaryTable::eColConcentration, "Conc.", true,
                           m_nDecimalPlaces, 0, true));
    columns.Add(makeColumn("Flags", CSummaryTable::eColFlags, "Flags", false, 0, 0, false));
    summary.SetDatasetManager(m_pManager);
    summary.SetColumns(columns, -1, true, false);
    summary.SetDisplayByCompound(false);
    summary.SetGroupID(m_nGroupID, false);
    summary.SetMethodID(m_nMethodID, false);
    CUIntArray compoundList;
    // Same order as matrix.compounds, so that summary row r belongs to compound r - 1 of the
    // matrix.
    for (int compound : compounds) {
        compoundList.Add(static_cast<UINT>(compound));
    }
    for (UINT sample : samples) {
        CQuanSampleData sampleData;
        // Skipping before anything is stored keeps the sample names and the cell rows the same
        // length.
        if (!m_pManager->GetSample(static_cast<int>(sample), sampleData)) {
            continue;
        }
        summary.SetSampleID(static_cast<int>(sample), false);
        summary.InitialiseTable(compoundList);
        std::vector<Cell> row;
        bool failed = false;
        for (int r = 1; r <= summary.GetNumberOfRows(); ++r) {
            Cell cell{summary.GetCellText(r, 1), summary.GetCellText(r, 2)};
            // Not found is the finding itself, not a reason.
            if (cell.flags == "ND") {
                cell.value = "ND";
                cell.flags.Empty();
            }
            failed = failed || !cell.flags.IsEmpty();
            row.push_back(cell);
        }
        // One flagged compound keeps the sample's whole row, unflagged values included.
        if (m_bFailedOnly && !failed) {
            continue;
        }
        matrix.samples.push_back(sampleData.GetRawDataFileName());
        matrix.cells.push_back(std::move(row));
    }
    return matrix;
}

CString COverviewTable::cellText(const Cell& cell) const {
    if (!m_bFlaggedReason || cell.flags.IsEmpty()) {
        return cell.value;
    }
    return cell.value + "\n" + cell.flags;
}

void COverviewTable::buildColumns(const std::vector<CString>& names, const CString& corner) {
    CColumns columns;
    columns.Add(makeColumn(corner, 1, corner, false, 0, 0, false));
    const int width = m_bResizeColumns ? 0 : kFixedColumnWidth;
    for (size_t i = 0; i < names.size(); ++i) {
        // Right-aligned, values of the same decimals line up by their points.
        columns.Add(
            makeColumn(names[i], static_cast<LONG>(i + 2), names[i], false, 0, width, true));
    }
    CTable::SetColumns(columns);
}

void COverviewTable::Refresh(bool) {
    RemoveAllRows();
    m_lLines = 0;
    if (!m_pManager) {
        CTable::SetColumns(CColumns());
        return;
    }
    const Matrix matrix = readMatrix();
    const std::vector<CString>& rowNames = m_bTransposed ? matrix.compounds : matrix.samples;
    const std::vector<CString>& columnNames = m_bTransposed ? matrix.samples : matrix.compounds;
    buildColumns(columnNames, m_bTransposed ? "Compound" : "Sample");
    // Needed for the transposed table too: its compounds would otherwise give rows with a name and
    // no value columns.
    if (matrix.samples.empty()) {
        return;
    }
    m_lLines = 1;
    for (size_t r = 0; r < rowNames.size(); ++r) {
        const int row = AddRow();
        SetCellText(row, 1, rowNames[r]);
        long lines = 1;
        for (size_t c = 0; c < columnNames.size(); ++c) {
            // Transposed, the row counts compounds and the column samples, hence the swapped
            // indexes.
            const Cell& cell = m_bTransposed ? matrix.cells[c][r] : matrix.cells[r][c];
            const CString text = cellText(cell);
            SetCellText(row, static_cast<int>(c + 2), text);
            lines = std::max(lines, text.Find('\n') >= 0 ? 2L : 1L);
        }
        // A row counts two lines as soon as one of its cells has flags. The headings, two plain
        // rows and one flagged row make 1 + 1 + 1 + 2 = 5.
        m_lLines += lines;
    }
}

bool COverviewTable::GetIsValid() const {
    return GetNumberOfRows() > 0 && GetNumberOfColumns() > 1;
}

long COverviewTable::GetTableHeight() const {
    // The whole product is converted before the fraction is dropped, so rounding losses don't add
    // up over the rows.
    return static_cast<long>(static_cast<double>(m_lLines * GetLineRowHeight()) *
                             m_dTWIPStoHIMETRIC);
}
