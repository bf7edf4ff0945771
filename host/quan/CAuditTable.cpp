/*
 * Turns the audit entries of the manager's dataset into table rows, oldest first. kDefaultColumns
 * ties a column identifier to a getter of the entry, and Refresh uses that tie to fill the cells.
 * The manager must be set before InitialiseTable, which applies the stored columns and sort, fills
 * the rows and then settles the failure text. SetColumns keeps the column set and sort in members,
 * so that InitialiseTable can apply them again.
 */
#include "host/quan/CAuditTable.h"

#include "host/dataset/CQuanDataManager.h"

#include <algorithm>
#include <ctime>
#include <numeric>
#include <vector>

namespace {

using TextField = CString (CAuditItem::*)() const;

// Ties a column identifier to its texts and to the CAuditItem getter that fills it, so Refresh
// needs no switch over identifiers.
struct DefaultColumn {
    CAuditTable::eColumnIdentifiers identifier;
    const char* name;
    const char* heading;
    TextField field; // null for the time, which is formatted here
};

// What a lab reads an audit trail for: when, who, what was done to which
// item, the value before and after, and why.
constexpr DefaultColumn kDefaultColumns[] = {
    {CAuditTable::eColTime, "Time", "Time (UTC)", nullptr},
    {CAuditTable::eColUser, "User", "User", &CAuditItem::GetName},
    {CAuditTable::eColAction, "Action", "Action", &CAuditItem::GetAction},
    {CAuditTable::eColItem, "Item", "Item", &CAuditItem::GetItem},
    {CAuditTable::eColOldValue, "Old Value", "Old Value", &CAuditItem::GetOldValue},
    {CAuditTable::eColNewValue, "New Value", "New Value", &CAuditItem::GetNewValue},
    {CAuditTable::eColReason, "Reason", "Reason", &CAuditItem::GetReason},
};

// The column's entry of kDefaultColumns; null for an identifier the table
// does not know.
const DefaultColumn* knownColumn(LONG identifier) {
    for (const DefaultColumn& d : kDefaultColumns) {
        if (d.identifier == identifier) {
            return &d;
        }
    }
    return nullptr;
}

CColumn makeColumn(const DefaultColumn& d) {
    return CColumn(d.name, d.identifier, true, d.heading, CColumn::eAlignCentre, 0,
                   CColumn::eAlignLeft, CColumn::eInfoText, 0, 0, CColumn::eEditNone, "", "", 0,
                   CColumn::eFormatGeneral, "", true);
}

// "2025-12-01 07:00:00": the entry's time in UTC, as the heading says.
CString utcText(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32] = {};
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return CString(buffer);
}

// The entries' indexes in time order; equal times keep the file's order.
std::vector<int> timeOrder(const CQuanDataset& dataset) {
    std::vector<int> order(static_cast<size_t>(dataset.GetAuditCount()));
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes, not entries, so the dataset keeps its own order. Entries with times 30, 10,
    // 10 give 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return dataset.GetAuditItem(a).GetTime() < dataset.GetAuditItem(b).GetTime();
    });
    return order;
}

} // namespace

CAuditTable::CAuditTable() {
    CTable::SetColumns(m_columnSet);
}

void CAuditTable::GetDefaultColumns(CColumns& columns) const {
    columns.RemoveAll();
    for (const DefaultColumn& d : kDefaultColumns) {
        columns.Add(makeColumn(d));
    }
}

void CAuditTable::SetColumns(const CColumns& columns, long sortColumn, bool ascending) {
    m_columnSet = columns;
    m_lSortColumn = sortColumn;
    m_bAscending = ascending;
    CTable::SetColumns(m_columnSet);
    SetSortColumn(m_lSortColumn, m_bAscending);
}

bool CAuditTable::InitialiseTable() {
    m_strFailure.Empty();
    // The columns and sort are applied before the dataset is looked at, so a table without data
    // still has them.
    CTable::SetColumns(m_columnSet);
    SetSortColumn(m_lSortColumn, m_bAscending);
    Refresh();
    const CQuanDataset* dataset = m_pManager ? m_pManager->GetDataset() : nullptr;
    if (!dataset) {
        m_strFailure = "no dataset is loaded";
    } else if (dataset->GetAuditCount() == 0) {
        m_strFailure.Format("%s: the dataset has no audit trail",
                            dataset->GetFilePath().GetString());
    }
    return m_strFailure.IsEmpty();
}

void CAuditTable::Refresh(bool) {
    // The rows go first, so losing the dataset leaves an empty table rather than the old entries.
    RemoveAllRows();
    const CQuanDataset* dataset = m_pManager ? m_pManager->GetDataset() : nullptr;
    if (!dataset) {
        return;
    }
    // Looked up once per refresh rather than once per cell. Table columns count from 1 and this
    // vector from 0, hence the c - 1 below; an unknown identifier keeps a null entry so that the
    // positions still match.
    std::vector<const DefaultColumn*> columns;
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        columns.push_back(knownColumn(GetColumn(c).GetIdentifier()));
    }
    for (int index : timeOrder(*dataset)) {
        const CAuditItem& entry = dataset->GetAuditItem(index);
        const int row = AddRow();
        for (int c = 1; c <= GetNumberOfColumns(); ++c) {
            const DefaultColumn* column = columns[static_cast<size_t>(c - 1)];
            if (!column) {
                continue; // an empty column
            }
            if (column->field) {
                SetCellText(row, c, (entry.*column->field)());
            } else {
                // The time's cell also gets the raw seconds as its number, beside the formatted
                // text.
                SetCellText(row, c, utcText(entry.GetTime()), static_cast<double>(entry.GetTime()));
            }
        }
    }
}
