/*
 * Writes a configuration into a new temporary folder, forks cupsd on it and waits until its socket
 * accepts connections, and only then points CUPS_SERVER there. If a step fails, the reason is kept
 * and the environment stays as it was. The queue, job and log methods build on that folder and
 * socket, mostly by running CUPS commands through Admin. The destructor stops the daemon, restores
 * the variable and removes the folder.
 */
#include "tests/support/PrivateCups.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qr::test {
namespace {

namespace fs = std::filesystem;

// The policy's limit names no Require line, so administration requests need no login. MaxLogSize 0
// turns log rotation off, which keeps the whole page log in one file.
std::string cupsdConf(const std::string& socket) {
    return "Listen " + socket +
           "\n"
           "LogLevel warn\n"
           "WebInterface No\n"
           "Browsing No\n"
           "DefaultAuthType None\n"
           "MaxLogSize 0\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
}

// Directories and logs all sit below dir, so removing it clears everything. FileDevice Yes is what
// lets queues use file: devices.
std::string filesConf(const std::string& dir) {
    return "ServerRoot " + dir + "/root\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
           "/cache\nStateDir " + dir + "/state\nTempDir " + dir + "/spool/tmp\nErrorLog " + dir +
           "/log/error_log\nAccessLog " + dir + "/log/access_log\nPageLog " + dir +
           "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\nFileDevice Yes\n";
}

// Only tries to connect, for at most 500 ms, and sends no request. A host that starts with a slash
// is taken by libcups as a socket path, so port 0 goes unused.
bool answers(const std::string& socket) {
    http_t* http =
        httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 500, nullptr);
    if (!http) {
        return false;
    }
    httpClose(http);
    return true;
}

} // namespace

PrivateCups::PrivateCups() {
    // Copied before start replaces the variable. The flag tells a variable that was unset from one
    // that was set but empty, so the destructor can restore either.
    if (const char* old = std::getenv("CUPS_SERVER")) {
        m_hadServer = true;
        m_oldServer = old;
    }
    start();
}

void PrivateCups::start() {
    const std::string cupsd = "/usr/sbin/cupsd";
    if (access(cupsd.c_str(), X_OK) != 0) {
        m_whyNot = cupsd + " is not installed (Debian package cups; make deps installs it)";
        return;
    }
    if (geteuid() != 0) {
        m_whyNot = "cupsd starts only as root here: it runs its filters as the user lp";
        return;
    }
    // The filters run as lp: the folder must be open to them, not private.
    std::string dir = (fs::temp_directory_path() / "qrcups.XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        m_whyNot = "cannot make a folder for cupsd";
        return;
    }
    m_dir = dir;
    m_socket = m_dir + "/cups.sock";
    chmod(m_dir.c_str(), 0755);
    for (const char* sub : {"root", "spool", "spool/tmp", "cache", "state", "log", "out"}) {
        fs::create_directories(m_dir + "/" + sub);
    }
    // Set separately because the umask cuts down the mode a folder is created with.
    chmod(OutFolder().c_str(), 0777);
    WriteFile(m_dir + "/cupsd.conf", cupsdConf(m_socket));
    WriteFile(m_dir + "/cups-files.conf", filesConf(m_dir));
    const pid_t pid = fork();
    if (pid == 0) {
        // In a group of its own, cupsd does not get the signals a terminal sends to the test's
        // group, such as Ctrl-C.
        setpgid(0, 0);
        const std::string conf = m_dir + "/cupsd.conf";
        const std::string files = m_dir + "/cups-files.conf";
        // With -f cupsd stays in the foreground, so the forked pid remains the daemon's and can be
        // signalled and waited for.
        execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
        // Reached only if execl fails; _exit skips the exit handlers and buffered output inherited
        // from the test.
        _exit(127);
    }
    m_pid = pid;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!answers(m_socket)) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid || std::chrono::steady_clock::now() > until) {
            m_whyNot = "cupsd did not start: " + ReadFile(m_dir + "/log/error_log");
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    setenv("CUPS_SERVER", m_socket.c_str(), 1);
    cupsSetServer(nullptr); // this process's libcups reads the variable again
}

// The order matters: cupsd is waited for before its folder goes, as it could otherwise still write
// there.
PrivateCups::~PrivateCups() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_hadServer) {
        setenv("CUPS_SERVER", m_oldServer.c_str(), 1);
    } else {
        unsetenv("CUPS_SERVER");
    }
    cupsSetServer(nullptr);
    if (!m_dir.empty()) {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
}

// Error output is merged into the returned text, which is why AddQueue can report it and
// WaitForJobs sees a failing lpstat as not yet empty.
std::string PrivateCups::Admin(const std::string& command, int* status) const {
    return RunCommand("CUPS_SERVER='" + m_socket + "' " + command + " 2>&1", status);
}

bool PrivateCups::AddQueue(const std::string& name, const std::string& device,
                           const std::string& options, std::string& error) const {
    int status = 0;
    // After -p, -E enables the queue and makes it accept jobs; before it, it would ask for
    // encryption. The options are not quoted, so they can carry several arguments.
    error = Admin("lpadmin -p '" + name + "' -E -v '" + device + "' " + options, &status);
    return status == 0;
}

std::string PrivateCups::PageLog() const {
    return FileExists(m_dir + "/log/page_log") ? ReadFile(m_dir + "/log/page_log") : "";
}

// Empty lpstat output means no jobs are left. It asks about every 200 ms, and with seconds at 0 it
// returns false without asking.
bool PrivateCups::WaitForJobs(int seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (Admin("lpstat -W not-completed -o").empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

bool PrivateCups::AddPdfQueue(const std::string& name, const std::string& options,
                              std::string& error) const {
    // Poppler's PostScript keeps the text as fonts through Ghostscript, so
    // pdftotext reads the queue's PDF; A4 is the soft copy's paper.
    return AddQueue(name, "cups-pdf:/",
                    "-P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o PageSize=A4 "
                    "-o pdftops-renderer-default=pdftops " +
                        options,
                    error);
}

std::vector<std::string> PrivateCups::PdfOutputs(const std::string& title) {
    // The home folder comes from the user database, not from HOME, which a test may have changed.
    const passwd* user = getpwuid(geteuid());
    const fs::path folder = fs::path(user ? user->pw_dir : "/root") / "PDF";
    std::vector<std::string> found;
    std::error_code code;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, code)) {
        // A match at position 0 is a prefix test: "Bill" finds "Bill.pdf" and also "Billing.pdf".
        if (entry.path().filename().string().rfind(title, 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Deletes whatever PdfOutputs matches, so a short title takes longer ones with it.
void PrivateCups::RemovePdfOutputs(const std::string& title) {
    for (const std::string& file : PdfOutputs(title)) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

} // namespace qr::test
