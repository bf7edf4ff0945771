/*
 * Builds a table of the compounds that share a totals group, with what one sample holds of each
 * and a closing total row. The setters store the scope and, when asked, run Refresh, which reads
 * the members through the dataset manager into m_members and then writes the rows from that list.
 * The total, its units and the sorted rows are worked out from the same list, so sorting reads
 * nothing from the dataset. The manager has to be set before the group, because the group's method
 * is looked up through it.
 */
#include "host/quan/CTotalsTable.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/table/CellText.h"

namespace {

struct DefaultColumn {
    CTotalsTable::eColumnIdentifiers identifier;
    const char* name;
    const char* heading;
    unsigned decimals; // numbers only
    bool number;
    bool shown;
};

// What a lab reads a total from, in order; the rest can be switched on.
constexpr DefaultColumn kDefaultColumns[] = {
    {CTotalsTable::eColName, "Name", "Compound", 0, false, true},
    {CTotalsTable::eColType, "Type", "Type", 0, false, false},
    {CTotalsTable::eColRT, "RT", "RT (min)", 2, true, true},
    {CTotalsTable::eColArea, "Area", "Area", 0, true, false},
    {CTotalsTable::eColHeight, "Height", "Height", 0, true, false},
    {CTotalsTable::eColResponse, "Response", "Response", 4, true, true},
    {CTotalsTable::eColAmount, "Amount", "Amount", 2, true, true},
    {CTotalsTable::eColUnits, "Units", "Units", 0, false, true},
    {CTotalsTable::eColTotalsGroup, "Totals Group", "Totals Group", 0, false, false},
};

CColumn makeColumn(const DefaultColumn& d) {
    // Only numbers with decimals get the fixed format: RT shows two places, while Area, with 0
    // decimals, falls to the general format.
    return CColumn(d.name, d.identifier, d.shown, d.heading, CColumn::eAlignCentre, 0,
                   d.number ? CColumn::eAlignRight : CColumn::eAlignLeft,
                   d.number ? CColumn::eInfoReal : CColumn::eInfoText, d.decimals, 0,
                   CColumn::eEditNone, "", "", 0,
                   d.number && d.decimals > 0 ? CColumn::eFormatFixed : CColumn::eFormatGeneral, "",
                   true);
}

} // namespace

void CTotalsTable::DefaultColumns(CColumns& columns) {
    columns.RemoveAll();
    for (const DefaultColumn& d : kDefaultColumns) {
        columns.Add(makeColumn(d));
    }
}

// The sort column is an identifier, not a position; ApplySort leaves the rows alone when the set
// has no such column.
void CTotalsTable::SetColumns(const CColumns& columns, long sortColumn, bool ascending) {
    CTable::SetColumns(columns);
    SetSortColumn(sortColumn, ascending);
}

void CTotalsTable::SetGroupID(int group, bool refresh) {
    // The method is stored before setScope, whose refresh already reads it. Without a manager it
    // becomes 0, and a method set earlier is overwritten in either case.
    m_nMethodID = m_pManager ? m_pManager->GetGroupMethodID(group) : 0;
    setScope(m_nGroupID, group, refresh);
}

void CTotalsTable::SetMethodID(int method, bool refresh) {
    setScope(m_nMethodID, method, refresh);
}

void CTotalsTable::SetSampleID(int sample, bool refresh) {
    setScope(m_nSampleID, sample, refresh);
}

void CTotalsTable::SetCompoundID(int compound, bool refresh) {
    setScope(m_nCompoundID, compound, refresh);
}

// The field is one of the scope members, passed by reference so that it holds the new ID before
// Refresh reads it. When several IDs change, passing refresh as false for all but the last avoids
// reading the dataset for a half-changed scope.
void CTotalsTable::setScope(int& field, int id, bool refresh) {
    field = id;
    if (refresh) {
        Refresh();
    }
}

