/*
 * Fills a results grid for one compound across samples, or for one sample across compounds, from
 * the dataset's own records. Refresh works out the row IDs, readValues gathers a row's numbers and
 * flags into a Values, and fillRow writes those the current columns ask for. Method records, curve
 * facts and noise ratios are looked up once and kept in m_readOnce, which Refresh discards when it
 * finds the manager holding another dataset. No rows appear until a manager is set. The two
 * display modes keep separate column sets and sorting, swapped in by applyColumns.
 */
#include "host/quan/CSummaryTable.h"

#include "host/dataset/CQuanDataManager.h"
#include "host/numerics/PeakIntegration.h"
#include "host/table/CellText.h"

#include <algorithm>
#include <cmath>

namespace {

// One list serves both display modes, so an entry carries a shown flag for each. A column with
// both flags false is still added, hidden.
struct DefaultColumn {
    CSummaryTable::eColumnIdentifiers identifier;
    const char* name;
    const char* heading;
    unsigned decimals; // numbers only
    bool number;
    bool shownByCompound;
    bool shownBySample;
};

// The columns a lab expects, in order; the rest can be switched on.
constexpr DefaultColumn kDefaultColumns[] = {
    {CSummaryTable::eColName, "Name", "Name", 0, false, true, true},
    {CSummaryTable::eColSampleID, "Sample ID", "Sample ID", 0, false, true, false},
    {CSummaryTable::eColType, "Type", "Type", 0, false, true, true},
    {CSummaryTable::eColDescription, "Description", "Description", 0, false, false, false},
    {CSummaryTable::eColLevel, "Level", "Level", 0, false, false, false},
    {CSummaryTable::eColRT, "RT", "RT (min)", 2, true, true, true},
    {CSummaryTable::eColArea, "Area", "Area", 0, true, true, true},
    {CSummaryTable::eColHeight, "Height", "Height", 0, true, false, false},
    {CSummaryTable::eColISResponse, "IS Response", "IS Resp.", 0, true, true, true},
    {CSummaryTable::eColResponse, "Response", "Response", 4, true, true, true},
    {CSummaryTable::eColConcentration, "Concentration", "Conc.", 2, true, true, true},
    {CSummaryTable::eColUnits, "Units", "Units", 0, false, false, true},
    {CSummaryTable::eColExpected, "Expected", "Exp. Conc.", 2, true, true, true},
    {CSummaryTable::eColDeviation, "% Deviation", "%Dev", 1, true, true, true},
    {CSummaryTable::eColIonRatio, "Ion Ratio", "Ion Ratio %", 1, true, true, true},
    {CSummaryTable::eColSignalToNoise, "S/N", "S/N", 1, true, true, true},
    {CSummaryTable::eColPICSForward, "PICS Forward", "Fwd Fit", 0, true, false, false},
    {CSummaryTable::eColPICSReverse, "PICS Reverse", "Rev Fit", 0, true, false, false},
    {CSummaryTable::eColFlags, "Flags", "Flags", 0, false, true, true},
};

// The name column is the one whose heading depends on the mode, because it shows the sample when
// rows are samples and the compound when rows are compounds.
CColumn makeColumn(const DefaultColumn& d, bool byCompound) {
    const CString heading = d.identifier == CSummaryTable::eColName
                                ? (byCompound ? "Sample Name" : "Compound")
                                : d.heading;
    return CColumn(d.name, d.identifier, byCompound ? d.shownByCompound : d.shownBySample, heading,
                   CColumn::eAlignCentre, 0, d.number ? CColumn::eAlignRight : CColumn::eAlignLeft,
                   d.number ? CColumn::eInfoReal : CColumn::eInfoText, d.decimals, 0,
                   CColumn::eEditNone, "", "", 0,
                   d.number ? CColumn::eFormatFixed : CColumn::eFormatGeneral, "", true);
}

// The type number is the index into the list, so the order of the names matters: 2 gives "QC". A
// number outside 0 to 9 gives an empty text.
const char* sampleTypeText(int type) {
    static const char* const names[] = {"Analyte",  "Standard", "QC",      "Matrix",    "Blank",
                                        "Recovery", "Dilution", "Solvent", "Reference", "Other"};
    return type >= 0 && type < 10 ? names[type] : "";
}

// Height over the noise of the stretch before the integration range, or
// after it when the stretch before is too short.
std::optional<double> signalToNoiseOf(const qr::dataset::Sample& sample, int compound,
                                      double height) {
    // The first quantitation trace of the compound with at least two points decides the result. If
    // its points can't be read the answer is empty, and no further trace is tried.
    for (const qr::dataset::Chromatogram& trace : sample.chromatograms) {
        if (trace.compound != compound || trace.trace != 0 || trace.PointCount() < 2) {
            continue;
        }
        qr::dataset::TracePoints points;
        std::string error;
        if (!trace.ReadPoints(points, error)) {
            return {};
        }
        const std::vector<double>& times = *points.times;
        const std::vector<double>& intensities = *points.intensities;
        std::optional<double> ratio = qr::numerics::SignalToNoise(
            height, times, intensities, times.front(), trace.integrationStart);
        if (!ratio) {
            ratio = qr::numerics::SignalToNoise(height, times, intensities, trace.integrationEnd,
                                                times.back());
        }
        return ratio;
    }
    return {};
}

// Whether another compound of the method is quantified against this one.
bool servesAsInternalStandard(const qr::dataset::Dataset* model, int method, int compound) {
    const qr::dataset::Method* m = model ? model->FindMethod(method) : nullptr;
    // With no model or an unknown method the answer is false, and the compound's row keeps its
    // plain response.
    if (!m) {
        return false;
    }
    return std::any_of(m->compounds.begin(), m->compounds.end(), [&](const auto& c) {
        return std::find(c.istd.begin(), c.istd.end(), compound) != c.istd.end();
    });
}

} // namespace

