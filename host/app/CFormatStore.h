// The application's format store: the files it keeps report formats and
// related data in, by file type. The report system uses only the folder of
// type 0, where PDF files go; the program names a file there (for example
// "<output folder>/quanreport.fmt").
#pragma once

#include "platform/core/CString.h"

#include <map>

class CFormatStore {
public:
    // The file of a type; empty when none is set.
    CString GetFile(int type) const;
    // An empty path forgets the type's file.
    void SetFile(int type, const CString& path);

    // The folder of the type's file (FolderOfPath); empty when none is set.
    CString GetFolder(int type) const;
    // name inside the folder of the type's file; empty when none is set.
    CString PathInFolder(int type, const CString& name) const;

    // The part of path before its last separator; both "/" and "\" count.
    // "." for a bare file name, "/" for a file in the root folder.
    static CString FolderOfPath(const CString& path);

private:
    std::map<int, CString> m_files;
};
