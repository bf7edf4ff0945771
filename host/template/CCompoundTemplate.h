// One page of a sample template: its compound windows, in order, and the XML
// page layout that places each window's ID on the page.
#pragma once

#include "host/controls/CMemIniFile.h"
#include "host/template/CCompoundPrintTemplate.h"
#include "host/template/CCompoundWindowTemplate.h"
#include "platform/core/CArray.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"

#include <list>

class CCompoundTemplate {
public:
    CCompoundTemplate() = default;
    virtual ~CCompoundTemplate() = default;
    // Copies read the layout again from its file, as the stored name says.
    CCompoundTemplate(const CCompoundTemplate& other);
    CCompoundTemplate& operator=(const CCompoundTemplate& other);
    bool Copy(const CCompoundTemplate* other);

    // The layout file as stored, whether or not it could be read: a format
    // saved later writes the reference back unchanged.
    const CString& GetTemplateFileName() const { return m_fileName; }
    bool IsTemplateLoaded() const { return m_loaded; }
    // A relative layout name is opened from this folder (the report format
    // file's), an empty one from the working folder; absolute names as they
    // are. The stored name never changes.
    void SetLayoutFolder(const CString& folder) { m_layoutFolder = folder; }
    // The file a load of the stored name opens.
    CString GetLayoutPath() const;
    // Why the layout could not be read, naming the file.
    const CString& GetTemplateError() const { return m_printTemplate.GetErrorText(); }
    // "layout NAME could not be read: WHY" for a named layout that did not
    // load; empty otherwise.
    CString GetLayoutProblem() const;
    // True when the layout loaded; an empty name also clears the layout.
    bool LoadTemplate(CString name);
    // Reads the layout again; the result says whether it loaded.
    bool Initialise();

    bool GetTemplateIDList(CStringArray& ids) const {
        return m_printTemplate.GetTemplateIDList(ids);
    }
    bool GetPrintRect(const CString& id, CRect& rect) const;
    bool GetScaledPrintRect(const CString& id, CSize size, CRect& rect) const;
    const CCompoundPrintTemplate* GetPrintTemplatePtr() const { return &m_printTemplate; }

    // Append the names, in table order, to names as it is.
    static void GetTemplatePrintModes(CStringArray& names);
    static void GetTemplatePrintRanges(CStringArray& names);

    // Positions count from 0; one at the count or more (unsigned, so every
    // negative one too) is the end of the list. Update, Get and Delete need a
    // window there: at the end they change nothing and return false.
    int GetCompoundCount() const { return static_cast<int>(m_windows.size()); }
    void AddCompound(const CCompoundWindowTemplate& window) { m_windows.push_back(window); }
    void InsertCompound(int position, const CCompoundWindowTemplate& window);
    bool UpdateCompound(int position, const CCompoundWindowTemplate& window);
    bool GetCompound(int position, CCompoundWindowTemplate& window) const;
    bool DeleteCompound(int position);
    bool MoveCompound(int position, int target);
    // Moves the windows at the positions, each taken from the list left by
    // the ones before it, to just before the window that was at target (or
    // the end for -1). False, with nothing moved, when the list is empty or a
    // position names no window when its turn comes.
    bool MoveCompoundList(const CUIntArray& positions, int target);

    int GetTemplateIDIndex(const CString& id) const;
    bool CheckTemplateIDExists(const CString& id) const { return GetTemplateIDIndex(id) != -1; }
    // The layout's IDs no window uses, and the edited window's own.
    int GetAvailTemplateIDList(CStringArray& out, const CCompoundWindowTemplate* edited) const;

    void SaveTemplateToFile(int p, const CString& section, CMemIniFile& file) const;
    // Nonzero exactly when the file name key is present.
    int LoadTemplateFromFile(int p, const CString& section, const CMemIniFile& file);

    // The key name is always "CompoundTemplate", so it is no member.
    static CString FileNameKey(int p) { return CCompoundWindowTemplate::TemplateKey(p); }
    static CString WindowSection(int p, const CString& section, int n);

private:
    std::list<CCompoundWindowTemplate>::iterator at(int position);
    std::list<CCompoundWindowTemplate>::const_iterator at(int position) const;

    std::list<CCompoundWindowTemplate> m_windows;
    CString m_fileName;
    CString m_layoutFolder;
    bool m_loaded = false;
    CCompoundPrintTemplate m_printTemplate;
};
