#pragma once

#include "toolkit/errors.h"

#include <QString>

// The French texts of the platform's own errors, as the user reads them.

// The system's reason for a failed file operation, from an errno value.
QString system_reason(int errnum);

// "Indice de liste hors limites (5)": a line asked of a list that is shorter.
AppError list_index_error(int index);

// "'abc' n'est pas une valeur entière correcte": a text that is not a whole number.
AppError convert_error(const QString &text);

// A file that could not be created or replaced.
AppError file_create_error(const QString &path, int errnum);

// A file that could not be opened for reading.
AppError file_open_error(const QString &path, int errnum);
