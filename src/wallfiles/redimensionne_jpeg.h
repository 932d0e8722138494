#pragma once

#include <QString>

// Rescales the JPEG file `source` to `pourcentage` percent of its size by dropping or repeating
// rows and columns, and writes it to `destination` as a baseline colour JPEG at `qualite`,
// replacing a file of that name. A reduction is decoded at the smallest DCT scale that covers it.
// Its failures are reported to the user in plain message boxes, with their reasons; pending
// events are handled three times on the way, so that the program repaints and reacts while it
// works.
void redimensionne_jpeg(const QString &source, const QString &destination, qint32 pourcentage,
                        qint32 qualite);
