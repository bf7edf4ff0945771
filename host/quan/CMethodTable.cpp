/*
 * Lists compounds of one method as rows, joining what the method record, the group's calibration
 * and the group's samples say of them. Refresh takes the compound IDs from rowIDs, loads their
 * records, lets readValues gather the cells into Values and has fillRow place them by column
 * identifier. m_nMethodID chooses the records and tolerances, while m_nGroupID chooses the curve,
 * RT and qualifier traces. The manager must be in place before SetGroupID, which asks it for the
 * method, and InitialiseTable must come before SetCompoundIDList, whose list it would drop.
 */
#include "host/quan/CMethodTable.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/table/CellText.h"

#include <algorithm>
#include <string>

namespace {

struct DefaultColumn {
    CMethodTable::eColumnIdentifiers identifier;
    const char* name;
    const char* heading;
    unsigned decimals; // numbers only
    bool number;
    bool shown;
    int width = 0; // screen pixels; 0: fitted
};

// The columns a lab checks a method by, in order; the rest can be switched on.
constexpr DefaultColumn kDefaultColumns[] = {
    {CMethodTable::eColName, "Name", "Compound", 0, false, true},
    {CMethodTable::eColType, "Type", "Type", 0, false, true},
    {CMethodTable::eColCAS, "CAS", "CAS", 0, false, false},
    {CMethodTable::eColRT, "RT", "RT (min)", 2, true, true},
    // A transition wraps badly, so its column keeps the width of a typical one.
    {CMethodTable::eColTrace, "Trace", "Quan. Trace", 0, false, true, 100},
    {CMethodTable::eColQualifiers, "Qualifiers", "Qual. Traces", 0, false, false},
    {CMethodTable::eColInternalStandard, "Internal Standard", "Internal Standard", 0, false, true},
    {CMethodTable::eColCurve, "Curve", "Curve", 0, false, true},
    {CMethodTable::eColWeighting, "Weighting", "Weighting", 0, false, true},
    {CMethodTable::eColOrigin, "Origin", "Origin", 0, false, false},
    {CMethodTable::eColResponse, "Response", "Response", 0, false, false},
    {CMethodTable::eColCalPoints, "Cal. Points", "Cal. Points", 0, true, false},
    {CMethodTable::eColUnits, "Units", "Units", 0, false, true},
    {CMethodTable::eColReportLimit, "Report Limit", "Report Limit", 0, true, true},
    {CMethodTable::eColStandardTolerance, "Standard Tolerance", "Std Tol. %", 0, true, true},
    {CMethodTable::eColLowestStandardTolerance, "Lowest Standard Tolerance", "Lowest Std Tol. %", 0,
     true, true},
    {CMethodTable::eColQCTolerance, "QC Tolerance", "QC Tol. %", 0, true, true},
    {CMethodTable::eColAlwaysPrint, "Always Print", "Always Print", 0, false, false},
    {CMethodTable::eColTotalsGroup, "Totals Group", "Totals Group", 0, false, false},
    {CMethodTable::eColCalCompound, "Cal. Compound", "Cal. Compound", 0, false, false},
};

CColumn makeColumn(const DefaultColumn& d) {
    // A number with decimals gets the fixed format, so RT has two places, while a number with 0
    // decimals, such as the report limit, gets the general format. Columns that start hidden are
    // built too, with d.shown false.
    return CColumn(d.name, d.identifier, d.shown, d.heading, CColumn::eAlignCentre, d.width,
                   d.number ? CColumn::eAlignRight : CColumn::eAlignLeft,
                   d.number ? CColumn::eInfoReal : CColumn::eInfoText, d.decimals, 0,
                   CColumn::eEditNone, "", "", 0,
                   d.number && d.decimals > 0 ? CColumn::eFormatFixed : CColumn::eFormatGeneral, "",
                   true);
}

const char* curveText(qr::numerics::FitType type) {
    return type == qr::numerics::FitType::Quadratic ? "Quadratic" : "Linear";
}

// As the calibration description names them.
const char* weightingText(qr::numerics::Weighting weighting) {
    switch (weighting) {
    case qr::numerics::Weighting::InverseX:
        return "1/x";
    case qr::numerics::Weighting::InverseXSquared:
        return "1/x^2";
    case qr::numerics::Weighting::None:
        break;
    }
    return "None";
}

const char* originText(qr::numerics::OriginMode origin) {
    switch (origin) {
    case qr::numerics::OriginMode::Force:
        return "Force";
    case qr::numerics::OriginMode::Include:
        return "Include";
    case qr::numerics::OriginMode::Free:
        // Free shares the final return, so a curve whose origin is neither forced nor included
        // reads Exclude.
        break;
    }
    return "Exclude";
}

void append(CString& list, const CString& item) {
    // The separator goes in front of an item once the list has text, so neither end gets a stray
    // comma: A and then B give "A, B".
    if (!list.IsEmpty()) {
        list += ", ";
    }
    list += item;
}

} // namespace

