#pragma once

#include <QByteArray>
#include <QString>

// Every file the program reads is opened here, so that none can hold it up or fill its memory:
// only an ordinary file is read. A folder, a named pipe (which would wait for a writer that never
// comes), a device (/dev/zero, which never ends) or a socket is refused at once, and so is a file
// larger than the most that a file of its kind can hold. Each reader gives that size for its
// kind. A symbolic link is followed; what it leads to is what counts.
class OrdinaryFile
{
public:
    // Opens `path` for reading only. Raises the platform's French message, naming the file as
    // given, when it cannot be opened, is not an ordinary file, or holds more than `max_bytes`.
    OrdinaryFile(const QString &path, qint64 max_bytes);
    ~OrdinaryFile();
    OrdinaryFile(const OrdinaryFile &) = delete;
    OrdinaryFile &operator=(const OrdinaryFile &) = delete;

    // The size the file had when it was opened.
    qint64 size() const { return m_size; }

    // Up to `count` bytes from where the reading stands, fewer only at the end of the file.
    // Raises the French message with the system's reason when the reading fails.
    QByteArray read(qint64 count);
    // The same into `buffer`, which holds `count` bytes: how many were read.
    qint64 read_into(char *buffer, qint64 count);

    // The rest of the file; raises the "too large" message when it has grown past `max_bytes`
    // since it was opened.
    QByteArray read_rest();

    // Copies the rest of the file to the open file `target` a chunk at a time, so that it is never
    // held whole: by the system, between the two files, where it can (copy_file_range), else read
    // and written here. Raises read()'s message when the reading fails, and read_rest()'s when the
    // file has grown past `max_bytes`; false, with errno set, when writing to `target` fails.
    bool copy_rest_to(int target);

    // The descriptor, open for reading and blocking as usual.
    int descriptor() const { return m_descriptor; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

private:
    QString m_path;
    qint64 m_max_bytes;
    qint64 m_size = 0;
    int m_descriptor = -1;
};

// The whole content of the ordinary file at `path`, as OrdinaryFile opens it.
QByteArray read_whole_file(const QString &path, qint64 max_bytes);

// True when `path` is an ordinary file that begins with `head`, whatever its size: what a file
// holds before the program replaces it. False for any other file, found so without waiting.
bool file_starts_with(const QString &path, const QByteArray &head);
