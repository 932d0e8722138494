#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Helper threads that finish the bands of a picture (their colours converted, their pixels set
// upright) while the decoding thread goes on reading the next bands: libjpeg decodes on one
// thread only, and for a large photograph the colour work alone costs as much as the decode.
//
// A job may hold a slot, the index of a buffer of the caller's that the job reads: the slot is
// free again once its job has ended. Without helpers each job runs at once, on the caller's
// thread. Every job given has ended when `finish` returns and when the object is destroyed.
class BandWorkers
{
public:
    static constexpr int no_slot = -1;

    BandWorkers(int helpers, int slots);
    ~BandWorkers();
    BandWorkers(const BandWorkers &) = delete;
    BandWorkers &operator=(const BandWorkers &) = delete;

    // A free slot, once one is.
    int free_slot();
    void give(std::function<void()> job, int slot = no_slot);
    // Runs the jobs still waiting on this thread too, and returns when every job has ended.
    void finish();

    static constexpr int most_helpers = 3;

    // How many helpers a picture of `pixels` pixels is worth while `decodes_running` decodes,
    // its own among them, keep as many cores busy: none for a small picture, whose colours cost
    // less than starting threads, and none where every core is busy already; for a large one,
    // as many as keep up with the decode, among the cores left idle.
    static int helpers_for(qint64 pixels, int decodes_running);

private:
    struct Job
    {
        std::function<void()> work;
        int slot;
    };

    void serve();
    void run(Job job, std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;
    std::vector<bool> m_slot_taken;
    int m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_helpers;
};
