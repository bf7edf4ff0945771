/*
 * Holds one page's ordered windows beside the layout that places their IDs, and moves both to and
 * from an ini file. GetLayoutPath joins the stored name to the layout folder, m_printTemplate
 * reads the resulting file, and the rectangle and ID queries are answered from it. For a relative
 * name, the folder has to be set before LoadTemplate, or Initialise called afterwards. The window
 * list does not depend on the layout, so a failed layout load leaves the windows in place.
 */
#include "host/template/CCompoundTemplate.h"

#include <filesystem>
#include <iterator>
#include <vector>

CCompoundTemplate::CCompoundTemplate(const CCompoundTemplate& other) {
    Copy(&other);
}

CCompoundTemplate& CCompoundTemplate::operator=(const CCompoundTemplate& other) {
    Copy(&other);
    return *this;
}

bool CCompoundTemplate::Copy(const CCompoundTemplate* other) {
    // Copying from itself would destroy the windows it copies from.
    if (!other || other == this) {
        return true;
    }
    m_windows.clear();
    // The folder comes first because LoadTemplate builds its path from it. That load's result is
    // dropped on purpose of the return value: the name and windows are copied even when the layout
    // cannot be read, and m_loaded records the failure.
    m_layoutFolder = other->m_layoutFolder;
    LoadTemplate(other->m_fileName);
    m_windows = other->m_windows;
    return true;
}

bool CCompoundTemplate::LoadTemplate(CString name) {
    // Stored before the load, since GetLayoutPath works from m_fileName and not from the argument.
    m_fileName = name;
    if (name.IsEmpty()) {
        // A fresh object also drops the old page size and error text, which RemoveAll would not.
        m_printTemplate = CCompoundPrintTemplate();
        m_loaded = false;
        return false;
    }
    m_loaded = m_printTemplate.LoadTemplate(GetLayoutPath());
    return m_loaded;
}

// SetLayoutFolder does not reload, so this applies a changed folder to the name already stored.
// Without a name it changes nothing.
bool CCompoundTemplate::Initialise() {
    if (m_fileName.IsEmpty()) {
        return false;
    }
    m_loaded = m_printTemplate.LoadTemplate(GetLayoutPath());
    return m_loaded;
}

CString CCompoundTemplate::GetLayoutProblem() const {
    if (m_loaded || m_fileName.IsEmpty()) {
        return CString();
    }
    return CString("layout " + m_fileName.str() +
                   " could not be read: " + GetTemplateError().str());
}

CString CCompoundTemplate::GetLayoutPath() const {
    const std::filesystem::path name(m_fileName.str());
    // Folder "formats" and name "page.xml" give "formats/page.xml", with the platform's separator.
    if (m_layoutFolder.IsEmpty() || name.empty() || name.is_absolute()) {
        return m_fileName;
    }
    return CString((std::filesystem::path(m_layoutFolder.str()) / name).string());
}

bool CCompoundTemplate::GetPrintRect(const CString& id, CRect& rect) const {
    return m_printTemplate.GetPrintRect(id, rect);
}

bool CCompoundTemplate::GetScaledPrintRect(const CString& id, CSize size, CRect& rect) const {
    return m_printTemplate.GetScaledPrintRect(id, size, rect);
}

void CCompoundTemplate::GetTemplatePrintModes(CStringArray& names) {
    for (int i = 0; m_lpszTemplatePrintModeName[i]; ++i) {
        names.Add(m_lpszTemplatePrintModeName[i]);
    }
}

void CCompoundTemplate::GetTemplatePrintRanges(CStringArray& names) {
    for (int i = 0; m_lpszTemplatePrintRangeName[i]; ++i) {
        names.Add(m_lpszTemplatePrintRangeName[i]);
    }
}

std::list<CCompoundWindowTemplate>::iterator CCompoundTemplate::at(int position) {
    // The cast turns -1 into the largest unsigned value, so one comparison covers both ends of the
    // range.
    if (static_cast<unsigned>(position) >= m_windows.size()) {
        return m_windows.end();
    }
    return std::next(m_windows.begin(), position);
}

std::list<CCompoundWindowTemplate>::const_iterator CCompoundTemplate::at(int position) const {
    if (static_cast<unsigned>(position) >= m_windows.size()) {
        return m_windows.end();
    }
    return std::next(m_windows.begin(), position);
}

void CCompoundTemplate::InsertCompound(int position, const CCompoundWindowTemplate& window) {
    m_windows.insert(at(position), window);
}

