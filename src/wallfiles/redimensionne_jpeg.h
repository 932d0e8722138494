#pragma once

#include <QString>

// Decodes the JPEG file `source` at full size, rescales it to `pourcentage` percent of its size
// by dropping or repeating rows and columns, and writes it to `destination` as a baseline colour
// JPEG at `qualite`, replacing a file of that name. Its failures are reported to the user in
// plain message boxes; pending events are handled three times on the way, so that the program
// repaints and reacts while it works.
void redimensionne_jpeg(const QString &source, const QString &destination, qint32 pourcentage,
                        qint32 qualite);