// What one row can show, gathered before any cell is written. An unset optional means there is no
// value and leaves the cell blank, which keeps it apart from a measured 0.
struct CSummaryTable::Values {
    CString sampleName, compoundName, sampleId, description, sampleType, compoundType, level, units,
        flags;
    std::optional<double> rt, area, height, response, isResponse, concentration, expected,
        deviation, ionRatio, signalToNoise, picsForward, picsReverse;
    std::optional<double> detectionLimit; // with TLOD, under the detection limit
};

CSummaryTable::CSummaryTable() {
    applyColumns();
}
CSummaryTable::~CSummaryTable() = default;

void CSummaryTable::SetDatasetManager(CQuanDataManager* manager) {
    m_pManager = manager;
    // The kept lookups came from the previous manager, so they are dropped with it.
    m_readOnce = ReadOnce();
}

void CSummaryTable::GetDefaultColumns(CColumns& columns, bool byCompound) {
    columns.RemoveAll();
    for (const DefaultColumn& d : kDefaultColumns) {
        columns.Add(makeColumn(d, byCompound));
    }
}

void CSummaryTable::GetDefaultColumns(CColumns& columns) const {
    GetDefaultColumns(columns, m_bByCompound);
}

// Stores the set under the mode it is meant for and applies it at once if that mode is on display;
// otherwise it waits for SetDisplayByCompound. No rows are filled here.
void CSummaryTable::SetColumns(const CColumns& columns, long sortColumn, bool ascending,
                               bool byCompound) {
    (byCompound ? m_compoundColumns : m_sampleColumns) = columns;
    (byCompound ? m_lCompoundSort : m_lSampleSort) = sortColumn;
    (byCompound ? m_bCompoundAscending : m_bSampleAscending) = ascending;
    if (byCompound == m_bByCompound) {
        applyColumns();
    }
}

void CSummaryTable::applyColumns() {
    CTable::SetColumns(m_bByCompound ? m_compoundColumns : m_sampleColumns);
    SetSortColumn(m_bByCompound ? m_lCompoundSort : m_lSampleSort,
                  m_bByCompound ? m_bCompoundAscending : m_bSampleAscending);
}

