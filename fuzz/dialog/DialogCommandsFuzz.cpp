// Any bytes as the commands typed into the print dialog on a terminal. The
// dialog runs as in a print job (the report's template, the demo's limits)
// and never crashes; it closes with OK only when "ok" was accepted, and then
// every range edit holds text the dialog's own check accepts.
#include "cli/RangeCheck.h"
#include "cli/TerminalDialogHost.h"
#include "fuzz/support/PrivateFolder.h"
#include "platform/app/CWinApp.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/GdiApi.h"
#include "print/CSolvaneDialog.h"
#include "resources/PrintDialogResources.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The demo dataset's groups, largest sample count and compound count.
constexpr int kGroups = 2;
constexpr int kSamples = 15;
constexpr int kCompounds = 8;

// Message boxes answered with their default button and shown to nobody.
class SilentSink : public qr::app::MessageSink {
public:
    int Show(const std::string&, UINT type, UINT) override { return qr::app::DefaultButton(type); }
};

// The application object and the dialog's terminal, once per process.
struct Program {
    Program() { app.SetMessageSink(&sink); }
    ~Program() { std::fclose(terminal); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    SilentSink sink;
    CWinApp app{"quanreport"};
    std::FILE* terminal = std::fopen("/dev/null", "w");
};

bool accepted(const CString& text, int high) {
    return qr::cli::CheckRangeText(text.GetString(), 1, high).empty();
}

} // namespace

// Fontconfig keeps its font cache for the life of the process, beyond what
// the leak checker can reach; the printer device context loads it at OK.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qr::fuzz::PrivateFolder::Get().Clear();
    static Program program;
    std::istringstream commands(std::string(reinterpret_cast<const char*>(data), size));
    qr::cli::TerminalDialogHost host(commands, program.terminal);

    CSolvaneDialog dialog(FALSE, PD_USEDEVMODECOPIES, nullptr);
    dialog.m_pd.hInstance = qr::resources::ReportResourceModule();
    dialog.m_pd.lpPrintTemplateName = MAKEINTRESOURCE(qr::resources::kPrintDialogId);
    dialog.m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    dialog.SetLimits(kGroups, kSamples, kCompounds);
    program.app.SetDialogHost(&host);
    const INT_PTR result = dialog.DoModal();
    program.app.SetDialogHost(nullptr);
    // The printer's device context and settings are the caller's, as in a print job.
    if (dialog.m_pd.hDC) {
        DeleteDC(dialog.m_pd.hDC);
    }
    GlobalFree(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevNames);
    if (result == IDOK && (host.Cancelled() || !accepted(dialog.m_strGroups, kGroups) ||
                           !accepted(dialog.m_strSamples, kSamples) ||
                           !accepted(dialog.m_strCompounds, kCompounds))) {
        std::abort();
    }
    return 0;
}
