// Document templates: which document, frame and view classes (by run-time
// class) make up one kind of document, and the documents open on it.
#pragma once

#include "platform/app/CCmdTarget.h"
#include "platform/core/CPtrList.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;
    ~CDocTemplate() override;

    UINT GetResourceID() const { return m_nIDResource; }
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

    // A document of the template's class, added to the template; null when
    // the template has no document class.
    virtual CDocument* CreateNewDocument();
    // A frame of the frame class with a view of the view class on `document`
    // (which may be null); null when a class cannot be created.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);

    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
    // Opens the file (null: a new document) in a document and frame of the
    // template; null (nothing left behind) when the document refuses it.
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;

protected:
    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);

    UINT m_nIDResource;
};

// A template with at most one document open at a time.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    // Closes the document still open on the template, with its frames.
    ~CSingleDocTemplate() override;

    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& pos) const override;
    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;

protected:
    CDocument* m_pOnlyDoc = nullptr;
};
