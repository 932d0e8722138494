#pragma once

#include <QString>

// Rescales the JPEG file `source` to `pourcentage` percent of its size by dropping or repeating
// rows and columns, and writes it to `destination` as a baseline colour JPEG at `qualite`,
// replacing a file of that name once it is written whole. A reduction is decoded at the smallest
// DCT scale that covers it. The rows go from the decoder through the rescaling into the encoder
// and its file one at a time: neither the rescaled picture nor its file is held whole, nor the
// decoded picture unless its file stores it turned. Its failures are reported to the user in
// plain message boxes, with their reasons; pending events are handled three times on the way (at
// its start, once the picture is read and the hourglass shows, before the file takes its place),
// so that the program repaints and reacts while it works.
void redimensionne_jpeg(const QString &source, const QString &destination, qint32 pourcentage,
                        qint32 qualite);
