#include "platform/gdi/PdfEncodePool.h"

#include <algorithm>
#include <system_error>

namespace qr::gdi {

PdfEncodePool::PdfEncodePool(int workers)
    : m_maxWorkers(workers > 0
                       ? workers
                       : std::max(1, static_cast<int>(std::thread::hardware_concurrency()))) {
    m_threads.reserve(static_cast<size_t>(m_maxWorkers));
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

std::future<std::string> PdfEncodePool::Submit(std::function<std::string()> work) {
    Task task{std::move(work), {}};
    std::future<std::string> result = task.result.get_future();
    bool here = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // A worker more only when more tasks wait than there are workers:
        // each holds a compressor (650 KiB) and memory of its own.
        if (m_tasks.size() > std::max(m_threads.size(), static_cast<size_t>(m_idle)) &&
            m_threads.size() < static_cast<size_t>(m_maxWorkers)) {
            try {
                m_threads.emplace_back([this] { run(); });
            } catch (const std::system_error&) {
                // No thread to be had: the workers there are go on alone.
            }
        }
        // With none at all the task runs here, so its future is kept.
        here = m_threads.empty();
        if (here) {
            task = std::move(m_tasks.back());
            m_tasks.pop_back();
        }
    }
    if (here) {
        perform(task);
    } else {
        m_wake.notify_one();
    }
    return result;
}

void PdfEncodePool::perform(Task& task) {
    try {
        std::string bytes = task.work();
        // The work (a page's stream) is gone before anyone sees the result.
        task.work = nullptr;
        task.result.set_value(std::move(bytes));
    } catch (...) {
        task.work = nullptr;
        task.result.set_exception(std::current_exception());
    }
}

void PdfEncodePool::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            --m_idle;
            // Tasks still queued run before the pool stops: their futures
            // are waited on.
            if (m_tasks.empty()) {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        perform(task);
    }
}

} // namespace qr::gdi
