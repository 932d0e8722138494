#pragma once

// Files a user's disk can hold under any name that are not ordinary files, and what the
// program says when it is given one. A reader that forgets them waits for ever (a named pipe
// with no writer) or reads without end (/dev/zero): the watchdog below frees a reader held in
// the open of a pipe, so that such a fault fails its test instead of hanging it.

#include "testutils.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

enum class SpecialFile
{
    Fifo,        // a named pipe nobody writes to
    DevZeroLink, // a symbolic link to /dev/zero, which never ends
    Folder,
    Socket,
    Unreadable, // an ordinary file its reader may not read
};

inline const SpecialFile all_special_files[] = {SpecialFile::Fifo, SpecialFile::DevZeroLink,
                                                SpecialFile::Folder, SpecialFile::Socket,
                                                SpecialFile::Unreadable};

inline const char *special_file_name(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return "a named pipe";
    case SpecialFile::DevZeroLink:
        return "a link to /dev/zero";
    case SpecialFile::Folder:
        return "a folder";
    case SpecialFile::Socket:
        return "a socket";
    case SpecialFile::Unreadable:
        return "an unreadable file";
    }
    return "";
}

// The reason the program gives for a file of that kind, after the name of the file.
inline QString special_file_reason(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return QStringLiteral("Ce n'est pas un fichier ordinaire : c'est un tube nommé (FIFO).");
    case SpecialFile::DevZeroLink:
        return QStringLiteral("Ce n'est pas un fichier ordinaire : c'est un périphérique.");
    case SpecialFile::Socket:
        return QStringLiteral("Ce n'est pas un fichier ordinaire : c'est un socket.");
    case SpecialFile::Folder:
    case SpecialFile::Unreadable:
        return QStringLiteral("Accès refusé.");
    }
    return {};
}

// Makes a file of `kind` at `path`, whose folder exists; an unreadable file holds `bytes`.
inline void make_special_file(SpecialFile kind, const QString &path, const QByteArray &bytes = "contenu")
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Fifo:
        // Open to all, so that the watchdog may still open it while the test has given up root.
        QVERIFY(::mkfifo(native.constData(), 0666) == 0 && ::chmod(native.constData(), 0666) == 0);
        return;
    case SpecialFile::DevZeroLink:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        return;
    case SpecialFile::Folder:
        QVERIFY(QDir().mkdir(path));
        return;
    case SpecialFile::Socket: {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        QVERIFY2(size_t(native.size()) < sizeof address.sun_path, "socket path too long");
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket >= 0);
        const bool bound = ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(socket);
        QVERIFY(bound);
        return;
    }
    case SpecialFile::Unreadable: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        return;
    }
    }
}

// While it lives, files are opened as by a user who may read only what the permissions let
// him: root reads every file, so the tests that run as root (CI does) take the effective user
// "nobody", in every thread of the program. The folders of `sandbox` are opened to others for
// it; files written while it lives are still written as root would, so do not write.
class AsOrdinaryUser
{
public:
    explicit AsOrdinaryUser(const Sandbox &sandbox)
    {
        if (::geteuid() != 0)
            return;
        open_folders(sandbox.path());
        m_switched = ::seteuid(nobody) == 0;
        QVERIFY2(m_switched, "seteuid(nobody)");
    }
    ~AsOrdinaryUser()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot become root again");
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    static constexpr uid_t nobody = 65534;

    static void open_folders(const QString &folder)
    {
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        for (const QString &sub :
             QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            open_folders(QDir(folder).filePath(sub));
    }

    bool m_switched = false;
};

// Frees a reader held in the open of the named pipe at `path`: once `patience_ms` have gone
// by, it opens the writing end whenever a reader waits there, and closes it at once, so that
// the reader's open returns and its read ends. `fired()` tells whether it had to.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &path, int patience_ms = 10000)
        : m_native(QFile::encodeName(path)), m_thread([this, patience_ms] { watch(patience_ms); })
    {}
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_all();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool fired() const { return m_fired; }

private:
    void watch(int patience_ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopped.wait_for(lock, std::chrono::milliseconds(patience_ms), [this] { return m_stop; }))
            return;
        // A writer's open without waiting succeeds only while a reader has the pipe open.
        while (!m_stopped.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; })) {
            const int writer = ::open(m_native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                m_fired = true;
                ::close(writer);
            }
        }
    }

    QByteArray m_native;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
