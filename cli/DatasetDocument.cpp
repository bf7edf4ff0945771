#include "cli/DatasetDocument.h"

#include "platform/app/CWinApp.h"

namespace qr::cli {

IMPLEMENT_DYNCREATE(DatasetDocument, CDocument)
IMPLEMENT_DYNCREATE(DatasetView, CView)

BOOL DatasetDocument::OnOpenDocument(LPCSTR path) {
    DeleteContents();
    m_loadError.clear();
    if (!m_manager.Load(path ? path : "", m_loadError)) {
        AfxMessageBox(m_loadError.c_str(), MB_OK | MB_ICONHAND);
        return FALSE;
    }
    return TRUE;
}

void DatasetDocument::DeleteContents() {
    m_manager.Attach(nullptr);
}

} // namespace qr::cli