// The cells of one row, gathered in full whichever columns are shown. An absent number means an
// empty cell, which differs from a value of 0.
struct CMethodTable::Values {
    CString name, type, cas, trace, qualifiers, internalStandards, curve, weighting, origin,
        response, units, alwaysPrint, totalsGroup, calCompound;
    std::optional<double> rt, reportLimit, standardTolerance, lowestStandardTolerance, qcTolerance,
        calPoints;
};

void CMethodTable::DefaultColumns(CColumns& columns) {
    columns.RemoveAll();
    for (const DefaultColumn& d : kDefaultColumns) {
        columns.Add(makeColumn(d));
    }
}

void CMethodTable::SetColumns(const CColumns& columns, long sortColumn, bool ascending) {
    CTable::SetColumns(columns);
    SetSortColumn(sortColumn, ascending);
}

void CMethodTable::SetGroupID(int group, bool refresh) {
    m_nGroupID = group;
    // Choosing a group also replaces a method set earlier, so a method that differs from the
    // group's must be set afterwards. Without a manager the method becomes 0.
    m_nMethodID = m_pManager ? m_pManager->GetGroupMethodID(group) : 0;
    if (refresh) {
        Refresh();
    }
}

void CMethodTable::SetMethodID(int method, bool refresh) {
    m_nMethodID = method;
    if (refresh) {
        Refresh();
    }
}

void CMethodTable::SetCompoundIDList(const CUIntArray& ids, bool refresh) {
    // Copies the IDs. An empty list still counts as a list and gives no rows, unlike an absent
    // one, which stands for the whole method.
    m_compoundIDs.emplace(ids.begin(), ids.end());
    if (refresh) {
        Refresh();
    }
}

void CMethodTable::InitialiseTable() {
    // Drops a list given earlier, so the table returns to all compounds of the method.
    m_compoundIDs.reset();
    Refresh();
}

std::vector<int> CMethodTable::rowIDs() const {
    // The given list sets the order of the rows, and an ID that occurs twice can give two rows.
    if (m_compoundIDs) {
        return *m_compoundIDs;
    }
    CUIntArray all;
    // Refresh has already returned if m_pManager is null; a new caller of this method must check
    // that itself.
    if (!m_pManager->GetMethodCompoundIDList(m_nMethodID, all)) {
        return {};
    }
    return std::vector<int>(all.begin(), all.end());
}

void CMethodTable::Refresh(bool) {
    RemoveAllRows();
    if (!m_pManager) {
        return;
    }
    for (int compound : rowIDs()) {
        // A compound the method does not hold has no row to show.
        CMethodData record;
        if (m_pManager->GetMethodCompound(m_nMethodID, compound, record)) {
            fillRow(AddRow(), readValues(record));
        }
    }
}

CMethodTable::Values CMethodTable::readValues(const CMethodData& record) const {
    Values v;
    v.name = record.GetName();
    v.type = record.GetCompoundType();
    v.cas = record.GetCAS();
    v.trace = record.GetTrace();
    v.units = record.GetRepUnits();
    v.totalsGroup = record.GetTotalsGroup();
    v.calCompound = record.GetCalCompound();
    v.alwaysPrint = record.GetAlwaysPrint() ? "Yes" : "";
    // A limit of 0 is no limit.
    if (record.GetReportLimit() > 0) {
        v.reportLimit = record.GetReportLimit();
    }
    // The record holds internal standards as positions in the method's entries, not as compound
    // IDs. A negative position ends the list, and one past the last entry is skipped without
    // ending it. Several names are joined with commas.
    if (const CDatasetTable* entries = m_pManager->GetMethod(m_nMethodID)) {
        for (int k = 0; k < qr::dataset::kMaxInternalStandards && record.GetIStd(k) >= 0; ++k) {
            if (record.GetIStd(k) < entries->GetCount()) {
                append(v.internalStandards, entries->GetAt(record.GetIStd(k)).GetEntry().GetName());
            }
        }
    }
    readCurve(record.GetID(), v);
    readPeaks(record.GetID(), v);
    return v;
}

