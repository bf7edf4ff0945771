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
    // workers <= 0: one per core.
    explicit PdfEncodePool(int workers);
    ~PdfEncodePool();
    PdfEncodePool(const PdfEncodePool&) = delete;
    PdfEncodePool& operator=(const PdfEncodePool&) = delete;

    std::future<std::string> Submit(std::function<std::string()> task);
    int Workers() const { return static_cast<int>(m_threads.size()); }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<std::string()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace qr::gdi
