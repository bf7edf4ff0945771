/*
 * Works out matrix factors for the analytes of a group's method and shows them as a solvent and a
 * matrix table for each analyte. CalculateFactors fills m_items from the method's entries and the
 * group's samples; SetCurrentItem then picks the item that the title, the counts and PrintTable
 * refer to. A single table object serves both kinds, so its columns and data are loaded again
 * before each showing. FormOutput runs the whole chain itself, while a caller that prints has to
 * call CalculateFactors first.
 */
#include "outputs/CMatrixFactorOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CMatrixFactorData.h"
#include "host/dataset/CMethodData.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CQuanStatsManager.h"
#include "host/quan/CMatrixTable.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"

bool CMatrixFactorOutput::s_bRestart = true;

CMatrixFactorOutput::CMatrixFactorOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool,
                                         int group)
    : m_pDataManager(manager), m_pProcessing(std::make_unique<CQuanDataProcessing>()),
      m_pFormatInfo(formatInfo), m_pTable(std::make_unique<CMatrixTable>()), m_nGroupID(group) {
    // The flag is shared by all instances; a print that an earlier one left unfinished would
    // otherwise make this one start mid-way.
    s_bRestart = true;
    m_pProcessing->SetDataManager(manager);
    // A table without its window prints nothing: the output has none.
    if (!qr::outputs::CreateTableWindow(*m_pTable)) {
        m_pTable.reset();
        return;
    }
    SetTableColumns(true);
    m_pTable->SetDatasetManager(manager);
}

CMatrixFactorOutput::~CMatrixFactorOutput() = default;

void CMatrixFactorOutput::SetCurrentItem(int item) {
    // An index out of range is ignored and the previous item stays current.
    if (item >= 0 && item < GetItemCount()) {
        m_nCurrentItem = item;
    }
}

const CMatrixFactorData* CMatrixFactorOutput::GetItem(int item) const {
    // With no items even index 0 gives null, so callers must test the result. The item belongs to
    // m_items, and the pointer ends with the next CalculateFactors.
    return item >= 0 && item < GetItemCount() ? m_items[static_cast<size_t>(item)].get() : nullptr;
}

// Standards are named by their position in the method, so the marks run parallel to entries. If
// entries 0 and 1 of four both name 3 as their standard, the result is false, false, false, true.
std::vector<bool>
CMatrixFactorOutput::MarkInternalStandards(std::span<const CMethodRecord* const> entries) {
    std::vector<bool> marks(entries.size(), false);
    for (const CMethodRecord* entry : entries) {
        for (int k = 0; k < qr::dataset::kMaxInternalStandards; ++k) {
            const int index = entry->GetIStd(k);
            // A negative index ends the entry's list; later slots are not looked at.
            if (index < 0) {
                break;
            }
            // An index beyond the method is passed over, as it would write past the end of marks.
            if (static_cast<size_t>(index) < marks.size()) {
                marks[static_cast<size_t>(index)] = true;
            }
        }
    }
    return marks;
}

bool CMatrixFactorOutput::CalculateFactors() {
    m_items.clear();
    m_nCurrentItem = 0;
    // No item has the index -1, so the next PrintTable starts afresh even if it shows item 0
    // again. Clearing before the checks below means that a failed call leaves no results of an
    // earlier one.
    m_nPrintItem = -1;
    if (!m_pProcessing || !m_pDataManager) {
        return false;
    }
    const CDatasetTable* method =
        m_pDataManager->GetMethod(m_pDataManager->GetGroupMethodID(m_nGroupID));
    if (!method) {
        return false;
    }
    // Two parallel lists in the iterator's order, which is also the order that the standards'
    // indexes are taken to count in.
    std::vector<const CDatasetTableEntry*> entries;
    std::vector<const CMethodRecord*> records;
    CDatasetTableOrderedIterator iterator(method);
    while (const CDatasetTableEntry* entry = iterator.FindNext(nullptr)) {
        entries.push_back(entry);
        records.push_back(&entry->GetEntry());
    }
    const std::vector<bool> standards = MarkInternalStandards(records);
    CUIntArray samples;
    m_pDataManager->GetSampleIDList(m_nGroupID, samples);
    for (size_t i = 0; i < entries.size(); ++i) {
        // A standard gets no item of its own; it comes in only through the analytes that refer to
        // it.
        if (standards[i]) {
            continue;
        }
        auto item = std::make_unique<CMatrixFactorData>();
        // The factor is normalised by the standard the analyte is quantified
        // with, its first; one outside the method is none.
        const int standard = records[i]->GetIStd(0);
        // In a method of 4 entries index 3 is a standard, while 4 and -1 mean none. This has to be
        // set before addSamples, which reads it to decide which samples to leave out.
        item->UsesIS(standard >= 0 && static_cast<size_t>(standard) < entries.size());
        addSamples(entries[i]->GetID(), *item, samples);
        // The method's name serves when no sample peak has supplied a title.
        if (item->DataTitle().IsEmpty()) {
            item->SetDataTitle(records[i]->GetName());
        }
        item->Calculate();
        m_items.push_back(std::move(item));
    }
    // Items are kept even when no sample contributed, so true means that the method has an
    // analyte, not that there are values.
    return !m_items.empty();
}

