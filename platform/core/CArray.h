// The framework's growable arrays. Indexes count from 0; an index out of
// range throws std::out_of_range instead of corrupting memory.
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <stdexcept>
#include <vector>

// Wraps a std::vector in an array interface with signed indexes. Element access goes through GetAt
// and ElementAt, whose checked at() sees a negative index as a huge unsigned one and so throws for
// it too. Growing or inserting can move the storage, so pointers from GetData, references and
// iterators must not be kept across such calls. ARG_TYPE is the form in which values are passed
// in; the concrete classes at the end fix it for common element types.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop from 0 up to and including this bound runs zero
    // times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // A negative size counts as 0. Growing value-initializes the new elements, so numbers start at
    // 0 and pointers at null.
    void SetSize(INT_PTR size) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items.at(static_cast<size_t>(index)); }
    TYPE& ElementAt(INT_PTR index) { return m_items.at(static_cast<size_t>(index)); }
    void SetAt(INT_PTR index, ARG_TYPE value) { ElementAt(index) = value; }
    void SetAtGrow(INT_PTR index, ARG_TYPE value) {
        if (index >= GetSize()) {
            // Storing at index 5 in an array of 2 resizes it to 6 and leaves elements 2 to 4
            // value-initialized.
            SetSize(index + 1);
        }
        SetAt(index, value);
    }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }

    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    INT_PTR Add(ARG_TYPE value) {
        m_items.push_back(value);
        return GetUpperBound();
    }
    // Returns the index of the first appended element: adding 2 elements to 3 returns 3.
    INT_PTR Append(const CArray& other) {
        const INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR index, ARG_TYPE value, INT_PTR count = 1) {
        if (index > GetSize()) {
            // Fills the gap up to index, so that the insertion below lands exactly at the end.
            SetSize(index);
        }
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || index + count > GetSize()) {
            throw std::out_of_range("CArray::RemoveAt");
        }
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

    // Range-for support for code of our own.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

    friend bool operator==(const CArray& a, const CArray& b) { return a.m_items == b.m_items; }

private:
    std::vector<TYPE> m_items;
};

class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};
// Values come in as const char*, and the conversion to CString turns a null pointer into an empty
// string.
class CStringArray : public CArray<CString, const char*> {};
