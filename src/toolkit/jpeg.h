#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// JPEG pictures as the wall shows them: upright (the EXIF orientation is
// applied), in 24-bit RGB whatever the colour space of the file.
//
// Every function throws AppError with the French text for the user: the
// system's message when the file cannot be opened, "n'est pas une image JPEG
// lisible" for a file libjpeg refuses, "trop grande pour être affichée" for a
// picture of more than max_jpeg_pixels. A file that ends early is not refused:
// the part that is there is decoded, the rest comes out grey.

// Beyond this many pixels a picture is refused before anything is allocated:
// 900 MB of RGB, well past any photograph a projector can show.
constexpr qint64 max_jpeg_pixels = 300'000'000;

// The size of the picture as it is displayed (orientations 5 to 8 swap width
// and height), read from the header without decoding.
QSize jpeg_size(const QString &path);

// The whole picture at full size, upright, in QImage::Format_RGB888.
QImage decode_jpeg(const QString &path);

// The picture reduced by libjpeg's DCT scaling to the smallest of 1/8, 2/8 ...
// 8/8 whose size is at least `wanted` both ways; `wanted` is a displayed size,
// as jpeg_size gives. Never larger than full size. Upright, Format_RGB888.
QImage decode_jpeg_at_least(const QString &path, const QSize &wanted);