void CMethodTable::readCurve(int compound, Values& v) const {
    CCalibrationData calibration;
    // An entry of 0 stands for no curve and is tested before the calibration is loaded.
    const int entry = m_pManager->GetGroupCalibrationEntryID(m_nGroupID, compound);
    if (entry == 0 || !m_pManager->GetCalibrationCompound(
                          m_pManager->GetGroupCalibrationID(m_nGroupID), entry, calibration)) {
        // Nothing is judged against the limits of a compound without a
        // curve (an internal standard), so none are shown for it.
        return;
    }
    const qr::numerics::FitOptions& fit = calibration.GetFitOptions();
    v.curve = curveText(fit.type);
    v.weighting = weightingText(fit.weighting);
    v.origin = originText(fit.origin);
    v.response = calibration.IsHeightResponse() ? "Height" : "Area";
    int used = 0;
    for (int i = 0; i < calibration.GetNumberOfPoints(); ++i) {
        const CCalibrationData::Point& point = calibration.GetPoint(i);
        // The conditional binds more loosely than the ||, so a point counts when it is neither
        // excluded nor a QC. Eight points with one excluded and two other QCs give 5.
        used += point.excluded || point.qc ? 0 : 1;
    }
    v.calPoints = used;
    // The tolerances belong to the method's compound, not to the calibration. A missing model,
    // method or compound leaves the three cells empty, while the curve's cells stay filled.
    const qr::dataset::Dataset* model = m_pManager->GetModel();
    const qr::dataset::Method* method = model ? model->FindMethod(m_nMethodID) : nullptr;
    if (const qr::dataset::Compound* limits = method ? method->FindCompound(compound) : nullptr) {
        v.standardTolerance = limits->standardTolerance;
        v.lowestStandardTolerance = limits->lowestStandardTolerance;
        v.qcTolerance = limits->qcTolerance;
    }
}

void CMethodTable::readPeaks(int compound, Values& v) const {
    const qr::dataset::Dataset* model = m_pManager->GetModel();
    const qr::dataset::Group* group = model ? model->FindGroup(m_nGroupID) : nullptr;
    if (!group) {
        return;
    }
    // RT is the mean over the samples in which the compound has a peak: 2.50 and 2.54, with a
    // third sample lacking one, give 2.52. A sample without a peak is left out of the divisor as
    // well as the sum.
    double sum = 0;
    int found = 0;
    std::vector<std::string> qualifiers;
    for (const qr::dataset::Sample& sample : group->samples) {
        if (const qr::dataset::Peak* peak = sample.FindPeak(compound, 0)) {
            sum += peak->rt;
            ++found;
        }
        for (const qr::dataset::Chromatogram& trace : sample.chromatograms) {
            // A trace of the compound with both numbers at 0 is not a qualifier; a value above 0
            // in either makes it one.
            const bool qualifier = trace.compound == compound && (trace.trace > 0 || trace.ion > 0);
            // The same description can come up in sample after sample, so it is listed once, in
            // the order first met.
            if (qualifier && !trace.description.empty() &&
                std::find(qualifiers.begin(), qualifiers.end(), trace.description) ==
                    qualifiers.end()) {
                qualifiers.push_back(trace.description);
            }
        }
    }
    if (found > 0) {
        v.rt = sum / found;
    }
    for (const std::string& qualifier : qualifiers) {
        append(v.qualifiers, CString(qualifier));
    }
}

void CMethodTable::fillRow(int row, const Values& v) {
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        const CColumn& column = GetColumn(c);
        const auto text = [&](const CString& value) { SetCellText(row, c, value); };
        const auto number = [&](const std::optional<double>& value) {
            if (value) {
                SetCellText(row, c, qr::table::FormatCellNumber(column, *value), *value);
            }
        };
        // Values are matched by identifier and not by position, so columns may be reordered or
        // left out. A new identifier needs a case here, a field in Values and, to be among the
        // defaults, an entry in kDefaultColumns.
        switch (column.GetIdentifier()) {
        case eColName:
            text(v.name);
            break;
        case eColType:
            text(v.type);
            break;
        case eColCAS:
            text(v.cas);
            break;
        case eColRT:
            number(v.rt);
            break;
        case eColTrace:
            text(v.trace);
            break;
        case eColQualifiers:
            text(v.qualifiers);
            break;
        case eColInternalStandard:
            text(v.internalStandards);
            break;
        case eColCurve:
            text(v.curve);
            break;
        case eColWeighting:
            text(v.weighting);
            break;
        case eColOrigin:
            text(v.origin);
            break;
        case eColResponse:
            text(v.response);
            break;
        case eColCalPoints:
            number(v.calPoints);
            break;
        case eColUnits:
            text(v.units);
            break;
        case eColReportLimit:
            number(v.reportLimit);
            break;
        case eColStandardTolerance:
            number(v.standardTolerance);
            break;
        case eColLowestStandardTolerance:
            number(v.lowestStandardTolerance);
            break;
        case eColQCTolerance:
            number(v.qcTolerance);
            break;
        case eColAlwaysPrint:
            text(v.alwaysPrint);
            break;
        case eColTotalsGroup:
            text(v.totalsGroup);
            break;
        case eColCalCompound:
            text(v.calCompound);
            break;
        default:
            break; // an identifier this table does not know shows an empty column
        }
    }
}