void CMatrixFactorOutput::addSamples(int entryID, CMatrixFactorData& item,
                                     const CUIntArray& samples) const {
    for (UINT id : samples) {
        const int sampleID = static_cast<int>(id);
        CQuanSampleData sample;
        if (!m_pDataManager->GetSample(sampleID, sample)) {
            continue;
        }
        const bool solvent = sample.GetType() == qr::dataset::kSampleSolvent;
        // Only solvent and matrix samples take part.
        if (!solvent && sample.GetType() != qr::dataset::kSampleMatrix) {
            continue;
        }
        CPeakData analyte;
        if (!m_pDataManager->GetSampleCompoundPeak(sampleID, entryID, m_nGroupID,
                                                   CQuanDataManager::PeakOwn, analyte, 0)) {
            continue;
        }
        // The first solvent or matrix sample with a peak for this entry gives the title, even if
        // one of the tests below then leaves that sample out.
        if (item.DataTitle().IsEmpty()) {
            item.SetDataTitle(analyte.GetName());
        }
        // A record of its own: a failed lookup must leave no value behind.
        CPeakData standard;
        const bool found = m_pDataManager->GetSampleCompoundPeak(
                               sampleID, entryID, m_nGroupID,
                               CQuanDataManager::PeakInternalStandard, standard, 0) != 0;
        // Without the standard's peak the sample has no normalised factor,
        // and a zero in its place would pull the standard's mean down.
        if (item.GetUsesIS() && !found) {
            continue;
        }
        // 0 stands for areas and 1 for heights; a sample with any other setting is left out.
        if (analyte.GetRAH() != 0 && analyte.GetRAH() != 1) {
            continue;
        }
        const bool height = analyte.GetRAH() == 1;
        const double a = height ? analyte.GetHeight() : analyte.GetArea();
        // The analyte's setting decides for the standard as well, so that the two values are of
        // the same kind.
        const double b = height ? standard.GetHeight() : standard.GetArea();
        const CString description = sample.GetDescription().IsEmpty() ? sample.GetRawDataFileName()
                                                                      : sample.GetDescription();
        if (solvent) {
            item.AddSolventItem(description, a, b);
        } else {
            item.AddMatrixItem(description, a, b);
        }
    }
}

CString CMatrixFactorOutput::GetCurrentTitle() const {
    const CMatrixFactorData* item = GetItem(m_nCurrentItem);
    return item ? item->DataTitle() : CString();
}

int CMatrixFactorOutput::GetSolventCount() const {
    const CMatrixFactorData* item = GetItem(m_nCurrentItem);
    return item ? item->GetSolventCount() : 0;
}

int CMatrixFactorOutput::GetMatrixCount() const {
    const CMatrixFactorData* item = GetItem(m_nCurrentItem);
    return item ? item->GetMatrixCount() : 0;
}

void CMatrixFactorOutput::SetTableColumns(bool solvent) {
    if (!m_pTable) {
        return;
    }
    const CReportFormat* format = m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
    if (!format) {
        // An empty set replaces the columns of an earlier call instead of leaving them in place.
        m_pTable->SetColumns(CColumns(), -1, true);
    } else if (solvent) {
        m_pTable->SetColumns(format->m_MatrixSolventColumns,
                             format->m_lReportMatrixSolventColumnSortColumn,
                             format->m_bReportMatrixSolventColumnSortAscending);
    } else {
        m_pTable->SetColumns(format->m_MatrixMatrixColumns,
                             format->m_lReportMatrixMatrixColumnSortColumn,
                             format->m_bReportMatrixMatrixColumnSortAscending);
    }
}

// Loads the single table with one kind of the current item. It uses m_pTable untested, so both
// callers check it beforehand.
void CMatrixFactorOutput::showTable(bool solvent) {
    m_pTable->SetType(solvent);
    SetTableColumns(solvent);
    m_pTable->ApplyData(GetItem(m_nCurrentItem));
    m_pTable->InitialiseTable();
}

long CMatrixFactorOutput::PrintTable(CDC* dc, CPrintInfo* info, const long& firstRow,
                                     const long& lastRow, bool& done, bool solvent) {
    if (!m_pTable || !dc) {
        done = true;
        return 0;
    }
    // One table object shows both tables of every item in turn: a table
    // left unfinished must not leave the next one mid-way.
    if (m_nPrintItem != m_nCurrentItem || m_bPrintSolvent != solvent) {
        s_bRestart = true;
        m_nPrintItem = m_nCurrentItem;
        m_bPrintSolvent = solvent;
    }
    showTable(solvent);
    m_pTable->SetPrintLastRow(lastRow);
    // showTable has loaded the table anew for this piece, so it is sorted again; firstRow and
    // lastRow then mean the same rows in each call.
    m_pTable->ApplySort();
    // Every band names its rows: the row numbers and the sample.
    return qr::outputs::PrintTablePiece(*m_pTable, *dc, info, firstRow, lastRow,
                                        {true, true, false}, s_bRestart, done);
}

long CMatrixFactorOutput::GetRowHeight(CDC* dc) const {
    return qr::outputs::LineRowHeight(dc, m_pTable.get());
}

CString CMatrixFactorOutput::FormOutput() {
    // Calculates afresh, so earlier results and the current item are replaced; afterwards the last
    // item is the current one.
    if (!m_pTable || !CalculateFactors()) {
        return CString();
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Matrix Factor Report \r\n\r\n");
    for (int k = 0; k < GetItemCount(); ++k) {
        SetCurrentItem(k);
        text += GetCurrentTitle() + "\r\n\r\n";
        for (const bool solvent : {true, false}) {
            // A count of kNoTable leaves out that table only; the item's title and its other table
            // still appear.
            if ((solvent ? GetSolventCount() : GetMatrixCount()) != CMatrixFactorData::kNoTable) {
                showTable(solvent);
                text += qr::outputs::SoftCopyTable(*m_pTable);
            }
        }
    }
    return text;
}
