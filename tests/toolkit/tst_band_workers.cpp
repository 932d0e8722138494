// The helper threads that finish a picture's bands behind the decode: every job runs once,
// a slot's buffer is never in two jobs at once, nothing is left running once the work is said to
// be finished, and none is started where the decodes running keep every core busy.

#include "toolkit/pictures/band_workers.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Gives BandWorkers jobs that record their own runs in atomics, which the test thread compares
// once the work is over. A job with a slot follows a fixed order: free_slot() names the slot, then
// give() takes the job with it. The wait is tested both through finish() and through the
// destructor alone. The choice of how many helpers to start is a separate static call, checked
// against bounds worked out from this machine's core count.
class TestBandWorkers : public QObject
{
    Q_OBJECT

private slots:
    void every_job_runs_once_and_alone_in_its_slot_data();
    void every_job_runs_once_and_alone_in_its_slot();
    void destruction_waits_for_the_jobs();
    void helpers_only_on_idle_cores_data();
    void helpers_only_on_idle_cores();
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
    // Declared before the workers, so destroyed after them: a failed QVERIFY leaves the function
    // early, and jobs still running then must find these counters alive.
    std::vector<std::atomic<int>> runs(jobs);
    std::vector<std::atomic<bool>> in_use(static_cast<size_t>(slot_count));
    std::atomic<int> overlaps{0};
    {
        BandWorkers workers(helpers, slot_count);
        for (int job = 0; job < jobs; ++job) {
            const int slot = workers.free_slot();
            QVERIFY(slot >= 0 && slot < slot_count);
            // The job takes `job` and `slot` by value, as both loop variables are gone or changed
            // by the time a helper runs it.
            workers.give(
                [&, job, slot] {
                    // exchange() sets the flag and gives its old value in one step: true means
                    // another job is still inside this slot.
                    if (in_use[size_t(slot)].exchange(true))
                        ++overlaps;
                    // Uneven lengths, from 0 to 120 microseconds, let later jobs overtake earlier
                    // ones.
                    std::this_thread::sleep_for(std::chrono::microseconds(job % 7 * 20));
                    ++runs[size_t(job)];
                    in_use[size_t(slot)] = false;
                },
                slot);
        }
        // The counts are read before the block ends, so finish() itself must have waited, not the
        // destructor.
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
        // No finish() here: leaving the block must be enough to bring the count to 20.
        BandWorkers workers(2, 1);
        for (int job = 0; job < 20; ++job)
            workers.give([&ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ended;
            });
    }
    QCOMPARE(ended.load(), 20);
}

void TestBandWorkers::helpers_only_on_idle_cores_data()
{
    const int cores = int(std::thread::hardware_concurrency());
    constexpr qint64 large = qint64(24) << 20;
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<int>("decodes_running");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    QTest::newRow("a small picture alone") << qint64(512 * 1024) << 1 << 0 << 0;
    // With 4 cores, one of them decoding, 3 are idle: at least 1 helper, at most 3 or most_helpers
    // if that is less.
    QTest::newRow("a large picture alone")
        << large << 1 << std::min(cores - 1, 1) << std::min(cores - 1, BandWorkers::most_helpers);
    QTest::newRow("a decode on every core") << large << cores << 0 << 0;
    // Idle cores would come to -8 here; the answer must still be 0.
    QTest::newRow("more decodes than cores") << large << cores + 8 << 0 << 0;
}

// A wall's load decodes on every core: helpers started there would only take turns with the
// decodes.
void TestBandWorkers::helpers_only_on_idle_cores()
{
    QFETCH(qint64, pixels);
    QFETCH(int, decodes_running);
    QFETCH(int, fewest);
    QFETCH(int, most);
    const int helpers = BandWorkers::helpers_for(pixels, decodes_running);
    QVERIFY2(helpers >= fewest && helpers <= most, qPrintable(QString::number(helpers)));
}

QTEST_GUILESS_MAIN(TestBandWorkers)
#include "tst_band_workers.moc"
