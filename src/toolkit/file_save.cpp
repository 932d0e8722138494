#include "toolkit/file_save.h"

#include "toolkit/system_messages.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace {

// QSaveFile keeps no errno of its own. When one of its steps fails in a system call, errno is
// still that call's (errno is cleared before each step); when it fails on a check of Qt's own,
// errno stays 0 and the kind of error that Qt reports stands for the reason.
int save_failure_errno(const QSaveFile &file)
{
    if (errno != 0)
        return errno;
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return ENOSPC;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError:
        return EACCES;
    default:
        return EIO;
    }
}

// Straight to the descriptor rather than through QSaveFile's write buffer: a failure in the
// flush that commit() makes would not stop commit() from putting a truncated file in place.
// Returns false with errno set when a write fails.
bool write_and_sync(int descriptor, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(remaining));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        remaining -= written;
    }
    // Some file systems report a full disk only when the data reaches it.
    return ::fsync(descriptor) == 0;
}

} // namespace

void save_whole_file(const QString &path, const QByteArray &bytes, WriteFailure on_write)
{
    // QSaveFile refuses a folder with a write error, which would read as a device failure.
    if (QFileInfo(path).isDir())
        throw file_create_error(path, EISDIR);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw file_create_error(path, save_failure_errno(file));
    if (!write_and_sync(file.handle(), bytes)) {
        if (on_write == WriteFailure::StreamError)
            throw AppError(QStringLiteral("Erreur à l'enregistrement du flux"));
        throw file_create_error(path, errno);
    }
    errno = 0;
    if (!file.commit())
        throw file_create_error(path, save_failure_errno(file));
}