// The reload argument is ignored: the members are read anew on each call. Without a manager, or
// when the method lacks the compound, the list stays empty and so does the table.
void CTotalsTable::Refresh(bool) {
    m_members.clear();
    m_strGroup.Empty();
    CMethodData totalsCompound;
    if (m_pManager && m_pManager->GetMethodCompound(m_nMethodID, m_nCompoundID, totalsCompound)) {
        // Set before memberIDs runs, which compares each compound's group with this member and not
        // with its argument.
        m_strGroup = totalsCompound.GetTotalsGroup();
        for (int id : memberIDs(totalsCompound)) {
            CMethodData record;
            if (m_pManager->GetMethodCompound(m_nMethodID, id, record)) {
                m_members.push_back(readMember(record));
            }
        }
    }
    fillRows();
}

// Relies on Refresh having checked the manager and set m_strGroup. The order of the method's ID
// list is kept, which gives the rows their unsorted order.
std::vector<int> CTotalsTable::memberIDs(const CMethodData& totalsCompound) const {
    // A compound in no totals group totals itself alone: an empty name
    // does not make the compounds without a group one group.
    if (m_strGroup.IsEmpty()) {
        return {totalsCompound.GetID()};
    }
    CUIntArray all;
    m_pManager->GetMethodCompoundIDList(m_nMethodID, all);
    std::vector<int> ids;
    for (UINT id : all) {
        CMethodData record;
        if (m_pManager->GetMethodCompound(m_nMethodID, static_cast<int>(id), record) &&
            record.GetTotalsGroup() == m_strGroup) {
            ids.push_back(static_cast<int>(id));
        }
    }
    return ids;
}

// Fills in as much as can be read. The name, type and units come from the method, so a member
// without a sample or peak still gets a row, with found left false and its numbers empty.
CTotalsTable::Member CTotalsTable::readMember(const CMethodData& record) const {
    Member member;
    member.name = record.GetName();
    member.type = record.GetCompoundType();
    member.units = record.GetRepUnits();
    CQuanSampleData sample;
    if (!m_pManager->GetSample(m_nSampleID, sample)) {
        return member;
    }
    // The sample's peaks and curves are its own group's, whichever group
    // the table was pointed at.
    const int group = sample.GetGroupID() != 0 ? sample.GetGroupID() : m_nGroupID;
    CPeakData peak;
    if (!m_pManager->GetSampleCompoundPeak(m_nSampleID, record.GetID(), group,
                                           CQuanDataManager::PeakOwn, peak, 0)) {
        return member;
    }
    member.found = true;
    member.rt = peak.GetFoundRT();
    member.area = peak.GetArea();
    member.height = peak.GetHeight();
    double response = 0;
    // A peak can be found without a response; the cell then stays empty instead of showing 0.
    if (m_pManager->GetSampleCompoundResponse(m_nSampleID, record.GetID(), group, response)) {
        member.response = response;
    }
    // As in the summary: a stored concentration without a curve to read
    // it from is no amount, and is not counted.
    if (hasFittedCurve(group, record.GetID())) {
        member.amount = peak.GetAnalConc();
    }
    return member;
}

bool CTotalsTable::hasFittedCurve(int group, int compound) const {
    CCalibrationData calibration;
    const int entry = m_pManager->GetGroupCalibrationEntryID(group, compound);
    // A compound the calibration does not hold reports the amount stored
    // with its peak.
    if (entry == 0 || !m_pManager->GetCalibrationCompound(m_pManager->GetGroupCalibrationID(group),
                                                          entry, calibration)) {
        return true;
    }
    // Reached only for a compound the calibration holds; its amount counts only if the fit is
    // valid.
    return calibration.GetFit().IsValid();
}

