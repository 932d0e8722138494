#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

// The memory that the picture decodes running at the same time share. Each decode reserves what
// it will allocate before it allocates it, and gives it back when it is done: a wall of pictures
// decoded on every core takes no more than the budget, whatever each picture asks.
//
// Reservations are granted in the order they were asked for, so that a large one is not passed
// over for ever by small ones; a request waits until the reservations before it leave it room.
class DecodeBudget
{
public:
    explicit DecodeBudget(qint64 capacity) : m_capacity(capacity) {}
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    // Bytes of the budget, held until it is destroyed or moved from.
    class Reservation
    {
    public:
        Reservation() = default;
        Reservation(Reservation &&other) noexcept;
        Reservation &operator=(Reservation &&other) noexcept;
        ~Reservation();

        qint64 bytes() const { return m_bytes; }

    private:
        friend class DecodeBudget;
        Reservation(DecodeBudget *budget, qint64 bytes) : m_budget(budget), m_bytes(bytes) {}
        void give_back();

        DecodeBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
    };

    // `bytes` reserved, once the reservations asked for before leave room for them. Nothing
    // when they would never fit, or when `cancelled` is set while this waits.
    std::optional<Reservation> reserve(qint64 bytes, const std::atomic<bool> *cancelled = nullptr);

    qint64 capacity() const { return m_capacity; }
    // How many reservations are held: the decodes that are running now.
    int decodes_running() const;
    // How many requests wait for room.
    int requests_waiting() const;

private:
    void give_back(qint64 bytes);

    const qint64 m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_reserved = 0;
    int m_held = 0;
    // The bytes of the requests waiting, first come first.
    std::list<qint64> m_waiting;
};
