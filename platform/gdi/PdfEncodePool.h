// The worker threads that encode a native PDF's pages and fonts while the
// next pages are drawn. Each task gives its bytes back through a future, so
// the document takes them in its own order, whatever thread ran them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qr::gdi {

class PdfEncodePool {
public:
    // workers <= 0: one per core. Workers start as tasks wait, up to that
    // number, a new one when more tasks wait than there are workers: when
    // the pages are drawn slower than they are compressed, a few do all
    // the work, and the rest never hold memory.
    explicit PdfEncodePool(int workers);
    ~PdfEncodePool();
    PdfEncodePool(const PdfEncodePool&) = delete;
    PdfEncodePool& operator=(const PdfEncodePool&) = delete;

    std::future<std::string> Submit(std::function<std::string()> work);
    int Workers() const { return m_maxWorkers; }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // A task's work is kept apart from its result: a packaged task's shared
    // state would keep the work (and the page it holds) for as long as the
    // future lives, so each work is let go as soon as it has run.
    struct Task {
        std::function<std::string()> work;
        std::promise<std::string> result;
    };
    static void perform(Task& task);

    std::deque<Task> m_tasks;
    bool m_stopping = false;
    int m_maxWorkers = 1;
    int m_idle = 0; // workers waiting for a task
    std::vector<std::thread> m_threads;
};

} // namespace qr::gdi
