/*
 * Builds the document, frame and view that belong together, creating them from run-time classes.
 * OpenDocumentFile drives the work: it reuses the template's document or creates one with a frame,
 * has it open the path or start empty, sets the title, then updates the frame. CSingleDocTemplate
 * holds its document in m_pOnlyDoc; AddDocument and RemoveDocument keep that pointer in step with
 * the document's m_pDocTemplate. The document's destructor calls RemoveDocument, so deleting a
 * document also frees the template for the next one.
 */
#include "platform/app/CDocTemplate.h"

#include "platform/app/CDocument.h"
#include "platform/app/CFrameWnd.h"
#include "platform/app/CView.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
// The position of the only document: a non-null token, never dereferenced.
POSITION onlyPosition() {
    return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}
} // namespace

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass),
      m_nIDResource(resourceId) {
}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
    // CreateObject returns a plain CObject, so this derivation check is what makes the static_cast
    // below valid.
    if (!m_pDocClass || !m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument))) {
        return nullptr;
    }
    CObject* object = m_pDocClass->CreateObject();
    if (!object) {
        return nullptr;
    }
    auto* document = static_cast<CDocument*>(object);
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    if (!m_pFrameClass || !m_pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd))) {
        return nullptr;
    }
    CObject* object = m_pFrameClass->CreateObject();
    if (!object) {
        return nullptr;
    }
    auto* frame = static_cast<CFrameWnd*>(object);
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // LoadFrame can fail after the window exists, for instance when the view cannot be
        // created. Destroying the window then frees the frame through PostNcDestroy, and a further
        // delete would free it twice; without a window the frame has to be deleted directly.
        if (frame->GetSafeHwnd()) {
            frame->DestroyWindow(); // deletes the frame
        } else {
            delete frame;
        }
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    if (frame) {
        frame->InitialUpdateFrame(document, makeVisible);
    }
}

void CDocTemplate::AddDocument(CDocument* document) {
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    document->m_pDocTemplate = nullptr;
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {
}

CSingleDocTemplate::~CSingleDocTemplate() {
    // m_bAutoDelete is forced so that OnCloseDocument really deletes the document, whose
    // destructor calls back into RemoveDocument and clears m_pOnlyDoc while this object still
    // exists.
    if (CDocument* document = m_pOnlyDoc) {
        // Closing destroys the document's frames and views with it.
        document->m_bAutoDelete = TRUE;
        document->OnCloseDocument();
    }
}

void CSingleDocTemplate::AddDocument(CDocument* document) {
    // A second document is turned away silently, and its m_pDocTemplate is left as it was.
    // RemoveDocument ignores such a document in the same way.
    if (m_pOnlyDoc && m_pOnlyDoc != document) {
        return; // one document at a time
    }
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document) {
    if (document == m_pOnlyDoc) {
        CDocTemplate::RemoveDocument(document);
        m_pOnlyDoc = nullptr;
    }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pOnlyDoc ? onlyPosition() : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const {
    // A position other than the token, null included, yields null. pos is cleared either way, so a
    // loop over the documents ends after one step.
    CDocument* document = pos == onlyPosition() ? m_pOnlyDoc : nullptr;
    pos = nullptr;
    return document;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
    bool created = false;
    CDocument* document = m_pOnlyDoc;
    if (!document) {
        document = CreateNewDocument();
        created = document != nullptr;
    }
    if (!document) {
        return nullptr;
    }
    CFrameWnd* frame = nullptr;
    if (created) {
        frame = CreateNewFrame(document, nullptr);
        if (!frame) {
            delete document; // leaves the template
            return nullptr;
        }
    } else {
        // An open document is reused in its existing frame, found through its first view. With no
        // view the frame stays null, which InitialUpdateFrame accepts.
        POSITION pos = document->GetFirstViewPosition();
        CView* view = pos ? document->GetNextView(pos) : nullptr;
        frame = view ? view->GetParentFrame() : nullptr;
    }
    const BOOL ok = path ? document->OnOpenDocument(path) : document->OnNewDocument();
    if (!ok) {
        // Only what this call created is undone; a reused document and its frame stay open. The
        // frame goes first, while the document its view points to still exists.
        if (created) {
            frame->DestroyWindow();
            delete document;
        }
        return nullptr;
    }
    if (path) {
        document->SetPathName(path);
    } else {
        document->SetTitle("Untitled");
    }
    // Comes after the title is set, because the frame builds its caption from it.
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
