#pragma once

#include <QByteArray>
#include <QString>

// Creates or replaces the file at `path` with `bytes`, whole: the bytes go to a new file beside
// it, which takes the old one's place only once they are all on the disk. When anything fails,
// the French "cannot create" message with the system's reason is raised and the file that was
// there stays as it was.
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
