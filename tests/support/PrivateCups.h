// A print system of the test's own: cupsd started in the foreground in a
// temporary folder (its configuration, spool, cache, state and logs there,
// listening only on a socket there), so queues can be added, stopped and
// printed to without touching the machine's CUPS. CUPS_SERVER points at it
// for this process and the programs it starts while the object lives.
#pragma once

#include <string>
#include <vector>

namespace qr::test {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // False, with the reason, where cupsd cannot start here.
    bool Started() const { return m_pid > 0; }
    const std::string& WhyNot() const { return m_whyNot; }
    const std::string& Socket() const { return m_socket; }
    // A folder the queues' file: devices may write to.
    std::string OutFolder() const { return m_dir + "/out"; }

    // Runs an administration command (lpadmin, cupsdisable, ...) against
    // this cupsd; its output, with the exit status in status.
    std::string Admin(const std::string& command, int* status = nullptr) const;
    // Adds an enabled queue; false with the command's output in error.
    bool AddQueue(const std::string& name, const std::string& device, const std::string& options,
                  std::string& error) const;
    // The page log: a line per job and page batch, with its copies, media
    // and sides ("Q root 3 [date] total 4 - localhost title media sides").
    std::string PageLog() const;
    // Waits until no job is pending or printing (up to seconds); false if
    // one still is.
    bool WaitForJobs(int seconds) const;
    // Adds an enabled cups-pdf queue (A4 by default) with further lpadmin
    // options; false with the command's output in error.
    bool AddPdfQueue(const std::string& name, const std::string& options, std::string& error) const;
    // The PDF files cups-pdf wrote for jobs whose title starts with title:
    // it writes them to the job user's $HOME/PDF (its settings live in
    // /etc/cups only), so a test gives its jobs titles of its own and
    // removes their files. Sorted by name.
    static std::vector<std::string> PdfOutputs(const std::string& title);
    static void RemovePdfOutputs(const std::string& title);

private:
    void start();

    std::string m_dir;
    std::string m_socket;
    std::string m_oldServer;
    bool m_hadServer = false;
    int m_pid = -1;
    std::string m_whyNot;
};

} // namespace qr::test
