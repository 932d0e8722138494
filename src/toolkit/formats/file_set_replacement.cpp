#include "toolkit/formats/file_set_replacement.h"

#include "toolkit/formats/file_io.h"
#include "toolkit/formats/file_save.h"
#include "toolkit/platform/system_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Inside the staging folder: the new files, the old ones moved aside, and the journal. The
// journal, and each new file, is written whole under a draft's name before it takes its own.
const QString new_files = QStringLiteral("nouveaux");
const QString old_files = QStringLiteral("anciens");
const QString journal_name = QStringLiteral("journal");
const QString journal_draft = QStringLiteral("journal.brouillon");
const QString copy_draft = QStringLiteral("copie.brouillon");
// The journal's first line, then one name a line, its bytes percent-encoded so that any name
// (one holding a line end included) comes back as it was.
const QByteArray journal_heading = "nexpo: fichiers remplaces ensemble\n";
// The most the program's own records hold: a journal names each file of one export, a few hundred
// bytes each; a note names one staging folder. Anything larger is none of the program's.
constexpr qint64 largest_journal = qint64(64) << 20;
constexpr qint64 largest_note = qint64(64) << 10;

std::function<int(int)> &step_hook()
{
    static std::function<int(int)> hook;
    return hook;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool present(const QString &path)
{
    struct stat entry;
    return ::lstat(native(path).constData(), &entry) == 0;
}

// Counts a step of one operation: false, with errno set, when the tests' hook makes it fail.
bool may_step(int &steps)
{
    const int fault = step_hook() ? step_hook()(steps) : 0;
    ++steps;
    errno = fault;
    return fault == 0;
}

// False with errno set.
bool moved(const QString &from, const QString &to, int &steps)
{
    return may_step(steps) && ::rename(native(from).constData(), native(to).constData()) == 0;
}

// What `fill` writes to the open file, whole on the disk as the new file `path`; false with errno
// set. What `fill` raises goes on, the file closed.
bool written(const QString &path, const std::function<bool(int descriptor)> &fill)
{
    const int descriptor = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    const auto closed = qScopeGuard([descriptor] {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
    });
    // Some file systems report a full disk only when the data reaches it.
    return fill(descriptor) && ::fsync(descriptor) == 0;
}

bool written(const QString &path, const QByteArray &bytes)
{
    return written(
        path, [&bytes](int descriptor) { return write_all(descriptor, bytes.constData(), bytes.size()); });
}

// The folder's entries on the disk, where the file system keeps them apart from the files'.
void sync_folder(const QString &folder)
{
    const int descriptor = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

QByteArray journal_text(const QStringList &names)
{
    QByteArray text = journal_heading;
    for (const QString &name : names)
        text += native(name).toPercentEncoding() + '\n';
    return text;
}

// The names the journal at `path` lists, or none when it is not one the program wrote.
std::optional<QStringList> journal_names(const QString &path)
{
    struct stat entry;
    if (::lstat(native(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
        return std::nullopt;
    QByteArray text;
    try {
        text = read_whole_file(path, largest_journal);
    } catch (const AppError &) {
        return std::nullopt;
    }
    if (!text.startsWith(journal_heading) || !text.endsWith('\n'))
        return std::nullopt;
    QStringList names;
    for (const QByteArray &line : text.sliced(journal_heading.size()).split('\n'))
        if (!line.isEmpty())
            names += QFile::decodeName(QByteArray::fromPercentEncoding(line));
    return names;
}

// What tells the folder a note names from another that takes its path: a fixed mount point,
// empty while the USB key mounted on it is away, has the path of the key's folder but not its
// device and inode.
struct FolderIdentity
{
    quint64 device = 0, inode = 0;
    bool operator==(const FolderIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

std::optional<FolderIdentity> identity_of(const QString &folder)
{
    struct stat entry;
    if (::stat(native(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
        return std::nullopt;
    return FolderIdentity{quint64(entry.st_dev), quint64(entry.st_ino)};
}

// A note names the staging folder of a replacement that may be interrupted, after a first line
// with the device and inode of the folder it replaces files in.
struct Note
{
    std::optional<FolderIdentity> folder; // none in a note that does not tell it
    QString staging;

    QByteArray text() const
    {
        return QByteArray::number(folder->device) + ' ' + QByteArray::number(folder->inode) + '\n' +
               native(staging);
    }

    static Note read(const QByteArray &text)
    {
        const qsizetype line_end = text.indexOf('\n');
        if (line_end > 0) {
            const QList<QByteArray> numbers = text.first(line_end).split(' ');
            bool device_read = false, inode_read = false;
            const FolderIdentity folder{numbers.value(0).toULongLong(&device_read),
                                        numbers.value(1).toULongLong(&inode_read)};
            if (numbers.size() == 2 && device_read && inode_read)
                return {folder, QFile::decodeName(text.sliced(line_end + 1))};
        }
        // A note of an earlier version of the program names the staging folder alone.
        return {std::nullopt, QFile::decodeName(text)};
    }
};

// Where the file `name` of a replacement stands at each of its states: in its folder, among the
// new files, among the old ones moved aside.
struct Places
{
    Places(const QString &folder, const QString &staging, const QString &name)
        : placed(QDir(folder).filePath(name)), fresh(QDir(staging).filePath(new_files + u'/' + name)),
          aside(QDir(staging).filePath(old_files + u'/' + name))
    {}

    // The new file takes its place, the one it replaces moved aside first. False with errno set.
    bool take(int &steps) const
    {
        struct stat entry;
        if (::lstat(native(placed).constData(), &entry) == 0) {
            // A folder that took the name since the copy was made is no file to replace.
            if (S_ISDIR(entry.st_mode)) {
                errno = EISDIR;
                return false;
            }
            if (!moved(placed, aside, steps))
                return false;
        }
        return moved(fresh, placed, steps);
    }

    // Undoes take from whichever state it reached: a new file no longer among the new ones took
    // its place and goes back there, and an old file aside comes back. Each move leaves a state
    // this reads again, so a putting back that is itself interrupted can be run once more.
    bool put_back(int &steps) const
    {
        if (!present(fresh)) {
            struct stat entry;
            if (::lstat(native(placed).constData(), &entry) == 0 &&
                (S_ISDIR(entry.st_mode) || !moved(placed, fresh, steps)))
                return false;
        }
        return !present(aside) || moved(aside, placed, steps);
    }

    QString placed, fresh, aside;
};

// Puts back every file of `names`, the last moved first, then removes the journal that listed
// them: true when all of it was done.
bool put_back_all(const QString &folder, const QString &staging, const QStringList &names, int &steps)
{
    bool all = true;
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        all = Places(folder, staging, *name).put_back(steps) && all;
    sync_folder(folder);
    return all && ::unlink(native(QDir(staging).filePath(journal_name)).constData()) == 0;
}

// The staging folder in `folder` of another replacement with a journal: one that could not be put
// back, or one that another program is doing.
std::optional<QString> other_journal_in(const QString &folder, const QString &own_staging)
{
    const QFileInfoList folders =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &temporary : folders)
        if (is_temporary_name(temporary.fileName()) && !temporary.isSymLink() &&
            temporary.absoluteFilePath() != QFileInfo(own_staging).absoluteFilePath() &&
            present(QDir(temporary.filePath()).filePath(journal_name)))
            return temporary.filePath();
    return std::nullopt;
}

// Why the replacement cannot be done while the staging folder `other` of an earlier one holds
// what it moved. Its files are put back by every write into the folder and every start: the
// making of this one's staging folder has just tried.
QString earlier_replacement_reason(const QString &other)
{
    if (temporary_folder_is_held(other))
        return system_reason(EBUSY);
    return QStringLiteral(
               "Une exportation précédente dans ce répertoire a été interrompue et n'a pas pu être "
               "défaite : ses anciens fichiers sont gardés dans le dossier «\u00a0%1\u00a0». Ils reprendront "
               "leur "
               "place à la prochaine écriture dans ce répertoire ou au prochain démarrage de nexpo, dès que "
               "le répertoire pourra être modifié (vérifiez que la clé USB est bien branchée et n'est pas "
               "protégée en écriture) ; vous pouvez aussi les remettre vous-même à leur place depuis le "
               "sous-dossier «\u00a0%2\u00a0» de ce dossier, puis supprimer ce dossier.")
        .arg(QFileInfo(other).fileName(), old_files);
}

} // namespace

FileSetReplacement::FileSetReplacement(const QString &folder, const QString &told_as, const QString &records)
    : m_folder(folder), m_told_as(told_as), m_records(records),
      m_staging(std::make_unique<TemporaryFolder>(folder, told_as))
{
    // Putting that one back later would undo this one's files.
    if (const std::optional<QString> other = other_journal_in(folder, m_staging->path()))
        throw told_error(earlier_replacement_reason(*other));
    for (const QString &part : {new_files, old_files})
        if (::mkdir(native(staged(part)).constData(), 0777) != 0)
            throw told_error(errno);
}

// The old files go with the staging folder, unless they could not be put back; its note, which
// would have the next start put them back, goes after it.
FileSetReplacement::~FileSetReplacement()
{
    m_staging.reset();
    if (!m_note.isEmpty() && !m_kept)
        ::unlink(native(m_note).constData());
}

QString FileSetReplacement::staged(const QString &name) const
{
    return QDir(m_staging->path()).filePath(name);
}

AppError FileSetReplacement::told_error(int errnum) const
{
    return told_error(system_reason(errnum));
}

AppError FileSetReplacement::told_error(const QString &reason) const
{
    return file_create_error(QDir(m_folder).filePath(m_told_as), reason);
}

void FileSetReplacement::write(const QString &name, const QByteArray &bytes)
{
    stage(name, [&bytes](int descriptor) { return write_all(descriptor, bytes.constData(), bytes.size()); });
}

void FileSetReplacement::copy(const QString &name, OrdinaryFile &source)
{
    stage(name, [&source](int descriptor) {
        try {
            return source.copy_rest_to(descriptor);
        } catch (const AppError &unread) {
            throw SourceUnreadable(unread.message());
        }
    });
}

void FileSetReplacement::stage(const QString &name, const std::function<bool(int descriptor)> &fill)
{
    const QString placed = QDir(m_folder).filePath(name);
    // A folder in the way would stop the files from taking their places: told before any does.
    if (QFileInfo(placed).isDir())
        throw file_create_error(placed, EISDIR);
    // Made whole under a name of its own first: a copy that fails leaves the copy of the same name
    // written before.
    const QString draft = staged(copy_draft);
    const auto no_draft = qScopeGuard([&draft] { ::unlink(native(draft).constData()); });
    if (!written(draft, fill))
        throw file_create_error(placed, errno);
    // Written again, it is a new file, which takes its place after the others. A name not
    // written before may be taken by the file system for an earlier one (case does not count on
    // FAT and exFAT, a long name has a short one on FAT): that name's copy is the one removed, and
    // the name goes from the order, so that the later copy goes in under the later name. What
    // went is told by the names, not by a listing, which FAT may spell otherwise; and not only by
    // looking the names up, which a FUSE driver may answer for a while from what it saw before.
    const QString copy = staged(new_files + u'/' + name);
    const bool new_name = !m_order.contains(name);
    if (present(copy)) {
        ::unlink(native(copy).constData());
        m_order.removeIf([&](const QString &earlier) {
            return earlier == name || (new_name && earlier.compare(name, Qt::CaseInsensitive) == 0) ||
                   !present(staged(new_files + u'/' + earlier));
        });
    }
    if (::rename(native(draft).constData(), native(copy).constData()) != 0)
        throw file_create_error(placed, errno);
    m_order += name;
}

void FileSetReplacement::put_in_place()
{
    sync_folder(staged(new_files));
    note_in_records();

    const QString journal = staged(journal_name), draft = staged(journal_draft);
    // Nothing was moved yet: the staging folder goes with the object.
    if (!written(draft, journal_text(m_order)) || !moved(draft, journal, m_steps))
        throw told_error(errno);
    sync_folder(m_staging->path());
    try {
        for (const QString &name : std::as_const(m_order))
            if (!Places(m_folder, m_staging->path(), name).take(m_steps)) {
                const int reason = errno;
                throw file_create_error(QDir(m_folder).filePath(name), reason);
            }
        // The moves are on the disk before the journal that would undo them goes.
        sync_folder(m_folder);
        if (!may_step(m_steps) || ::unlink(native(journal).constData()) != 0)
            throw told_error(errno);
    } catch (const AppError &reason) {
        undo_or_keep(m_order, reason);
    }
    // The staging folder, the old files in it, goes with the object: the step is counted, for
    // the tests, but nothing can fail it.
    may_step(m_steps);
}

void FileSetReplacement::undo_or_keep(const QStringList &names, const AppError &reason)
{
    if (put_back_all(m_folder, m_staging->path(), names, m_steps))
        throw reason;
    m_staging->keep();
    m_kept = true;
    throw ReplacementLeftUndone(reason.message());
}

// Without its note, an interrupted replacement is still put back by the next write into its
// folder: a note that cannot be written does not stop it.
void FileSetReplacement::note_in_records()
{
    if (m_records.isEmpty())
        return;
    const QString staging = QFileInfo(m_staging->path()).absoluteFilePath();
    const std::optional<FolderIdentity> folder = identity_of(QFileInfo(staging).absolutePath());
    if (!folder)
        return;
    const QString note = QDir(m_records).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        QDir().mkpath(m_records);
        save_whole_file(note, Note{folder, staging}.text());
        m_note = note;
    } catch (const AppError &) {
    }
}

bool put_back_interrupted_replacement(const QString &staging)
{
    const QString journal = QDir(staging).filePath(journal_name);
    if (!present(journal))
        return true;
    const std::optional<QStringList> names = journal_names(journal);
    int steps = 0;
    return names && put_back_all(QFileInfo(staging).absolutePath(), staging, *names, steps);
}

void put_back_interrupted_replacements(const QString &records)
{
    const QDir notes(records);
    for (const QString &name : notes.entryList(QDir::Files)) {
        // The temporaries of a note being written are no notes.
        if (QUuid::fromString(name).isNull())
            continue;
        const QString path = notes.filePath(name);
        Note note;
        try {
            note = Note::read(read_whole_file(path, largest_note));
        } catch (const AppError &) {
            continue;
        }
        const QFileInfo staged(note.staging);
        const QString folder = staged.absolutePath();
        const bool was_there = staged.isAbsolute() && present(note.staging);
        if (was_there)
            remove_stale_temporaries(folder);
        // Kept while the folder cannot be reached, or its replacement is still held by a program
        // that runs, or could not be put back. Missing from a folder of the same path, it may be
        // away with its key (an empty mount point): it is gone only when put back just now, or
        // missing from the very folder the note names.
        if (!staged.isAbsolute() ||
            (!present(note.staging) && (was_there || (note.folder && identity_of(folder) == note.folder))))
            ::unlink(native(path).constData());
    }
}

void set_replacement_step_hook(std::function<int(int step)> hook)
{
    step_hook() = std::move(hook);
}
