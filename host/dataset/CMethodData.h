// Method records: one compound entry of a method (CMethodRecord), the same
// with its method and entry number (CMethodData), and the method's entry
// table walked in entry order by CDatasetTableOrderedIterator.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <vector>

// Size of the text MethodGetFieldStr writes when it is given no size.
constexpr int kMethodFieldTextSize = 256;

class CMethodRecord : public CObject {
public:
    int GetID() const { return m_compound.id; }
    CString GetName() const { return m_compound.name; }
    CString GetCAS() const { return m_compound.cas; }
    CString GetCompoundType() const { return m_compound.type; }
    CString GetTrace() const { return m_compound.trace; }
    CString GetTotalsGroup() const { return m_compound.totalsGroup; }
    bool GetTotalsEntry() const { return m_compound.totalsEntry; }
    bool GetTotalsGroupEntry() const { return m_compound.totalsGroupEntry; }
    CString GetCalCompound() const { return m_compound.calCompound; }
    CString GetRepUnits() const { return m_compound.units; }
    bool GetAlwaysPrint() const { return m_compound.alwaysPrint; }
    double GetReportLimit() const { return m_compound.reportLimit; }
    // Entry number − 1 of the k-th internal standard (k from 0); negative when
    // there is none.
    int GetIStd(int k) const;
    // The text of a method field (docs/dataset-format.md lists the numbers);
    // at most bufferSize − 1 characters, kMethodFieldTextSize when bufferSize
    // is 0. value receives the field as a number (0 for text). Returns the
    // text length, 0 for an unknown field.
    int MethodGetFieldStr(long field, bool formatted, char* buffer, int bufferSize,
                          double& value) const;
    CString GetFieldText(long field) const;

    void Assign(const qr::dataset::Compound& compound, const qr::dataset::Method& method);

private:
    qr::dataset::Compound m_compound;
    std::vector<int> m_istdEntries; // entry indexes of the internal standards
};

class CMethodData : public CMethodRecord {
public:
    int GetMethodID() const { return m_nMethodID; }
    int GetEntryNumber() const { return m_nEntry; } // from 1

    void Assign(const qr::dataset::Compound& compound, const qr::dataset::Method& method);

private:
    int m_nMethodID = 0;
    int m_nEntry = 0;
};

class CDatasetTableEntry {
public:
    CDatasetTableEntry(int id, CMethodRecord record) : m_nID(id), m_record(std::move(record)) {}
    int GetID() const { return m_nID; }
    const CMethodRecord& GetEntry() const { return m_record; }

private:
    int m_nID;
    CMethodRecord m_record;
};

// The entry table of one method, in entry order.
class CDatasetTable : public CObject {
public:
    explicit CDatasetTable(const qr::dataset::Method& method);
    int GetMethodID() const { return m_nMethodID; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CDatasetTableEntry& GetAt(int index) const {
        return m_entries.at(static_cast<size_t>(index));
    }

private:
    int m_nMethodID;
    std::vector<CDatasetTableEntry> m_entries;
};

class CDatasetTableOrderedIterator {
public:
    explicit CDatasetTableOrderedIterator(const CDatasetTable* table) : m_pTable(table) {}
    // The next entry whose name contains `query` ignoring case (every entry for
    // a null or empty query); null after the last.
    const CDatasetTableEntry* FindNext(const char* query);
    void Reset() { m_nNext = 0; }

private:
    const CDatasetTable* m_pTable;
    int m_nNext = 0;
};
