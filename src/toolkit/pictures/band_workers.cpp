#include "toolkit/pictures/band_workers.h"

#include <algorithm>
#include <system_error>

BandWorkers::BandWorkers(int helpers, int slots) : m_slot_taken(size_t(std::max(slots, 1)), false)
{
    for (int i = 0; i < helpers; ++i) {
        try {
            m_helpers.emplace_back([this] { serve(); });
        } catch (const std::system_error &) {
            // A system out of threads: the jobs run on the helpers there are, or on the caller's.
            break;
        }
    }
}

BandWorkers::~BandWorkers()
{
    finish();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &helper : m_helpers)
        helper.join();
}

int BandWorkers::free_slot()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const auto free = std::find(m_slot_taken.begin(), m_slot_taken.end(), false);
        if (free != m_slot_taken.end())
            return int(free - m_slot_taken.begin());
        m_changed.wait(lock);
    }
}

void BandWorkers::give(std::function<void()> job, int slot)
{
    if (m_helpers.empty()) {
        job();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (slot != no_slot)
            m_slot_taken[size_t(slot)] = true;
        m_waiting.push_back({std::move(job), slot});
    }
    m_changed.notify_all();
}

void BandWorkers::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_waiting.empty()) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        run(std::move(job), lock);
    }
    m_changed.wait(lock, [this] { return m_running == 0; });
}

void BandWorkers::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        run(std::move(job), lock);
    }
}

// Runs a job taken from the queue with the lock released, then frees its slot.
void BandWorkers::run(Job job, std::unique_lock<std::mutex> &lock)
{
    ++m_running;
    lock.unlock();
    job.work();
    lock.lock();
    --m_running;
    if (job.slot != no_slot)
        m_slot_taken[size_t(job.slot)] = false;
    m_changed.notify_all();
}

int BandWorkers::helpers_for(qint64 pixels, int decodes_running)
{
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Threads that share the fuzzer's coverage counters run hundreds of times slower than one
    // thread alone, and a large picture would pass for a hang.
    return 0;
#endif
    constexpr qint64 pixels_worth_helpers = qint64(1) << 20;
    if (pixels < pixels_worth_helpers)
        return 0;
    return std::clamp(int(std::thread::hardware_concurrency()) - std::max(decodes_running, 1), 0,
                      most_helpers);
}
