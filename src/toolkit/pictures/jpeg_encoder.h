#pragma once

#include <QByteArray>
#include <QSize>
#include <functional>

// Writes row `y` of the picture, width × 3 bytes of R, G, B, into `row`. The encoder hands the
// same buffer at every call and leaves in it what was written last, so a source may leave a
// row that repeats the one before as it is.
using JpegRowSource = std::function<void(int y, uchar *row)>;

// Takes the next `length` bytes of the coded file; the encoder hands them in order, a few dozen
// kilobytes at a time. What it raises ends the encoding and comes out of encode_jpeg.
using JpegByteSink = std::function<void(const char *bytes, qsizetype length)>;

// A baseline colour JPEG (YCbCr, three components, not progressive) of a picture of `size`
// whose rows `rows` gives from top to bottom, with libjpeg's defaults and its quality scaling at
// `quality` (1 to 100), the tables held to baseline values, handed to `sink` as it is coded. The
// rows are asked one at a time, and the coded bytes go as they come, so that neither the picture
// nor its file is ever held whole. Throws AppError when libjpeg refuses the picture (an empty
// size, more than 65 500 pixels a side).
void encode_jpeg(const QSize &size, int quality, const JpegRowSource &rows, const JpegByteSink &sink);

// The same JPEG, whole.
QByteArray encode_jpeg(const QSize &size, int quality, const JpegRowSource &rows);
