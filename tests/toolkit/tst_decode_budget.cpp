// The memory budget that the decodes running at once share: a request waits for room, in the
// order of the requests, one that could never fit is refused at once, and one given up while it
// waits leaves its place to the next.

#include "toolkit/pictures/decode_budget.h"

#include <QTest>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace {

// A request made on a thread of its own, which holds what it was given until it is destroyed.
class Request
{
public:
    Request(DecodeBudget &budget, qint64 bytes, const std::atomic<bool> *cancelled = nullptr)
        : m_thread([this, &budget, bytes, cancelled, release = m_release.get_future()] {
              std::optional<DecodeBudget::Reservation> reserved = budget.reserve(bytes, cancelled);
              m_granted = reserved.has_value();
              m_answered = true;
              release.wait();
          })
    {}
    ~Request()
    {
        m_release.set_value();
        m_thread.join();
    }

    bool answered() const { return m_answered; }
    bool granted() const { return m_granted; }

private:
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_granted{false};
    std::promise<void> m_release;
    std::thread m_thread;
};

} // namespace

class tst_decode_budget : public QObject
{
    Q_OBJECT

private slots:
    void a_request_fits_or_never_will_data();
    void a_request_fits_or_never_will();
    void a_request_waits_for_room();
    void first_come_first_served();
    void a_request_given_up_leaves_its_place();
};

void tst_decode_budget::a_request_fits_or_never_will_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("granted");
    QTest::newRow("nothing") << qint64(0) << true;
    QTest::newRow("the whole budget") << qint64(100) << true;
    QTest::newRow("a byte more than the budget") << qint64(101) << false;
    QTest::newRow("far more") << (qint64(1) << 40) << false;
}

// A request that could never fit is refused at once, even with the budget all free.
void tst_decode_budget::a_request_fits_or_never_will()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, granted);
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Reservation> reserved = budget.reserve(bytes);
    QCOMPARE(reserved.has_value(), granted);
    QCOMPARE(budget.decodes_running(), granted ? 1 : 0);
    reserved.reset();
    QCOMPARE(budget.decodes_running(), 0);
}

void tst_decode_budget::a_request_waits_for_room()
{
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Reservation> held = budget.reserve(60);
    QVERIFY(held);
    const Request request(budget, 50);
    QTRY_COMPARE(budget.requests_waiting(), 1);
    QVERIFY(!request.answered());

    held.reset();
    QTRY_VERIFY(request.answered());
    QVERIFY(request.granted());
    QCOMPARE(budget.decodes_running(), 1);
    QCOMPARE(budget.requests_waiting(), 0);
}

// A small request that would fit waits behind a large one asked for before it, which would
// otherwise wait for ever while small ones pass.
void tst_decode_budget::first_come_first_served()
{
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Reservation> held = budget.reserve(80);
    const Request large(budget, 50);
    QTRY_COMPARE(budget.requests_waiting(), 1);
    const Request small(budget, 10);
    QTRY_COMPARE(budget.requests_waiting(), 2);
    QVERIFY(!large.answered());
    QVERIFY(!small.answered());

    held.reset();
    QTRY_VERIFY(large.answered() && small.answered());
    QVERIFY(large.granted() && small.granted());
    QCOMPARE(budget.decodes_running(), 2);
}

void tst_decode_budget::a_request_given_up_leaves_its_place()
{
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Reservation> held = budget.reserve(70);
    std::atomic<bool> cancelled{false};
    const Request given_up(budget, 50, &cancelled);
    QTRY_COMPARE(budget.requests_waiting(), 1);
    const Request next(budget, 20);
    QTRY_COMPARE(budget.requests_waiting(), 2);

    cancelled = true;
    QTRY_VERIFY(given_up.answered());
    QVERIFY(!given_up.granted());
    // The request behind it fits beside the one held.
    QTRY_VERIFY(next.answered());
    QVERIFY(next.granted());
    QCOMPARE(budget.decodes_running(), 2);
}

QTEST_GUILESS_MAIN(tst_decode_budget)
#include "tst_decode_budget.moc"