void CSummaryTable::SetDisplayByCompound(bool byCompound) {
    if (byCompound != m_bByCompound) {
        // The old rows stand for the other kind of record, so they are removed before the columns
        // change. The caller has to refresh to get new ones.
        m_bByCompound = byCompound;
        RemoveAllRows();
    }
    applyColumns();
}

void CSummaryTable::SetGroupID(int group, bool refresh) {
    m_nGroupID = group;
    // The method follows the group, so a method set earlier is overwritten. To use another one,
    // call SetMethodID after this.
    m_nMethodID = m_pManager ? m_pManager->GetGroupMethodID(group) : 0;
    if (refresh) {
        Refresh();
    }
}

void CSummaryTable::SetMethodID(int method, bool refresh) {
    m_nMethodID = method;
    if (refresh) {
        Refresh();
    }
}

int CSummaryTable::GetMethodID() const {
    // A method ID of 0 means none was set, and the group's method is looked up on each call
    // instead.
    if (m_nMethodID == 0 && m_pManager) {
        return m_pManager->GetGroupMethodID(m_nGroupID);
    }
    return m_nMethodID;
}

void CSummaryTable::SetSampleID(int sample, bool refresh) {
    m_nSampleID = sample;
    if (refresh) {
        Refresh();
    }
}

void CSummaryTable::SetCompoundID(int compound, bool refresh) {
    m_nCompoundID = compound;
    if (refresh) {
        Refresh();
    }
}

void CSummaryTable::InitialiseTable() {
    // Goes back to rows taken from the dataset, dropping a list given to the other overload.
    m_bExplicitRows = false;
    m_rowIDs.clear();
    applyColumns();
    Refresh();
}

// The IDs are samples or compounds depending on the display mode. The list stays in force through
// later Refresh calls, until InitialiseTable is called without one.
void CSummaryTable::InitialiseTable(const CUIntArray& ids) {
    m_bExplicitRows = true;
    m_rowIDs.clear();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        m_rowIDs.push_back(static_cast<int>(ids[i]));
    }
    applyColumns();
    Refresh();
}

bool CSummaryTable::inSelection(int sample, int compound) const {
    // Without a selection every pair counts as selected. With one, the samples listed for the
    // compound are walked, and a compound that has none there matches nothing.
    if (!m_pSelection) {
        return true;
    }
    for (const CSampleCompoundEntry* entry =
             m_pSelection->GetFirstSampleForSpecifiedCompound(compound);
         entry; entry = entry->GetNextSample()) {
        if (entry->GetSampleID() == sample) {
            return true;
        }
    }
    return false;
}

