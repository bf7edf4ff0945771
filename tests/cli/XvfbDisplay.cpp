/*
 * Runs an X server as a child process and learns its display number through a pipe. The
 * constructor forks, waits for one full line from the child, then sets either the name or the
 * failure text. m_pid stays positive only after a successful start, and the destructor goes by
 * that.
 */
#include "tests/cli/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qr::test {
namespace {

// Long enough for a loaded machine; Xvfb is ready in well under a second.
constexpr int kStartMilliseconds = 20000;

// The display number Xvfb writes on fd, one line; empty when it ends first.
std::string readDisplayNumber(int fd) {
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kStartMilliseconds) <= 0) {
            return "";
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return "";
        }
        if (c == '\n') {
            return number;
        }
        number += c;
    }
}

} // namespace

XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
        m_failure = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end has to go before reading: while it is open, a child that
    // dies silently gives no end of file, and the read would wait out the full limit.
    close(fds[1]);
    const std::string number = m_pid > 0 ? readDisplayNumber(fds[0]) : "";
    close(fds[0]);
    if (!number.empty()) {
        m_name = ":" + number;
        return;
    }
    int status = 0;
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    // 127 is the child's own exit code once execlp has returned; a failed fork leaves status at 0
    // and gets the second text.
    m_failure = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "Xvfb is not installed (Debian package xvfb)"
                    : "Xvfb gave no display number";
}

XvfbDisplay::~XvfbDisplay() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace qr::test
