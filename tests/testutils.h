#pragma once

// Shared helpers for the test programs: fixture paths and a temporary sandbox.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "toolkit/platform/errors.h"

// The exit code of a test program that could not run here as a whole, which ctest reports as
// skipped (tests/CMakeLists.txt): beyond the count of failures that Qt Test returns.
constexpr int skipped_test_exit_code = NEXPO_SKIPPED_TEST_CODE;

// The user's cache folder, where the program keeps the wall's pictures as shown, is one of the
// test program's own for its run: no test reads what another run left there, nor writes into
// the real one. A test that needs another sets XDG_CACHE_HOME itself.
class OwnCacheFolder
{
public:
    OwnCacheFolder()
    {
        if (m_folder.isValid())
            qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.path()));
    }

private:
    QTemporaryDir m_folder;
};
inline const OwnCacheFolder own_cache_folder;

// The user's cache folder made `folder` for the life of the object.
class CacheHome
{
public:
    explicit CacheHome(const QString &folder) : m_previous(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder));
    }
    ~CacheHome() { qputenv("XDG_CACHE_HOME", m_previous); }
    CacheHome(const CacheHome &) = delete;
    CacheHome &operator=(const CacheHome &) = delete;

private:
    QByteArray m_previous;
};

// A file of tests/data.
inline QString fixture(const QString &name)
{
    return QStringLiteral(NEXPO_TEST_DATA "/") + name;
}

// A line of /proc/self/status ("VmHWM:   123456 kB"), in kilobytes.
inline qint64 status_kilobytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A file of resources/, the data files that come beside the program.
inline QString resource(const QString &name)
{
    return QStringLiteral(NEXPO_RESOURCES "/") + name;
}

inline QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The lines as the program writes its text files: each followed by CR LF.
inline QByteArray crlf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Every entry of `folder`, hidden and special files included, by name.
inline QStringList entries_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Every file of a folder with its bytes; a folder in it is there with none.
inline QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> found;
    for (const QString &name : entries_in(folder))
        found.insert(name, read_bytes(QDir(folder).filePath(name)));
    return found;
}

// A JPEG of one colour written at `path`, which is given back.
inline QString solid_jpeg(const QString &path, const QSize &pixels, const QColor &colour)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "JPG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The French message of the error that `step` raises, or a note that it raised none.
inline QString raised_message(const std::function<void()> &step)
{
    try {
        step();
    } catch (const AppError &error) {
        return error.message();
    }
    return QStringLiteral("(nothing raised)");
}

// The file-size limit lowered for the life of the object, with SIGXFSZ ignored so that a write
// beyond it fails with EFBIG instead of ending the test program.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous_limit);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &m_previous_action);
        rlimit lowered = m_previous_limit;
        lowered.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous_limit);
        ::sigaction(SIGXFSZ, &m_previous_action, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_previous_limit = {};
    struct sigaction m_previous_action = {};
    bool m_active = false;
};

// This test program run again as a child process, on the test function `function` alone (with
// ":row" for one row of its table), with the environment variable `variable` set to `value` to
// tell it which part to play. Its output and errors come merged.
struct ChildRun
{
    bool ended = false;
    QProcess::ExitStatus exit_status = QProcess::NormalExit;
    int exit_code = -1;
    QByteArray output;
};

inline ChildRun run_test_again(const char *variable, const QString &value, const QString &function,
                               int timeout_ms = 120000)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTEST_DISABLE_CORE_DUMP"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    ChildRun run;
    run.ended = child.waitForFinished(timeout_ms);
    if (!run.ended) {
        child.kill();
        child.waitForFinished();
    }
    run.exit_status = child.exitStatus();
    run.exit_code = child.exitCode();
    run.output = child.readAll();
    return run;
}

// The number after `label` in what a child printed, or -1.
inline qint64 printed(const QByteArray &output, const QByteArray &label)
{
    const qsizetype at = output.indexOf(label);
    if (at < 0)
        return -1;
    return output.mid(at + label.size()).split(' ').first().toLongLong();
}

// A temporary folder that disappears with the test.
class Sandbox
{
public:
    Sandbox() { QVERIFY2(m_dir.isValid(), "temporary folder"); }

    QString path(const QString &name = {}) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }

    // Writes `bytes` to `name` (sub-folders made as needed) and gives its path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString full = path(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write sandbox file %s", qPrintable(full));
        return full;
    }

    QByteArray read(const QString &name) const { return read_bytes(path(name)); }

private:
    QTemporaryDir m_dir;
};
