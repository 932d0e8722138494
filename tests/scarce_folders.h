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
