/*
 * Copies compounds out of a method into records of their own, with internal standard ids turned
 * into entry indexes at that moment. CDatasetTable builds one record per compound in method order,
 * and the iterator steps through that table by name match. Fields are read as text first, and
 * numbers are parsed from that text.
 */
#include "host/dataset/CMethodData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

int CMethodRecord::GetIStd(int k) const {
    if (k < 0 || k >= static_cast<int>(m_istdEntries.size())) {
        return -1;
    }
    return m_istdEntries[static_cast<size_t>(k)];
}

CString CMethodRecord::GetFieldText(long field) const {
    switch (field) {
    case 1:
        return m_compound.name;
    case 2:
        return m_compound.cas;
    case 9:
        return m_compound.trace;
    case 86:
        return m_compound.totalsGroup;
    case 246:
        return m_compound.type;
    default:
        break;
    }
    // Other field numbers are looked up in the compound's field map; an unknown one gives empty
    // text.
    auto it = m_compound.fields.find(static_cast<int>(field));
    return it == m_compound.fields.end() ? CString() : CString(it->second);
}

int CMethodRecord::MethodGetFieldStr(long field, bool, char* buffer, int bufferSize,
                                     double& value) const {
    const CString text = GetFieldText(field);
    char* end = nullptr;
    value = std::strtod(text.GetString(), &end);
    // The whole text has to parse: "12.5" gives 12.5, while "12.5 ng" gives 0.
    if (text.IsEmpty() || end == nullptr || *end != '\0') {
        value = 0;
    }
    // With no size given, buffer must have room for kMethodFieldTextSize bytes, terminator
    // included.
    const int size = bufferSize > 0 ? bufferSize : kMethodFieldTextSize;
    // value is already set here, so a caller who wants just the number can pass a null buffer.
    if (buffer == nullptr) {
        return 0;
    }
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.GetString());
    return static_cast<int>(std::strlen(buffer));
}

void CMethodRecord::Assign(const qr::dataset::Compound& compound,
                           const qr::dataset::Method& method) {
    m_compound = compound;
    m_compound.referenceSpectrum.reset();
    m_istdEntries.clear();
    for (int id : compound.istd) {
        m_istdEntries.push_back(method.EntryIndex(id));
    }
}

void CMethodData::Assign(const qr::dataset::Compound& compound, const qr::dataset::Method& method) {
    CMethodRecord::Assign(compound, method);
    m_nMethodID = method.id;
    m_nEntry = method.EntryIndex(compound.id) + 1;
}

CDatasetTable::CDatasetTable(const qr::dataset::Method& method) : m_nMethodID(method.id) {
    m_entries.reserve(method.compounds.size());
    for (const auto& compound : method.compounds) {
        CMethodRecord record;
        record.Assign(compound, method);
        m_entries.emplace_back(compound.id, std::move(record));
    }
}

const CDatasetTableEntry* CDatasetTableOrderedIterator::FindNext(const char* query) {
    if (m_pTable == nullptr) {
        return nullptr;
    }
    while (m_nNext < m_pTable->GetCount()) {
        // The position moves on before the test, so the next call resumes after a match instead of
        // finding it again.
        const CDatasetTableEntry& entry = m_pTable->GetAt(m_nNext++);
        if (query == nullptr || *query == '\0' ||
            strcasestr(entry.GetEntry().GetName().GetString(), query) != nullptr) {
            return &entry;
        }
    }
    return nullptr;
}
