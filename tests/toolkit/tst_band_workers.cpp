// The helper threads that finish a picture's bands behind the decode: every job runs once,
// a slot's buffer is never in two jobs at once, and nothing is left running once the work is
// said to be finished.

#include "toolkit/band_workers.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Each data row feeds the same 400 jobs to another mix of helper threads and slots. The jobs only
// count into atomics, and the checks are made on the main thread.
class TestBandWorkers : public QObject
{
    Q_OBJECT

private slots:
    void every_job_runs_once_and_alone_in_its_slot_data();
    void every_job_runs_once_and_alone_in_its_slot();
    void destruction_waits_for_the_jobs();
};

void TestBandWorkers::every_job_runs_once_and_alone_in_its_slot_data()
{
    QTest::addColumn<int>("helpers");
    QTest::addColumn<int>("slot_count");
    QTest::newRow("no helper: on the caller's thread") << 0 << 1;
    QTest::newRow("one helper, two slots") << 1 << 2;
    QTest::newRow("three helpers, five slots") << 3 << 5;
    QTest::newRow("three helpers, one slot") << 3 << 1;
}

void TestBandWorkers::every_job_runs_once_and_alone_in_its_slot()
{
    QFETCH(int, helpers);
    QFETCH(int, slot_count);
    constexpr int jobs = 400;
    std::vector<std::atomic<int>> runs(jobs);
    std::vector<std::atomic<bool>> in_use(static_cast<size_t>(slot_count));
    std::atomic<int> overlaps{0};
    {
        BandWorkers workers(helpers, slot_count);
        for (int job = 0; job < jobs; ++job) {
            // A slot is asked for before each job and handed back with it. The index must stay
            // below `slot_count`, because it also picks the flag in `in_use`.
            const int slot = workers.free_slot();
            QVERIFY(slot >= 0 && slot < slot_count);
            workers.give(
                [&, job, slot] {
                    // exchange() gives the flag's former value: true means that another job still
                    // holds this slot.
                    if (in_use[size_t(slot)].exchange(true))
                        ++overlaps;
                    // Pauses run from 0 to 120 microseconds (job 6 waits 120, job 7 none), so jobs
                    // end out of step.
                    std::this_thread::sleep_for(std::chrono::microseconds(job % 7 * 20));
                    ++runs[size_t(job)];
                    in_use[size_t(slot)] = false;
                },
                slot);
        }
        // The counts are read while `workers` still exists, so it is finish() that has to wait,
        // not the destructor.
        workers.finish();
        for (int job = 0; job < jobs; ++job)
            QCOMPARE(runs[size_t(job)].load(), 1);
    }
    QCOMPARE(overlaps.load(), 0);
}

void TestBandWorkers::destruction_waits_for_the_jobs()
{
    std::atomic<int> ended{0};
    {
        // No finish() here: leaving the scope with 20 jobs of 2 ms given is what must wait for
        // them.
        BandWorkers workers(2, 1);
        for (int job = 0; job < 20; ++job)
            workers.give([&ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ended;
            });
    }
    QCOMPARE(ended.load(), 20);
}

QTEST_GUILESS_MAIN(TestBandWorkers)
#include "tst_band_workers.moc"
