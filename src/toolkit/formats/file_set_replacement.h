#pragma once

#include "toolkit/platform/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class OrdinaryFile;
class TemporaryFolder;

// Several files of one folder created or replaced together, so that the folder holds either all
// the files it had or all the new ones, whatever stops the program on the way.
//
// The new files are written first in a staging folder of the program's own inside the folder (a
// temporary of file_save.h). Once they are all on the disk, a journal written in the staging
// folder names them; then each in turn moves the file it replaces aside into the staging folder
// and takes its place. The names left in the staging folder tell how far each move went, so what
// was moved can always be put back: by the replacement itself when a step fails, and after a
// killed program by remove_stale_temporaries, which every write into the folder runs, or by
// put_back_interrupted_replacements at the next start. The old files go only once every new one
// is in place and the journal is removed.
//
// Old files are moved aside rather than swapped with the new ones, which FAT and exFAT (USB keys)
// cannot do: the same steps, whose states the names tell, on every file system.
class FileSetReplacement
{
public:
    // `told_as` is the file of the set by which a failure of the program's own files in the
    // folder is told (the user never named those): for an export, its wall file. `records` is a
    // folder of the program's where the replacement notes itself while it may be interrupted,
    // for put_back_interrupted_replacements; none is kept when it is empty.
    //
    // Raises the "cannot create" message for `told_as` when the staging folder cannot be made, or
    // while the folder holds another replacement that is not put back: one whose files could not
    // be moved back, whose reason tells where they are kept, or one that another program is doing.
    FileSetReplacement(const QString &folder, const QString &told_as, const QString &records = {});
    ~FileSetReplacement();
    FileSetReplacement(const FileSetReplacement &) = delete;
    FileSetReplacement &operator=(const FileSetReplacement &) = delete;

    // The new file `name` of the folder, whole on the disk in the staging folder. Written again,
    // a name keeps the later bytes and takes its place after the others. Raises the "cannot
    // create" message for the folder's file `name`, also when a folder stands in its way.
    void write(const QString &name, const QByteArray &bytes);
    // The same for a copy of the rest of `source`, made a chunk at a time: it is never held whole.
    // Raises SourceUnreadable, with the reading's message, when `source` cannot be read whole; the
    // name keeps then what was written before under it, if anything.
    void copy(const QString &name, OrdinaryFile &source);

    // The files written take their places, in the order of their last writes. When a step fails,
    // the files already moved are put back and the step's "cannot create" message is raised for
    // the file it moved (also when the copy of a file written is missing); ReplacementLeftUndone
    // when they could not all be put back.
    void put_in_place();

private:
    // The new file `name`, written by `fill` to the open file.
    void stage(const QString &name, const std::function<bool(int descriptor)> &fill);
    QString staged(const QString &name) const;
    AppError told_error(int errnum) const;
    AppError told_error(const QString &reason) const;
    void note_in_records();
    [[noreturn]] void undo_or_keep(const QStringList &names, const AppError &reason);

    QString m_folder;
    QString m_told_as;
    QString m_records;
    QString m_note; // in `m_records`, while the replacement may be interrupted
    std::unique_ptr<TemporaryFolder> m_staging;
    bool m_kept = false;
    QStringList m_order;
    int m_steps = 0;
};

// A replacement that failed and could not put back all it had moved: the old files are kept in
// its staging folder, which the next write into the folder or the next start puts back. Its
// message is the reason of the failure itself.
class ReplacementLeftUndone : public AppError
{
public:
    using AppError::AppError;
};

// The file a replacement copies could not be read whole. Its message is the reading's.
class SourceUnreadable : public AppError
{
public:
    using AppError::AppError;
};

// Puts back what an interrupted replacement whose staging folder is `staging` had moved, and
// removes its journal. True when the staging folder holds nothing of the user's any more and may
// go; false when something could not be put back, or its journal cannot be read, and it must
// stay. For remove_stale_temporaries, once it holds the folder.
bool put_back_interrupted_replacement(const QString &staging);

// Puts back the replacements that a killed program left half done, as `records` (the folder
// given to FileSetReplacement) notes them. The notes of those put back, finished or gone go;
// one whose folder cannot be reached now (a USB key taken out, its mount point left empty or
// gone) stays for the next start.
void put_back_interrupted_replacements(const QString &records);

// For the tests: `hook` is called before each step that changes the folder of a replacement, with
// its number, from 0, within one replacement or one putting back; an errno value it returns
// makes the step fail as the system would. The journal is step 0 and its removal the step after
// the last move; the staging folder's removal is a step too, which cannot fail.
void set_replacement_step_hook(std::function<int(int step)> hook);
