/*
 * Opens a path into the document's data manager, either by attaching a dataset imported from
 * mzTab-M or by letting the manager load the file itself; each failure leaves its reason in
 * m_loadError, shows it in a message box and returns FALSE.
 */
#include "cli/DatasetDocument.h"

#include "host/import/MzTabDataset.h"
#include "platform/app/CWinApp.h"

#include <filesystem>

namespace qr::cli {

IMPLEMENT_DYNCREATE(DatasetDocument, CDocument)
IMPLEMENT_DYNCREATE(DatasetView, CView)

BOOL DatasetDocument::OnOpenDocument(LPCSTR path) {
    // The previous dataset goes before any check, so a folder or a failed import leaves the
    // manager empty instead of showing old data.
    DeleteContents();
    m_loadError.clear();
    // A null path becomes an empty one, since a std::string cannot be built from null.
    const std::string given = path ? path : "";
    std::error_code code;
    if (std::filesystem::is_directory(given, code)) {
        // The loader would only see a file of no sensible size.
        m_loadError = given + " is a folder, not a dataset file";
        AfxMessageBox(m_loadError.c_str(), MB_OK | MB_ICONHAND);
        return FALSE;
    }
    if (import::LooksLikeMzTab(given)) {
        std::shared_ptr<const dataset::Dataset> imported = import::ImportMzTab(given, m_loadError);
        if (!imported) {
            AfxMessageBox(m_loadError.c_str(), MB_OK | MB_ICONHAND);
            return FALSE;
        }
        m_manager.Attach(std::move(imported));
        return TRUE;
    }
    if (!m_manager.Load(given, m_loadError)) {
        AfxMessageBox(m_loadError.c_str(), MB_OK | MB_ICONHAND);
        return FALSE;
    }
    return TRUE;
}

void DatasetDocument::DeleteContents() {
    m_manager.Attach(nullptr);
}

} // namespace qr::cli
