// An X display of the test's own: Xvfb on a free display number (it picks
// one and tells it through -displayfd), stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace qr::test {

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Started() const { return !m_name.empty(); }
    // Why it did not start.
    const std::string& Failure() const { return m_failure; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_failure;
};

} // namespace qr::test
