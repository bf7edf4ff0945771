// The program's document: one dataset file, loaded into the data manager the
// report prints from. Its title is the file's name ("demo.json"), which the
// page header and the PDF file names take.
#pragma once

#include "host/dataset/CQuanDataManager.h"
#include "platform/app/CDocument.h"
#include "platform/app/CView.h"

#include <string>

namespace qr::cli {

class DatasetDocument : public CDocument {
    DECLARE_DYNCREATE(DatasetDocument)
public:
    // Loads the dataset file, or imports an mzTab-M file (by name or first
    // line: import::LooksLikeMzTab); on failure the message box names the file and the
    // place, and the document keeps no data.
    BOOL OnOpenDocument(LPCSTR path) override;
    void DeleteContents() override;

    CQuanDataManager& DataManager() { return m_manager; }
    const std::string& LoadError() const { return m_loadError; }

private:
    CQuanDataManager m_manager;
    std::string m_loadError;
};

// The document's view in the main frame; the program draws nothing on screen.
class DatasetView : public CView {
    DECLARE_DYNCREATE(DatasetView)
public:
    void OnDraw(CDC*) override {}
};

} // namespace qr::cli
