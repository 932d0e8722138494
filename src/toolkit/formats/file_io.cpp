#include "toolkit/formats/file_io.h"

#include "toolkit/formats/file_save.h"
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

// Raises the message for a file that is not an ordinary one, or holds more than `max_bytes`.
void refuse_unless_ordinary(const QString &path, const struct stat &status, qint64 max_bytes)
{
    if (!S_ISREG(status.st_mode))
        throw file_open_error(path, special_file_reason(status.st_mode));
    if (status.st_size > max_bytes)
        throw file_open_error(path, too_large_reason(status.st_size, max_bytes));
}

} // namespace

OrdinaryFile::OrdinaryFile(const QString &path, qint64 max_bytes) : m_path(path), m_max_bytes(max_bytes)
{
    // POSIX calls, so that the reason reported is the one of the call that failed. Nothing is
    // opened before it is known to be an ordinary file: opening a device does something of its
    // own (a serial line's DTR changes, a tape rewinds), a named pipe with no writer would hold
    // the open until one comes, and a socket cannot be opened at all.
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (::stat(native.constData(), &status) != 0)
        throw file_open_error(path, errno);
    refuse_unless_ordinary(path, status, max_bytes);
    // The path may lead to another file by the time it is opened: opened without waiting, nor
    // making a terminal the program's own, it is told again by what was opened.
    Descriptor file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        throw file_open_error(path, errno);
    if (::fstat(file.fd, &status) != 0)
        throw file_open_error(path, errno);
    refuse_unless_ordinary(path, status, max_bytes);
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

bool OrdinaryFile::copy_rest_to(int target)
{
    // One byte more than the most allowed tells a file that grew past it.
    const qint64 most = m_max_bytes + 1;
    constexpr qint64 chunk = qint64(1) << 20;
    qint64 copied = 0;
    // The system's copy fails without telling which file failed, and ends early on the files of
    // /proc that tell no size: where it stops, the reading and writing here goes on to the end
    // and tells what failed.
    while (copied < most) {
        const ssize_t got = ::copy_file_range(m_descriptor, nullptr, target, nullptr,
                                              size_t(std::min(chunk, most - copied)), 0);
        if (got <= 0)
            break;
        copied += got;
    }
    char buffer[65536];
    while (copied < most) {
        const qint64 got = read_into(buffer, std::min<qint64>(qint64(sizeof buffer), most - copied));
        if (got == 0)
            break;
        if (!write_all(target, buffer, got))
            return false;
        copied += got;
    }
    if (copied > m_max_bytes)
        throw file_open_error(m_path, too_large_reason(copied, m_max_bytes));
    return true;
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
