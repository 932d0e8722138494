#pragma once

#include <QByteArray>
#include <QString>

// The whole content of the file at `path`, opened for reading only. Raises
// the platform's French message, with the full path and the system's reason,
// when the file cannot be opened or read.
QByteArray read_whole_file(const QString &path);