bool CCompoundTemplate::UpdateCompound(int position, const CCompoundWindowTemplate& window) {
    const auto found = at(position);
    if (found == m_windows.end()) {
        return false;
    }
    *found = window;
    return true;
}

bool CCompoundTemplate::GetCompound(int position, CCompoundWindowTemplate& window) const {
    const auto found = at(position);
    if (found == m_windows.end()) {
        return false;
    }
    window = *found;
    return true;
}

bool CCompoundTemplate::DeleteCompound(int position) {
    const auto found = at(position);
    if (found == m_windows.end()) {
        return false;
    }
    m_windows.erase(found);
    return true;
}

bool CCompoundTemplate::MoveCompound(int position, int target) {
    CUIntArray positions;
    // A negative position becomes a huge UINT, which the range check in MoveCompoundList rejects.
    positions.Add(static_cast<UINT>(position));
    return MoveCompoundList(positions, target);
}

bool CCompoundTemplate::MoveCompoundList(const CUIntArray& positions, int target) {
    if (positions.GetSize() == 0) {
        return false;
    }
    // Checked before anything moves, so a bad position loses no window.
    size_t remaining = m_windows.size();
    // Each position is checked against the length the list will have at its turn. With three
    // windows, {2, 2} fails: 2 < 3 passes, but only two windows remain for the second.
    for (const UINT position : positions) {
        if (position >= remaining) {
            return false;
        }
        --remaining;
    }
    if (target == -1) {
        // Every removal lowers this count by one, as it does the list's length, so it still means
        // the end when the windows go back in.
        target = GetCompoundCount();
    }
    std::list<CCompoundWindowTemplate> held;
    for (const UINT position : positions) {
        held.splice(held.end(), m_windows, at(static_cast<int>(position)));
        if (static_cast<int>(position) <= target && target > 0) {
            --target;
        }
    }
    m_windows.splice(at(target), held);
    return true;
}

// The first window with the ID decides; -1 means none has it.
int CCompoundTemplate::GetTemplateIDIndex(const CString& id) const {
    int index = 0;
    for (const CCompoundWindowTemplate& window : m_windows) {
        if (window.GetTemplateID() == id) {
            return index;
        }
        ++index;
    }
    return -1;
}

int CCompoundTemplate::GetAvailTemplateIDList(CStringArray& out,
                                              const CCompoundWindowTemplate* edited) const {
    out.RemoveAll();
    CStringArray ids;
    if (!GetTemplateIDList(ids)) {
        return 0;
    }
    // Without an edited window this stays empty and matches nothing below, because empty IDs are
    // skipped first.
    const CString own = edited ? edited->GetTemplateID() : CString();
    for (const CString& id : ids) {
        if (!id.IsEmpty() && (!CheckTemplateIDExists(id) || id == own)) {
            out.Add(id);
        }
    }
    return static_cast<int>(out.GetSize());
}

// Section "S" and window 3 give "SWindow3(p2)" on page 2 and "SWindow3" for a negative p. Saving
// and loading both build their names here, so a change affects existing files.
CString CCompoundTemplate::WindowSection(int p, const CString& section, int n) {
    CString name;
    if (p >= 0) {
        name.Format("%sWindow%i(p%d)", section.GetString(), n, p);
    } else {
        name.Format("%sWindow%i", section.GetString(), n);
    }
    return name;
}

void CCompoundTemplate::SaveTemplateToFile(int p, const CString& section, CMemIniFile& file) const {
    file.WriteString(section, FileNameKey(p), m_fileName);
    int n = 1;
    for (const CCompoundWindowTemplate& window : m_windows) {
        window.SaveTemplateToFile(p, WindowSection(p, section, n++), file);
    }
}

int CCompoundTemplate::LoadTemplateFromFile(int p, const CString& section,
                                            const CMemIniFile& file) {
    m_windows.clear();
    CString name;
    const bool present = file.GetString(section, FileNameKey(p), "", name);
    for (int n = 1;; ++n) {
        // A new object each time, because a failed load can leave some fields set. The first
        // section that fails ends the list, and later numbers are not tried.
        CCompoundWindowTemplate window;
        if (!window.LoadTemplateFromFile(p, WindowSection(p, section, n), file)) {
            break;
        }
        m_windows.push_back(window);
    }
    // A layout that cannot be read now keeps its name (see LoadTemplate).
    LoadTemplate(present ? name : CString());
    return present ? 1 : 0;
}
