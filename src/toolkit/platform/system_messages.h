#pragma once

#include "toolkit/platform/errors.h"

#include <QString>

// The French texts of the platform's own errors, as the user reads them.

// A file's path as the messages name it: absolute, with the platform's separators.
QString shown_path(const QString &path);

// The system's reason for a failed file operation, from an errno value.
QString system_reason(int errnum);

// Why a file that is not an ordinary one (a folder, a named pipe, a device, a socket) is neither
// read nor replaced, from the type bits of its st_mode.
QString special_file_reason(unsigned mode);

// An exact size, "2 147 483 648 octets", to set beside a bound: rounded, a size just past it would
// read as the bound itself.
QString byte_count_text(qint64 bytes);
// A bound as a French desktop tells sizes: "1 Mo", "64 Mo", "1 Go".
QString size_text(qint64 bytes);

// Why a file of `size` bytes is not read where a file of its kind holds at most `max_bytes`.
QString too_large_reason(qint64 size, qint64 max_bytes);

// "Indice de liste hors limites (5)": a line asked of a list that is shorter.
AppError list_index_error(int index);

// "'abc' n'est pas une valeur entière correcte": a text that is not a whole number.
AppError convert_error(const QString &text);

// A file that could not be created or replaced, for the system's reason or for `reason`.
AppError file_create_error(const QString &path, int errnum);
AppError file_create_error(const QString &path, const QString &reason);

// A file that could not be opened for reading, for the system's reason or for `reason`.
AppError file_open_error(const QString &path, int errnum);
AppError file_open_error(const QString &path, const QString &reason);
