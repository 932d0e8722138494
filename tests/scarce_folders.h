#pragma once

// Folders where writing fails as it does on a user's full or write-protected disk. Where the tests
// run as root (CI does), each is a small tmpfs mounted by the test, so that the kernel gives its
// real errors; elsewhere they are the closest an ordinary user can make.

#include "testutils.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

// A JPEG of random pixels, which no coding makes small: about 100 KB at 400 x 300, too large
// for the folders below.
inline QByteArray noise_jpeg(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

class ScarceFolder
{
public:
    ScarceFolder(const ScarceFolder &) = delete;
    ScarceFolder &operator=(const ScarceFolder &) = delete;
    ~ScarceFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        else
            QFile::setPermissions(m_path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    const QString &path() const { return m_path; }
    QString path(const QString &name) const { return QDir(m_path).filePath(name); }
    bool mounted() const { return m_mounted; }

protected:
    // A tmpfs of `bytes` mounted on the new folder `path`, when the tests may mount.
    ScarceFolder(const QString &path, qint64 bytes) : m_path(path)
    {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0,
                                                options.constData()) == 0;
    }

    QString m_path;
    bool m_mounted = false;
};

// A folder with room for about `bytes`: a tmpfs of that size, else a plain folder where the
// step that must fail runs under the file-size limit (no file larger than `bytes`).
class FullFolder : public ScarceFolder
{
public:
    FullFolder(const QString &path, qint64 bytes) : ScarceFolder(path, bytes), m_bytes(bytes) {}

    // To hold while the step that must fail runs.
    std::unique_ptr<FileSizeLimit> limit() const
    {
        return mounted() ? nullptr : std::make_unique<FileSizeLimit>(rlim_t(m_bytes));
    }

    QString reason() const
    {
        return mounted() ? QStringLiteral("Il n'y a pas assez d'espace sur le disque.")
                         : QStringLiteral("Le fichier dépasse la taille maximale autorisée.");
    }

private:
    qint64 m_bytes;
};

// A folder that is filled first, then made read-only: a tmpfs remounted read-only (root writes
// through any permission), else a folder without write permission.
class ReadOnlyFolder : public ScarceFolder
{
public:
    explicit ReadOnlyFolder(const QString &path) : ScarceFolder(path, 1 << 20) {}

    void protect() const
    {
        if (mounted())
            QVERIFY(::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                            nullptr) == 0);
        else
            QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    QString reason() const
    {
        return mounted() ? QStringLiteral("Le support est protégé en écriture.")
                         : QStringLiteral("Accès refusé.");
    }
};

// The folder `path` with the fault `kind` names for a table of failing writes: "full" (room for
// 64 KB), "read-only" (once protect() is called), or none for a fault the test makes itself.
class FaultyFolder
{
public:
    FaultyFolder(const QString &kind, const QString &path)
    {
        if (kind == QLatin1String("full")) {
            m_full = std::make_unique<FullFolder>(path, 64 * 1024);
            reason = m_full->reason();
        } else if (kind == QLatin1String("read-only")) {
            m_read_only = std::make_unique<ReadOnlyFolder>(path);
            reason = m_read_only->reason();
        }
    }

    // False where the fault cannot be made: root cannot be kept out of a folder it may not mount.
    bool usable() const { return !m_read_only || m_read_only->mounted() || ::geteuid() != 0; }

    void protect() const
    {
        if (m_read_only)
            m_read_only->protect();
    }

    // To hold while the step that must fail runs.
    std::unique_ptr<FileSizeLimit> limit() const { return m_full ? m_full->limit() : nullptr; }

    // The system's reason the writes fail with, for "full" and "read-only".
    QString reason;

private:
    std::unique_ptr<FullFolder> m_full;
    std::unique_ptr<ReadOnlyFolder> m_read_only;
};
