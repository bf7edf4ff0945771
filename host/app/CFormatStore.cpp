/*
 * Keeps one file path per type and works out folders from it on request, by text alone.
 */
#include "host/app/CFormatStore.h"

#include <algorithm>

CString CFormatStore::GetFile(int type) const {
    auto it = m_files.find(type);
    return it == m_files.end() ? CString() : it->second;
}

void CFormatStore::SetFile(int type, const CString& path) {
    if (path.IsEmpty()) {
        m_files.erase(type);
    } else {
        m_files[type] = path;
    }
}

CString CFormatStore::GetFolder(int type) const {
    const CString file = GetFile(type);
    return file.IsEmpty() ? CString() : FolderOfPath(file);
}

CString CFormatStore::PathInFolder(int type, const CString& name) const {
    const CString folder = GetFolder(type);
    if (folder.IsEmpty()) {
        return CString();
    }
    // A root folder already ends in its separator, so "/" and "a.pdf" give "/a.pdf", not
    // "//a.pdf".
    const char last = folder[folder.GetLength() - 1];
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

CString CFormatStore::FolderOfPath(const CString& path) {
    // The later separator of either kind wins: "a/b\c.fmt" cuts at 3 and gives "a/b".
    const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (cut < 0) {
        return ".";
    }
    return cut == 0 ? path.Left(1) : path.Left(cut);
}
