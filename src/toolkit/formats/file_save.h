#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// Creates or replaces the file at `path` with `bytes`, whole: the bytes go to a temporary file of
// the program's own beside it, which takes the old one's place only once they are all on the
// disk. When anything fails, the French "cannot create" message with the system's reason is
// raised, naming the file by `path`, and the file that was there stays as it was. A symbolic
// link is written through, and an existing file keeps its permissions. Only an ordinary file is
// replaced: a folder, a named pipe, a device or a socket, at `path` or where its links lead, is
// refused.
//
// A failure while the bytes are written is told as the "cannot create" message too, unless
// `on_write` asks for the stream's own message, "Erreur à l'enregistrement du flux".
enum class WriteFailure
{
    CannotCreate,
    StreamError
};
void save_whole_file(const QString &path, const QByteArray &bytes,
                     WriteFailure on_write = WriteFailure::CannotCreate);

// The same whole-file write for a file made a part at a time, whose bytes are never all held:
// they go to the temporary as they come, and the file takes the old one's place at commit().
// Gone without commit(), or after a failure, it leaves the file that was there as it was. Each
// step raises save_whole_file's messages, the "cannot create" one.
//
// A file that the program can make again from what it was made from (a cache's) is not waited for
// on the disk, since a file that a crash cuts short is found out by its own checks, and its write
// does not look for the folder's unheld temporaries, which the caller does when it chooses, once
// for a folder of many such files.
enum class Durability
{
    OnTheDisk,
    Remakeable
};
class HeldTemporary;
class WholeFileWriter
{
public:
    explicit WholeFileWriter(const QString &path, Durability durability = Durability::OnTheDisk);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    void write(const char *bytes, qsizetype length);
    // Once every byte is on the disk (a Remakeable file's once written), the file in its place.
    void commit();

private:
    friend void save_whole_file(const QString &, const QByteArray &, WriteFailure);
    void put_in_place();

    QString m_path;
    QString m_target;
    Durability m_durability;
    std::unique_ptr<HeldTemporary> m_temporary;
};

// Writes all `length` bytes from `data` to the open file `descriptor`; false, with errno set, when
// that fails.
bool write_all(int descriptor, const char *data, qsizetype length);

// Writes all of `bytes` to the open file `descriptor` and waits until they are on the disk; false,
// with errno set, when that fails.
bool write_and_sync(int descriptor, const QByteArray &bytes);

// The program's temporaries are named "<name>.nexpo-XXXXXX.tmp" (".nexpo-XXXXXX.tmp" when the
// name would be too long), so that a user who finds one left by a killed write knows whose it
// is. Each is held, through a lock on it, by the write that made it; a write that was killed
// leaves it unheld.
//
// True for a name of the program's temporaries.
bool is_temporary_name(const QString &name);

// Removes the program's unheld temporaries (files, or folders with what they hold) directly in
// `folder`. Every write calls it for its own folder; nothing else is touched, and a failure to
// remove one is left for the next time. A folder where an interrupted FileSetReplacement had moved
// files has them put back first, and stays when they cannot be.
void remove_stale_temporaries(const QString &folder);

// True while a write of the program's, in this process or another, holds the temporary folder at
// `path`; false for one that a killed write left.
bool temporary_folder_is_held(const QString &path);

// A folder of the program's own inside `parent`, named and held as its temporaries are, where
// files that must take their places together are made first. It is removed, with whatever it
// still holds, when the object goes. Raises the "cannot create" message when it cannot be made.
class TemporaryFolder
{
public:
    TemporaryFolder(const QString &parent, const QString &name);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    const QString &path() const;
    // Leaves the folder in place when the object goes, because it holds what must not be lost;
    // unheld then, for remove_stale_temporaries.
    void keep();

private:
    std::unique_ptr<HeldTemporary> m_held;
};
