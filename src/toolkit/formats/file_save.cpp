#include "toolkit/formats/file_save.h"

#include "toolkit/formats/file_set_replacement.h"
#include "toolkit/platform/system_messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString temporary_marker = QStringLiteral(".nexpo-");
const QString temporary_suffix = QStringLiteral(".tmp");
constexpr int random_letters = 6;
constexpr qsizetype longest_name = 255; // bytes, on every file system the program meets

QString temporary_name(const QString &name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < random_letters; ++i)
        random += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    const QString tail = temporary_marker + random + temporary_suffix;
    if (QFile::encodeName(name + tail).size() > longest_name)
        return tail;
    return name + tail;
}

// The temporary `native`, a folder or a file, opened to take the lock that tells whether a write
// holds it; -1 when it cannot be.
int open_to_lock(const QByteArray &native, bool folder)
{
    // Read and write, because network shares that keep locks ask for it to take a whole lock.
    // Without waiting: a named pipe of that name would hold the open.
    return ::open(native.constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_NOFOLLOW | O_NONBLOCK |
                                          O_NOCTTY | O_CLOEXEC);
}

// Removes the temporary `entry` when no write holds it any more.
void remove_if_unheld(const QFileInfo &entry)
{
    const QByteArray native = QFile::encodeName(entry.filePath());
    const bool folder = entry.isDir();
    const int descriptor = open_to_lock(native, folder);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        if (!folder)
            ::unlink(native.constData());
        else if (put_back_interrupted_replacement(entry.filePath()))
            QDir(entry.filePath()).removeRecursively();
    }
    ::close(descriptor);
}

// The file a write to `path` replaces: a symbolic link is followed to the file it names, even
// one that does not exist yet; a loop of links is replaced itself.
QString written_path(const QString &path)
{
    QFileInfo file(path);
    int depth = 128;
    while (--depth > 0 && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return depth > 0 ? file.filePath() : path;
}

// A folder, a named pipe, a device or a socket is not replaced by a file: the program would
// take away what the system or another program uses there (a link to /dev/null would leave a file
// in place of the device). Told by the name the user gave.
void refuse_unless_replaceable(const QString &path, const QFileInfo &target)
{
    struct stat status;
    if (::lstat(QFile::encodeName(target.filePath()).constData(), &status) != 0)
        return;
    // A loop of links is replaced itself.
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        throw file_create_error(path, special_file_reason(status.st_mode));
}

} // namespace

bool is_temporary_name(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("\\.nexpo-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

bool write_all(int descriptor, const char *data, qsizetype remaining)
{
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
    return true;
}

bool write_and_sync(int descriptor, const QByteArray &bytes)
{
    // Some file systems report a full disk only when the data reaches it.
    return write_all(descriptor, bytes.constData(), bytes.size()) && ::fsync(descriptor) == 0;
}

// A temporary of the program's: the entry made in a folder under a new temporary name, held by
// a shared lock on an open descriptor of it while the object lives. Unless it was put in place,
// it is removed when the object goes.
class HeldTemporary
{
public:
    enum class Kind
    {
        File,
        Folder
    };

    // Makes it beside `name` in `folder`; false with errno set when it cannot be made.
    bool make(Kind kind, const QString &folder, const QString &name)
    {
        m_kind = kind;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = QDir(folder).filePath(temporary_name(name));
            const QByteArray native = QFile::encodeName(m_path);
            if (kind == Kind::File) {
                m_descriptor = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            } else if (::mkdir(native.constData(), 0777) == 0) {
                m_descriptor = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (m_descriptor < 0) {
                    const int reason = errno;
                    ::rmdir(native.constData());
                    errno = reason;
                }
            }
            if (m_descriptor >= 0) {
                // Where locks are not kept (some network shares), the temporary stays unheld; a
                // cleaner there cannot take the lock either, so it is never taken for a stale one.
                ::flock(m_descriptor, LOCK_SH | LOCK_NB);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    ~HeldTemporary()
    {
        if (!m_placed && m_descriptor >= 0) {
            if (m_kind == Kind::File)
                ::unlink(QFile::encodeName(m_path).constData());
            else
                QDir(m_path).removeRecursively();
        }
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    int descriptor() const { return m_descriptor; }
    const QString &path() const { return m_path; }
    void placed() { m_placed = true; }

private:
    Kind m_kind = Kind::File;
    QString m_path;
    int m_descriptor = -1;
    bool m_placed = false;
};

WholeFileWriter::WholeFileWriter(const QString &path, Durability durability)
    : m_path(path), m_durability(durability), m_temporary(std::make_unique<HeldTemporary>())
{
    const QFileInfo target(written_path(path));
    refuse_unless_replaceable(path, target);
    const QString folder = target.absolutePath();
    if (durability == Durability::OnTheDisk)
        remove_stale_temporaries(folder);
    m_target = target.filePath();
    if (!m_temporary->make(HeldTemporary::Kind::File, folder, target.fileName()))
        throw file_create_error(path, errno);
}

WholeFileWriter::~WholeFileWriter() = default;

void WholeFileWriter::write(const char *bytes, qsizetype length)
{
    if (!write_all(m_temporary->descriptor(), bytes, length))
        throw file_create_error(m_path, errno);
}

void WholeFileWriter::commit()
{
    if (m_durability == Durability::OnTheDisk && ::fsync(m_temporary->descriptor()) != 0)
        throw file_create_error(m_path, errno);
    put_in_place();
}

void WholeFileWriter::put_in_place()
{
    const QByteArray target = QFile::encodeName(m_target);
    // Only once it is written: a temporary that a killed write leaves stays writable, for the
    // cleaner to open and remove, even where the replaced file was read-only.
    struct stat replaced;
    if (::stat(target.constData(), &replaced) == 0)
        ::fchmod(m_temporary->descriptor(), replaced.st_mode & 07777);
    // Renamed while still held, so that no cleaner can take it for a stale one meanwhile.
    if (::rename(QFile::encodeName(m_temporary->path()).constData(), target.constData()) != 0)
        throw file_create_error(m_path, errno);
    m_temporary->placed();
}

void save_whole_file(const QString &path, const QByteArray &bytes, WriteFailure on_write)
{
    WholeFileWriter file(path);
    if (!write_and_sync(file.m_temporary->descriptor(), bytes)) {
        if (on_write == WriteFailure::StreamError)
            throw AppError(QStringLiteral("Erreur à l'enregistrement du flux"));
        throw file_create_error(path, errno);
    }
    file.put_in_place();
}

void remove_stale_temporaries(const QString &folder)
{
    QDirIterator entries(folder,
                         {QStringLiteral("*") + temporary_marker + QStringLiteral("*") + temporary_suffix},
                         QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        // The program makes files and folders only: anything else of that name is someone else's.
        if (is_temporary_name(entry.fileName()) && !entry.isSymLink() && (entry.isFile() || entry.isDir()))
            remove_if_unheld(entry);
    }
}

bool temporary_folder_is_held(const QString &path)
{
    const int descriptor = open_to_lock(QFile::encodeName(path), true);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

TemporaryFolder::TemporaryFolder(const QString &parent, const QString &name)
    : m_held(std::make_unique<HeldTemporary>())
{
    remove_stale_temporaries(parent);
    if (!m_held->make(HeldTemporary::Kind::Folder, parent, name))
        throw file_create_error(QDir(parent).filePath(name), errno);
}

TemporaryFolder::~TemporaryFolder() = default;

const QString &TemporaryFolder::path() const
{
    return m_held->path();
}

void TemporaryFolder::keep()
{
    m_held->placed();
}
