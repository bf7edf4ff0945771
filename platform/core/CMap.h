// The framework's associative container. Iteration runs in key order, so
// output built from a map is deterministic.
#pragma once

#include "platform/core/CObject.h"

#include <map>

// An iteration position; null ends the walk.
using POSITION = struct QrPosition*;

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        const auto it = m_map.find(key);
        if (it == m_map.end()) {
            return FALSE;
        }
        value = it->second;
        return TRUE;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[key] = value; }
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) > 0 ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return toPosition(m_map.begin()); }
    // Returns the entry at pos and moves pos to the next one.
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
        const auto* entry = reinterpret_cast<const typename Map::value_type*>(pos);
        key = entry->first;
        value = entry->second;
        pos = toPosition(m_map.upper_bound(entry->first));
    }

private:
    using Map = std::map<KEY, VALUE>;

    POSITION toPosition(typename Map::const_iterator it) const {
        return it == m_map.end()
                   ? nullptr
                   : reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(&*it));
    }

    Map m_map;
};
