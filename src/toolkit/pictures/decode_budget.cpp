/*
 * Shares a fixed capacity of bytes through one mutex and a queue of tickets: a request joins the
 * tail, sleeps until it is at the head and fits, then leaves with a Reservation that gives its
 * bytes back when destroyed. A Reservation keeps a plain pointer to its budget, which must outlive
 * it.
 */
#include "toolkit/pictures/decode_budget.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How often a request that may be cancelled looks at its flag while it waits.
constexpr std::chrono::milliseconds cancel_check{20};

} // namespace

DecodeBudget::Reservation::Reservation(Reservation &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{}

DecodeBudget::Reservation &DecodeBudget::Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        give_back();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeBudget::Reservation::~Reservation()
{
    give_back();
}

void DecodeBudget::Reservation::give_back()
{
    if (m_budget)
        m_budget->give_back(m_bytes);
    // Emptied, so that a second call gives nothing back twice.
    m_budget = nullptr;
    m_bytes = 0;
}

std::optional<DecodeBudget::Reservation> DecodeBudget::reserve(qint64 bytes,
                                                               const std::atomic<bool> *cancelled)
{
    bytes = std::max<qint64>(bytes, 0);
    if (bytes > m_capacity)
        return std::nullopt;
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto ticket = m_waiting.insert(m_waiting.end(), bytes);
    // With 70 of 100 bytes reserved, a request for 40 waits at the head, and a later one for 10
    // waits behind it although it would fit.
    while (m_waiting.begin() != ticket || m_reserved + bytes > m_capacity) {
        if (cancelled && cancelled->load()) {
            m_waiting.erase(ticket);
            // The request after it may fit in its place.
            m_changed.notify_all();
            return std::nullopt;
        }
        // Setting the flag wakes nobody, hence the timed wait.
        if (cancelled)
            m_changed.wait_for(lock, cancel_check);
        else
            m_changed.wait(lock);
    }
    m_waiting.erase(ticket);
    m_reserved += bytes;
    ++m_held;
    // The next request may fit beside this one.
    m_changed.notify_all();
    return Reservation(this, bytes);
}

int DecodeBudget::decodes_running() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

int DecodeBudget::requests_waiting() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_waiting.size());
}

void DecodeBudget::give_back(qint64 bytes)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reserved -= bytes;
        --m_held;
    }
    // Wakes all the waiters, since only the head may go on and a single wake-up could reach
    // another.
    m_changed.notify_all();
}
