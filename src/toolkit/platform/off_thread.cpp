/*
 * Keeps one lazily made single-thread pool for the whole program, and stops the program when a
 * control is touched off its thread.
 */
#include "toolkit/platform/off_thread.h"

#include <QThread>
#include <QThreadPool>

QThreadPool *waiting_pool()
{
    static QThreadPool *const pool = [] {
        // The application object owns the pool, so it must exist by the first call.
        auto *one_thread = new QThreadPool(qApp);
        one_thread->setMaxThreadCount(1);
        return one_thread;
    }();
    return pool;
}

void require_window_thread(const QObject *control, const char *operation)
{
    if (QThread::currentThread() != control->thread())
        qFatal("%s: \"%s\" touched outside the window's thread", operation,
               qPrintable(control->objectName()));
}
