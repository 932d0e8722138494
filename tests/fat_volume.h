#pragma once

// A FAT or exFAT file system, as a USB key carries one: an image made by mkfs.vfat or mkfs.exfat,
// on a loop device, mounted by the kernel's driver or, where the kernel has none, by the FUSE one
// (fusefat, exfat-fuse). Only root can make one; why_not() tells what was missing.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/mount.h>
#include <unistd.h>

class FatVolume
{
public:
    // `kind` is "vfat" or "exfat"; its image and mount point are made in `folder`.
    FatVolume(const QString &kind, const QString &folder)
        : m_mount_point(QDir(folder).filePath(kind)), m_kind(kind)
    {
        if (::geteuid() != 0) {
            m_why_not = QStringLiteral("only root can mount a file system");
            return;
        }
        const QString image = QDir(folder).filePath(kind + QStringLiteral(".img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(64 << 20)) {
            m_why_not = QStringLiteral("no room for the image");
            return;
        }
        file.close();
        if (!run(QStringLiteral("mkfs.") + kind, {image})) {
            m_why_not =
                QStringLiteral("mkfs.%1 (dosfstools, exfatprogs) cannot make the file system").arg(kind);
            return;
        }
        QByteArray device;
        if (!run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image},
                 &device)) {
            m_why_not = QStringLiteral("no loop device can be made");
            return;
        }
        m_device = QString::fromLocal8Bit(device.trimmed());
        QDir().mkpath(m_mount_point);
        const QString fuse =
            kind == QLatin1String("vfat") ? QStringLiteral("fusefat") : QStringLiteral("mount.exfat-fuse");
        const QStringList fuse_options = kind == QLatin1String("vfat")
                                             ? QStringList{QStringLiteral("-o"), QStringLiteral("rw+")}
                                             : QStringList{};
        m_mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), kind, m_device, m_mount_point}) ||
                    run(fuse, fuse_options + QStringList{m_device, m_mount_point});
        if (!m_mounted)
            m_why_not = QStringLiteral("neither the kernel nor %1 mounts %2").arg(fuse, kind);
    }

    ~FatVolume()
    {
        const QByteArray mount_point = QFile::encodeName(m_mount_point);
        if (m_mounted && ::umount2(mount_point.constData(), 0) != 0)
            ::umount2(mount_point.constData(), MNT_DETACH);
        if (!m_device.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("--detach"), m_device});
    }

    FatVolume(const FatVolume &) = delete;
    FatVolume &operator=(const FatVolume &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why_not() const { return m_why_not; }
    const QString &path() const { return m_mount_point; }
    const QString &kind() const { return m_kind; }

private:
    // A FUSE driver stays in the background: its output goes nowhere, so that nothing waits on it.
    static bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess process;
        if (!output)
            process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return false;
        if (output)
            *output = process.readAllStandardOutput();
        return true;
    }

    QString m_mount_point;
    QString m_kind;
    QString m_device;
    QString m_why_not;
    bool m_mounted = false;
};