// Members without an amount are passed over, so their units cannot block a total. Comparing with
// the last counted member is enough, since the first difference ends the loop: ng, ng, pg returns
// true at the third.
bool CTotalsTable::mixedUnits() const {
    const CString* units = nullptr;
    for (const Member& member : m_members) {
        if (!member.amount) {
            continue;
        }
        if (units && *units != member.units) {
            return true;
        }
        units = &member.units;
    }
    return false;
}

// Stays empty until a first amount is met, which keeps "nothing found" apart from a total of 0.
// Amounts of 1.5, none and 2.5 give 4.0.
std::optional<double> CTotalsTable::GetTotal() const {
    std::optional<double> total;
    if (mixedUnits()) {
        return total;
    }
    for (const Member& member : m_members) {
        if (member.amount) {
            total = total.value_or(0) + *member.amount;
        }
    }
    return total;
}

void CTotalsTable::fillRows() {
    RemoveAllRows();
    for (const Member& member : m_members) {
        fillMember(AddRow(), member);
    }
    // A table without members gets no total row.
    if (!m_members.empty()) {
        fillTotal(AddRow());
    }
}

void CTotalsTable::ApplySort() {
    // FindColumn gives 0 for an identifier that is not among the columns, which count from 1.
    if (m_members.empty() || GetSortColumn() < 0 || FindColumn(GetSortColumn()) == 0) {
        return;
    }
    // The members alone are sorted, so that the total stays below them.
    RemoveAllRows();
    for (const Member& member : m_members) {
        fillMember(AddRow(), member);
    }
    // The base class sorts whatever rows the table holds at this moment, so the total may only be
    // added afterwards.
    CTable::ApplySort();
    fillTotal(AddRow());
}

void CTotalsTable::fillMember(int row, const Member& member) {
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        const CColumn& column = GetColumn(c);
        // The cell gets the unrounded value along with its formatted text; a missing value leaves
        // it empty.
        const auto number = [&](const std::optional<double>& value) {
            if (value) {
                SetCellText(row, c, qr::table::FormatCellNumber(column, *value), *value);
            }
        };
        switch (column.GetIdentifier()) {
        case eColName:
            SetCellText(row, c, member.name);
            break;
        case eColType:
            SetCellText(row, c, member.type);
            break;
        case eColRT:
            number(member.rt);
            break;
        case eColArea:
            number(member.area);
            break;
        case eColHeight:
            number(member.height);
            break;
        case eColResponse:
            number(member.response);
            break;
        case eColAmount:
            // A peak without a usable curve leaves the amount blank, whereas a missing peak is
            // spelled out.
            if (member.found) {
                number(member.amount);
            } else {
                SetCellText(row, c, m_szNotFound);
            }
            break;
        case eColUnits:
            SetCellText(row, c, member.units);
            break;
        case eColTotalsGroup:
            SetCellText(row, c, m_strGroup);
            break;
        default:
            break; // an identifier this table does not know shows an empty column
        }
    }
}

void CTotalsTable::fillTotal(int row) {
    const std::optional<double> total = GetTotal();
    const Member* counted = nullptr;
    for (const Member& member : m_members) {
        // Ends as the last member with an amount, or null when there is none. A total exists only
        // if some member has an amount and the units agree, so any counted member can supply the
        // units below.
        counted = member.amount ? &member : counted;
    }
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        const CColumn& column = GetColumn(c);
        switch (column.GetIdentifier()) {
        case eColName:
            SetCellText(row, c, "Total");
            break;
        case eColAmount:
            if (total) {
                SetCellText(row, c, qr::table::FormatCellNumber(column, *total), *total);
            } else {
                // With no total, a counted member means that the units differed; without one there
                // was nothing to add up.
                SetCellText(row, c, counted ? m_szMixedUnits : m_szNotFound);
            }
            break;
        case eColUnits:
            if (total) {
                SetCellText(row, c, counted->units);
            }
            break;
        case eColTotalsGroup:
            SetCellText(row, c, m_strGroup);
            break;
        default:
            break;
        }
    }
}
