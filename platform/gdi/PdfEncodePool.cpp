#include "platform/gdi/PdfEncodePool.h"

#include <algorithm>

namespace qr::gdi {

PdfEncodePool::PdfEncodePool(int workers) {
    const int count =
        workers > 0 ? workers : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    m_threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_threads.emplace_back([this] { run(); });
    }
}

PdfEncodePool::~PdfEncodePool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) {
        t.join();
    }
}

std::future<std::string> PdfEncodePool::Submit(std::function<std::string()> task) {
    std::packaged_task<std::string()> packaged(std::move(task));
    std::future<std::string> result = packaged.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(packaged));
    }
    m_wake.notify_one();
    return result;
}

void PdfEncodePool::run() {
    for (;;) {
        std::packaged_task<std::string()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Tasks still queued run before the pool stops: their futures
            // are waited on.
            if (m_tasks.empty()) {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace qr::gdi
