// Modal dialogs. DoModal builds the dialog's controls from its template
// (see Resources.h), runs OnInitDialog, and hands the dialog to the
// application's dialog host, which works the controls and clicks OK or
// Cancel. OK runs OnOK: the dialog ends only when UpdateData(TRUE) accepts
// the controls' contents.
#pragma once

#include "platform/app/CDataExchange.h"
#include "platform/app/CWnd.h"
#include "platform/app/Resources.h"

#include <memory>
#include <vector>

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog has no
    // template or the program has no dialog host.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    // TRUE: controls to members (validating); FALSE: members to controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    bool IsModalLoopRunning() const { return m_running; }
    void OnChildNotify(UINT id, UINT code) override;

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp = 0;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    // Builds the window and its controls from a template.
    bool CreateFromTemplate(const qr::app::DialogTemplate& dialog);
    // The template DoModal uses: by default the one named m_lpszTemplateName
    // in the resource module.
    virtual const qr::app::DialogTemplate* FindTemplate() const;
    // Ends the modal run without running the dialog again (host gave up).
    void DestroyControls();

    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    bool m_running = false;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};
