// What the host application offers the report system beyond the framework:
// its format store (the PDF folder), its current sample list (the samples
// selected in the application; view print reports the first) and its
// string resources (the compound-option entry that marks a page break).
// The program fills one ApplicationServices object; the report system
// reaches it through Services().
#pragma once

#include "host/app/CFormatStore.h"
#include "platform/core/CArray.h"
#include "platform/core/CString.h"

#include <map>

namespace qr::hostapp {

// String resource IDs of the application.
constexpr UINT IDS_PAGE_BREAK = 61486; // "<Page Break>"

class ApplicationServices {
public:
    // With the application's string table; no format file, no samples.
    ApplicationServices();

    CFormatStore& FormatStore() { return m_formatStore; }
    const CFormatStore& FormatStore() const { return m_formatStore; }

    const CUIntArray& CurrentSamples() const { return m_currentSamples; }
    void SetCurrentSamples(const CUIntArray& samples) { m_currentSamples.Copy(samples); }

    // The string resource with the ID; empty when there is none.
    CString LoadAppString(UINT id) const;
    // False, with text emptied, when there is none.
    bool LoadAppString(UINT id, CString& text) const;

private:
    CFormatStore m_formatStore;
    CUIntArray m_currentSamples;
    std::map<UINT, CString> m_strings;
};

// The application's services, one per process, as the application object is.
ApplicationServices& Services();

} // namespace qr::hostapp
