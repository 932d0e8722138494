// Work done on Qt's thread pool while the window waits: where it runs, what the window's thread
// does meanwhile (its timers, the wait cursor), and its errors.

#include "testutils.h"
#include "toolkit/platform/off_thread.h"

#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <new>

class tst_off_thread : public QObject
{
    Q_OBJECT

private slots:
    void the_window_goes_on_while_the_work_runs();
    void an_error_of_the_work_is_raised_here();
};

void tst_off_thread::the_window_goes_on_while_the_work_runs()
{
    // The work waits for a timer of the window's thread: it can end only if that thread runs
    // its timers meanwhile.
    QSemaphore timer_ran;
    bool wait_cursor = false;
    QTimer::singleShot(20, [&] {
        wait_cursor =
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        timer_ran.release();
    });
    QThread *window_thread = QThread::currentThread();
    const QThread *worker = wait_for_work([&] {
        if (!timer_ran.tryAcquire(1, 10000))
            throw AppError(QStringLiteral("the window's thread ran no timer"));
        return QThread::currentThread();
    });
    QVERIFY(worker != window_thread);
    QVERIFY(wait_cursor);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_off_thread::an_error_of_the_work_is_raised_here()
{
    QCOMPARE(raised_message([] {
                 wait_for_work(
                     []() -> int { throw AppError(QStringLiteral("Echec de la lecture de l'image")); });
             }),
             QStringLiteral("Echec de la lecture de l'image"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(wait_for_work([] { return 42; }), 42);
    // Not only the program's own errors: a want of memory comes back as itself, for the error
    // handler to tell in French.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, wait_for_work([]() -> int { throw std::bad_alloc(); }));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_off_thread)
#include "tst_off_thread.moc"
