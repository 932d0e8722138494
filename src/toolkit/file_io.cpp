/*
 * Reads a file through one descriptor, chunk by chunk until read() returns 0, and throws with the
 * errno of whichever call failed.
 */
#include "toolkit/file_io.h"

#include "toolkit/system_messages.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

QByteArray read_whole_file(const QString &path)
{
    // POSIX calls, so that the reason reported is the one of the call that failed.
    const QByteArray native = QFile::encodeName(path);
    Descriptor file{::open(native.constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw file_open_error(path, errno);
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        throw file_open_error(path, errno);
    // A read-only open() succeeds on a folder, so it is refused here, before any read.
    if (S_ISDIR(status.st_mode))
        throw file_open_error(path, EISDIR);

    QByteArray content;
    // The size only spares reallocations: the loop still reads to the end if the file has grown
    // since.
    if (S_ISREG(status.st_mode))
        content.reserve(qsizetype(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count == 0)
            return content;
        if (count < 0) {
            // A signal came before any byte was read, so retrying loses nothing.
            if (errno == EINTR)
                continue;
            throw file_open_error(path, errno);
        }
        content.append(buffer, count);
    }
}
