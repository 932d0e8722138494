#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures kept at the size a stretched control shows them, so that a wall of many pictures holds
// the bytes it shows and draws each without scaling it again. Both functions are safe to call
// from any thread at the same time: they share nothing but their arguments.

// The 32-bit format the screen draws as it is, without a conversion.
constexpr QImage::Format shown_format = QImage::Format_RGB32;

// `picture` at exactly `shown`, reduced with a smoothing filter (or enlarged past its own size),
// in shown_format. An empty `shown` leaves it at its own size.
QImage reduce_for_display(const QImage &picture, const QSize &shown);

// The size `picture` shows at within `box`: its own when it fits, else reduced keeping its
// proportions.
QSize fitted_within(const QSize &picture, const QSize &box);

// The JPEG file at `path` as a control `shown` large draws it: decoded by libjpeg's DCT scaling
// at the smallest scale that covers `shown`, then reduced to it. Raises AppError as the JPEG
// decoder does.
QImage decode_for_display(const QString &path, const QSize &shown);
