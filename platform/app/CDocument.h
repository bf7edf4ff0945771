// A document: its title, its file path, the views that show it and the
// template it was made by.
#pragma once

#include "platform/app/CCmdTarget.h"
#include "platform/core/CPtrList.h"
#include "platform/core/CString.h"

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CDocument)
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    // Detaches the remaining views (they no longer point here).
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, with addToMru, the title to the file's name.
    virtual void SetPathName(LPCSTR path, BOOL addToMru = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& pos) const { return static_cast<CView*>(m_viewList.GetNext(pos)); }

    // A new, empty document: DeleteContents, no path. TRUE on success.
    virtual BOOL OnNewDocument();
    // Opens a file: DeleteContents, then TRUE when the file can be read.
    // Documents that hold data override it to load the file.
    virtual BOOL OnOpenDocument(LPCSTR path);
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    CPtrList m_viewList;
};
