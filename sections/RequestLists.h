// The report request's selections as the print job holds them for one pass:
// group numbers, sample positions and compound positions, each from 1. The
// sections read them through this interface; the report driver implements it.
#pragma once

#include "platform/core/CArray.h"

namespace qr::sections {

class RequestLists {
public:
    virtual ~RequestLists() = default;

    // Each empties the list and copies the selection into it.
    virtual void GetGroups(CUIntArray& list) const = 0;
    virtual void GetSamples(CUIntArray& list) const = 0;
    virtual void GetCompounds(CUIntArray& list) const = 0;

protected:
    RequestLists() = default;
    RequestLists(const RequestLists&) = default;
    RequestLists& operator=(const RequestLists&) = default;
};

} // namespace qr::sections
