#include "toolkit/formats/file_io.h"

#include "toolkit/platform/system_messages.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Closes the descriptor on every path.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// What `path` is, when it is there but cannot be opened: a socket cannot be opened at all
// (ENXIO), which says nothing to the user.
AppError open_failure(const QString &path, const QByteArray &native, int errnum)
{
    struct stat status;
    if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return file_open_error(path, special_file_reason(status.st_mode));
    return file_open_error(path, errnum);
}

} // namespace

OrdinaryFile::OrdinaryFile(const QString &path, qint64 max_bytes) : m_path(path), m_max_bytes(max_bytes)
{
    // POSIX calls, so that the reason reported is the one of the call that failed. Opened without
    // waiting: a named pipe with no writer would hold the open until one comes, and a terminal
    // would become the program's own. Nothing is read before the kind of file is known.
    const QByteArray native = QFile::encodeName(path);
    Descriptor file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        throw open_failure(path, native, errno);
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        throw file_open_error(path, errno);
    if (!S_ISREG(status.st_mode))
        throw file_open_error(path, special_file_reason(status.st_mode));
    if (status.st_size > max_bytes)
        throw file_open_error(path, too_large_reason(status.st_size, max_bytes));
    // Reads of an ordinary file wait for the disk, as the readers expect.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw file_open_error(path, errno);
    m_size = status.st_size;
    m_descriptor = std::exchange(file.fd, -1);
}

OrdinaryFile::~OrdinaryFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QByteArray OrdinaryFile::read(qint64 count)
{
    QByteArray content;
    // The size the file had is room enough, unless it grows while it is read.
    content.reserve(qsizetype(std::min(count, m_size)));
    char buffer[65536];
    while (content.size() < count) {
        const qint64 got = read_into(buffer, std::min<qint64>(qint64(sizeof buffer), count - content.size()));
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return content;
}

qint64 OrdinaryFile::read_into(char *buffer, qint64 count)
{
    qint64 read_so_far = 0;
    while (read_so_far < count) {
        const ssize_t got = ::read(m_descriptor, buffer + read_so_far, size_t(count - read_so_far));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw file_open_error(m_path, errno);
        }
        read_so_far += got;
    }
    return read_so_far;
}

QByteArray OrdinaryFile::read_rest()
{
    // One byte more than the most allowed tells a file that grew past it.
    QByteArray content = read(m_max_bytes + 1);
    if (content.size() > m_max_bytes)
        throw file_open_error(m_path, too_large_reason(content.size(), m_max_bytes));
    return content;
}

int OrdinaryFile::release()
{
    return std::exchange(m_descriptor, -1);
}

QByteArray read_whole_file(const QString &path, qint64 max_bytes)
{
    return OrdinaryFile(path, max_bytes).read_rest();
}

bool file_starts_with(const QString &path, const QByteArray &head)
{
    try {
        return OrdinaryFile(path, std::numeric_limits<qint64>::max()).read(head.size()) == head;
    } catch (const AppError &) {
        return false;
    }
}