// Needs a manager, which Refresh checks before calling. An explicit list is returned as it stands,
// without applying the selection; a failed list read gives no rows.
std::vector<int> CSummaryTable::rowIDs() const {
    if (m_bExplicitRows) {
        return m_rowIDs;
    }
    std::vector<int> ids;
    CUIntArray all;
    const bool read = m_bByCompound ? m_pManager->GetSampleIDList(m_nGroupID, all) != 0
                                    : m_pManager->GetMethodCompoundIDList(GetMethodID(), all) != 0;
    if (!read) {
        return ids;
    }
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        const int id = static_cast<int>(all[i]);
        if (m_bByCompound ? inSelection(id, m_nCompoundID) : inSelection(m_nSampleID, id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

// The argument is not used: each call rebuilds the rows from nothing. Without a manager the table
// is left empty.
void CSummaryTable::Refresh(bool) {
    RemoveAllRows();
    if (!m_pManager) {
        return;
    }
    // Has to come before the first row is read, or the rows could be filled from lookups kept for
    // an earlier dataset.
    keepToCurrentDataset();
    // The noise is read from the traces only for what shows it: the S/N
    // column, or the detection limit of TLOD.
    const bool readNoise = m_bUseTLOD || FindColumn(eColSignalToNoise) != 0;
    for (int id : rowIDs()) {
        // One of the two IDs is fixed for the whole table and the row supplies the other.
        const int sample = m_bByCompound ? id : m_nSampleID;
        const int compound = m_bByCompound ? m_nCompoundID : id;
        fillRow(AddRow(), readValues(sample, compound, readNoise));
    }
}

CSummaryTable::Values CSummaryTable::readValues(int sample, int compound, bool readNoise) {
    Values v;
    // The model's records are read in place: copying a sample or peak out
    // (its information fields, its PICS spectrum) costs more than the row.
    const qr::dataset::Dataset* model = m_pManager->GetModel();
    const qr::dataset::Sample* found = model ? model->FindSample(sample) : nullptr;
    if (found) {
        v.sampleName = found->rawFile;
        v.sampleId = found->sampleId;
        v.description = found->description;
        v.sampleType = sampleTypeText(found->type);
        v.level = found->level;
    }
    const int type = found ? found->type : 0;
    // A table without a group of its own uses the group the sample belongs to.
    const int group = m_nGroupID != 0 ? m_nGroupID : (found ? model->GroupOfSample(sample)->id : 0);
    const int method = GetMethodID();
    // Stands in when the method has no record for the compound, so the code below can read
    // compoundData without testing for null. Being static, it is built once and not per row.
    static const CMethodData kNoCompound;
    const CMethodData* record = compoundRecord(method, compound);
    const CMethodData& compoundData = record ? *record : kNoCompound;
    if (record) {
        v.compoundName = compoundData.GetName();
        v.compoundType = compoundData.GetCompoundType();
        v.units = compoundData.GetRepUnits();
    }

    const qr::dataset::Peak* peak =
        found
            ? m_pManager->FindSampleCompoundPeak(sample, compound, group, CQuanDataManager::PeakOwn)
            : nullptr;
    // No peak ends the row as "ND", with the names filled in and the numbers blank. A missing
    // sample also ends here, so below this point found is not null, which the noise reading relies
    // on.
    if (!peak) {
        v.flags = "ND";
        return v;
    }
    v.rt = peak->rt;
    v.area = peak->area;
    v.height = peak->height;
    v.concentration = peak->conc;
    v.picsForward = peak->picsForward;
    v.picsReverse = peak->picsReverse;
    double response = 0;
    if (m_pManager->GetSampleCompoundResponse(sample, compound, group, response)) {
        v.response = response;
    }
    double standard = 0;
    // An index of 0 or more means the compound has an internal standard. If that standard's
    // response can't be had, the column stays blank: the branch below is for compounds without a
    // standard.
    if (compoundData.GetIStd(0) >= 0 &&
        m_pManager->GetSampleCompoundISResponse(sample, compound, group, standard)) {
        v.isResponse = standard;
    } else if (compoundData.GetIStd(0) < 0 && peak->Response() > 0 &&
               servesAsInternalStandard(model, method, compound)) {
        // An internal standard is its own reference: its row reads like
        // the analytes' (a ratio beside the response it is taken over), not
        // as a raw area with four decimals.
        v.isResponse = peak->Response();
        // Replaces the response stored above: the peak's response over itself is 1.
        v.response = 1.0;
    }
    // An expected concentration of 0 is shown but gives no deviation, since it would be the
    // divisor. Otherwise 11 found against 10 expected gives (11 - 10) / 10 * 100 = 10 percent.
    if (peak->expectedConc) {
        v.expected = *peak->expectedConc;
        if (*peak->expectedConc > 0) {
            v.deviation = (peak->conc - *peak->expectedConc) / *peak->expectedConc * 100.0;
        }
    }
    // The qualifier is looked up only when the main response is positive, because the ratio
    // divides by it. A qualifier response of 30 against 120 gives an ion ratio of 25 percent.
    const qr::dataset::Peak* qualifier =
        peak->Response() > 0 ? m_pManager->FindSampleCompoundPeak(sample, compound, group,
                                                                  CQuanDataManager::PeakOwn, 1)
                             : nullptr;
    if (qualifier) {
        v.ionRatio = qualifier->Response() / peak->Response() * 100.0;
    }
    if (readNoise) {
        // The sample is passed as the dataset's own record, not a copy, because signalToNoise
        // works out its position in the group from its address.
        v.signalToNoise = signalToNoise(*found, compound, peak->height);
    }
    const std::optional<CurveFacts>& range = curveFacts(group, compound);
    // An empty range means no calibration entry was found, and the stored concentration is kept. A
    // calibration that was found but has no valid fit blanks it.
    if (range && !range->fitted) {
        // The stored 0 is no finding: without a curve there is nothing to
        // report or to judge.
        v.concentration.reset();
        v.deviation.reset();
    }
    addFlags(v, sample, type, peak->conc, compoundData, range);
    return v;
}

// The concentration passed in is the peak's stored one, which can be present when v.concentration
// has been blanked. An empty range skips the checks that need a curve, while the reporting limit
// and deviation can still be judged.
void CSummaryTable::addFlags(Values& v, int sample, int type, double concentration,
                             const CMethodData& compound,
                             const std::optional<CurveFacts>& range) const {
    // In the order a reviewer reads them.
    std::vector<const char*> flags;
    // Exclusion is tested apart from the fit, so a sample left out of a failed curve reads "EXCL
    // NOCAL".
    if (range && std::find(range->excludedSamples.begin(), range->excludedSamples.end(), sample) !=
                     range->excludedSamples.end()) {
        flags.push_back("EXCL");
    }
    // Without a fit the concentration has no meaning, so the limit, range and deviation checks in
    // the other branch are skipped.
    if (range && !range->fitted) {
        flags.push_back("NOCAL");
    } else {
        if (range && !range->monotonic) {
            flags.push_back("NONMONO");
        }
        // A standard is judged by its acceptance limit, not the reporting limit.
        if (type != qr::dataset::kSampleStandard && compound.GetReportLimit() > 0 &&
            concentration < compound.GetReportLimit() && !compound.GetAlwaysPrint()) {
            flags.push_back("<RL");
        }
        // Standards make the range; their own back-calculated values are
        // not judged against it.
        if (range && type != qr::dataset::kSampleStandard) {
            // A bound of 0 means no usable point set it, and it is not tested. With points from 1
            // to 100, a result of 120 gets ">CAL" and 0.5 gets "<CAL"; a result equal to a bound
            // gets neither.
            if (range->highest > 0 && concentration > range->highest) {
                flags.push_back(">CAL");
            } else if (range->lowest > 0 && concentration < range->lowest) {
                flags.push_back("<CAL");
            }
        }
        const std::optional<double> limit =
            v.expected ? deviationLimit(compound.GetID(), type, *v.expected, range) : std::nullopt;
        // The sign is ignored and the limit itself passes: with a tolerance of 15, a deviation of
        // -16 is flagged and 15 is not.
        if (v.deviation && limit && std::fabs(*v.deviation) > *limit) {
            flags.push_back("DEV");
        }
    }
    // Stands outside the fit test, so a weak signal is flagged even beside "NOCAL". A row without
    // a noise ratio is not flagged.
    if (m_bUseTLOD && v.signalToNoise && *v.signalToNoise < m_dDetectionSignalToNoise) {
        flags.push_back("<TLOD");
        // Scales the concentration to the level that would just reach the required ratio: 2 at a
        // ratio of 1.5, with 3 required, gives 2 * 3 / 1.5 = 4, and fillRow prints "<" before it.
        // The ratio must be positive to divide by, and a concentration blanked for want of a curve
        // yields no limit.
        if (*v.signalToNoise > 0 && v.concentration && concentration > 0) {
            v.detectionLimit = concentration * m_dDetectionSignalToNoise / *v.signalToNoise;
        }
    }
    for (const char* flag : flags) {
        v.flags += v.flags.IsEmpty() ? CString(flag) : CString(" ") + flag;
    }
}

// Gives the tolerance in percent that applies to the sample's type. QC samples and standards have
// one; other types, and compounds the method does not list, return empty and so can't be flagged
// "DEV".
std::optional<double> CSummaryTable::deviationLimit(int compound, int type, double expected,
                                                    const std::optional<CurveFacts>& range) const {
    const qr::dataset::Dataset* model = m_pManager->GetModel();
    const qr::dataset::Method* method = model ? model->FindMethod(GetMethodID()) : nullptr;
    const qr::dataset::Compound* limits = method ? method->FindCompound(compound) : nullptr;
    if (!limits) {
        return {};
    }
    if (type == qr::dataset::kSampleQC) {
        return limits->qcTolerance;
    }
    if (type != qr::dataset::kSampleStandard) {
        return {};
    }
    // The lowest standard has a tolerance of its own. The two concentrations are compared within a
    // relative 1e-9, so a rounding difference between the stored values does not pick the wrong
    // limit.
    const bool lowest =
        range && range->lowest > 0 && std::fabs(expected - range->lowest) <= 1e-9 * range->lowest;
    return lowest ? limits->lowestStandardTolerance : limits->standardTolerance;
}

void CSummaryTable::keepToCurrentDataset() {
    // The dataset is held weakly, so keeping these lookups does not keep it alive. The expired
    // test also covers a manager without a model, where both pointers would be null and compare
    // equal.
    if (m_readOnce.dataset.expired() || m_readOnce.dataset.lock().get() != m_pManager->GetModel()) {
        m_readOnce = ReadOnce();
        m_readOnce.dataset = m_pManager->GetModelReference();
    }
}

// The returned pointer leads into m_readOnce, so it must not be kept past a change of dataset or
// manager. Null means the method has no such compound.
const CMethodData* CSummaryTable::compoundRecord(int method, int compound) {
    const auto [place, added] = m_readOnce.compounds.try_emplace({method, compound});
    std::optional<CMethodData>& record = place->second;
    // A failed lookup is kept as an empty entry, so later rows don't ask the manager again.
    if (added && !m_pManager->GetMethodCompound(method, compound, record.emplace())) {
        record.reset();
    }
    return record ? &*record : nullptr;
}

// Keeps the ratios of a group in one flat table, a stretch of compounds per sample. The height is
// not part of the key, so a repeated call for the same sample and compound returns the ratio of
// the first height given.
std::optional<double> CSummaryTable::signalToNoise(const qr::dataset::Sample& sample, int compound,
                                                   double height) {
    const qr::dataset::Dataset& model = *m_pManager->GetModel();
    const qr::dataset::Group& group = *model.GroupOfSample(sample.id);
    const qr::dataset::Method* method = model.FindMethod(group.method);
    const int entry = method ? method->EntryIndex(compound) : -1;
    // A compound outside the group's method has no place in the table, so its ratio is worked out
    // afresh on each call.
    if (entry < 0) {
        return signalToNoiseOf(sample, compound, height);
    }
    NoiseTable& table = m_readOnce.noise[group.id];
    // Sized on first use. The group holds this sample and the method this compound, so the table
    // can't stay empty and be sized again.
    if (table.read.empty()) {
        table.compounds = method->compounds.size();
        table.ratios.resize(group.samples.size() * table.compounds);
        table.read.resize(table.ratios.size());
    }
    // The sample's position is its distance from the start of the group's array, so it must be an
    // element of that array. Position 2 with 5 compounds and entry 1 gives 2 * 5 + 1 = 11.
    const size_t at = static_cast<size_t>(&sample - group.samples.data()) * table.compounds +
                      static_cast<size_t>(entry);
    // A separate mark is needed because an empty ratio is a valid outcome; testing the ratio
    // itself would read such traces again on each refresh.
    if (!table.read[at]) {
        table.ratios[at] = signalToNoiseOf(sample, compound, height);
        table.read[at] = true;
    }
    return table.ratios[at];
}

// Returns the kept facts of a compound's calibration in a group. Empty means no calibration was
// found, which differs from facts with fitted false, where one exists without a valid curve.
const std::optional<CSummaryTable::CurveFacts>& CSummaryTable::curveFacts(int group, int compound) {
    const auto [place, added] = m_readOnce.curveFacts.try_emplace({group, compound});
    std::optional<CurveFacts>& range = place->second;
    if (!added) {
        return range;
    }
    CCalibrationData calibration;
    const int entry = m_pManager->GetGroupCalibrationEntryID(group, compound);
    // Returning here leaves the empty entry in place, so the absence is remembered as well.
    if (entry == 0 || !m_pManager->GetCalibrationCompound(m_pManager->GetGroupCalibrationID(group),
                                                          entry, calibration)) {
        return range;
    }
    range.emplace();
    range->fitted = calibration.GetFit().IsValid();
    range->monotonic = calibration.GetFit().IsMonotonic();
    for (int i = 0; i < calibration.GetNumberOfPoints(); ++i) {
        const CCalibrationData::Point& point = calibration.GetPoint(i);
        // Excluded samples are gathered whether or not the fit is valid, since the "EXCL" flag is
        // shown in both cases. Points with sample ID 0 name no sample.
        if (point.excluded && point.sampleID != 0) {
            range->excludedSamples.push_back(point.sampleID);
        }
        // The range comes from the points that make the curve: excluded points, QC points and
        // those at or below 0 don't widen it.
        if (!range->fitted || point.excluded || point.qc || point.x <= 0) {
            continue;
        }
        // 0 can mark a bound that is not yet set because such points were skipped above. Points at
        // 5, 1 and 100 take lowest from 5 to 1 and highest from 5 to 100.
        range->lowest = range->lowest == 0 ? point.x : std::min(range->lowest, point.x);
        range->highest = std::max(range->highest, point.x);
    }
    return range;
}

void CSummaryTable::fillRow(int row, const Values& v) {
    for (int c = 1; c <= GetNumberOfColumns(); ++c) {
        const CColumn& column = GetColumn(c);
        // Writes a number in the column's own format and passes the unrounded value along with the
        // text. An unset value leaves the cell blank.
        const auto number = [&](const std::optional<double>& value) {
            if (value) {
                SetCellText(row, c, qr::table::FormatCellNumber(column, *value), *value);
            }
        };
        switch (column.GetIdentifier()) {
        case eColName:
            SetCellText(row, c, m_bByCompound ? v.sampleName : v.compoundName);
            break;
        case eColSampleName:
            SetCellText(row, c, v.sampleName);
            break;
        case eColCompoundName:
            SetCellText(row, c, v.compoundName);
            break;
        case eColSampleID:
            SetCellText(row, c, v.sampleId);
            break;
        case eColDescription:
            SetCellText(row, c, v.description);
            break;
        case eColType:
            SetCellText(row, c, m_bByCompound ? v.sampleType : v.compoundType);
            break;
        case eColLevel:
            SetCellText(row, c, v.level);
            break;
        case eColUnits:
            SetCellText(row, c, v.units);
            break;
        case eColFlags:
            SetCellText(row, c, v.flags);
            break;
        case eColRT:
            number(v.rt);
            break;
        case eColArea:
            number(v.area);
            break;
        case eColHeight:
            number(v.height);
            break;
        case eColResponse:
            number(v.response);
            break;
        case eColISResponse:
            number(v.isResponse);
            break;
        case eColConcentration:
            // A detection limit takes the place of the concentration, with "<" in the text and the
            // limit as the cell's number. It is set only by the "<TLOD" check in addFlags.
            if (v.detectionLimit) {
                SetCellText(row, c,
                            CString("<") + qr::table::FormatCellNumber(column, *v.detectionLimit),
                            *v.detectionLimit);
            } else {
                number(v.concentration);
            }
            break;
        case eColExpected:
            number(v.expected);
            break;
        case eColDeviation:
            number(v.deviation);
            break;
        case eColIonRatio:
            number(v.ionRatio);
            break;
        case eColSignalToNoise:
            number(v.signalToNoise);
            break;
        case eColPICSForward:
            number(v.picsForward);
            break;
        case eColPICSReverse:
            number(v.picsReverse);
            break;
        default:
            break; // an identifier this table does not know shows an empty column
        }
    }
}
