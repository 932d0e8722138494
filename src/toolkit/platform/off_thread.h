#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <utility>

class QObject;
class QThreadPool;

// Work that would hold up the window (decoding a large picture) runs on Qt's thread pool, and
// the result comes back to the window's thread, which alone touches the widgets.

// A widget touched from another thread than its own would be corrupted without a word: such a
// call ends the program at once, in every build, naming `operation`.
void require_window_thread(const QObject *control, const char *operation);

// The one thread that runs the works the window waits for: they come one at a time, and on one
// thread the memory a work leaves free is reused by the next.
QThreadPool *waiting_pool();

// Runs `work` on waiting_pool() and gives its result. Meanwhile the window's thread shows the
// wait cursor and goes on painting and running its timers, but takes no user input: what the
// user does waits for the end, as it would if the work ran here. Whatever `work` raises (an
// AppError, a want of memory) is raised again here, as it would be if the work ran here.
template <typename Work> auto wait_for_work(Work work) -> decltype(work())
{
    using Result = decltype(work());
    struct Outcome
    {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    QFutureWatcher<Outcome> watcher;
    QEventLoop waiting;
    QObject::connect(&watcher, &QFutureWatcher<Outcome>::finished, &waiting, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto normal_cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    watcher.setFuture(QtConcurrent::run(waiting_pool(), [work = std::move(work)] {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
    if (!watcher.isFinished())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // An application that quits ends every event loop before the work is done.
    watcher.waitForFinished();
    Outcome outcome = watcher.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
}
