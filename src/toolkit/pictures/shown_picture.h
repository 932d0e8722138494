#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

// Pictures kept at the size a stretched control shows them, so that a wall of many pictures holds
// the bytes it shows and draws each without scaling it again; a picture shown larger than its
// file is kept at the size of its file, and enlarged as it is drawn. The functions are safe to
// call from any thread at the same time: they share nothing but their arguments and the memory
// budget of the decodes.

// The 32-bit format the screen draws as it is, without a conversion.
constexpr QImage::Format shown_format = QImage::Format_RGB32;

// The longest side a picture may have on the wall: the longest a window may be (Qt's
// QWIDGETSIZE_MAX), less the two pixels the selection frame takes on either side of it.
constexpr int max_shown_side = (1 << 24) - 1 - 2 * 2;

// Raised whenever decode_for_display comes to give other pixels for the same file and size, so
// that the pictures kept of an earlier version (shown_cache.h) are decoded again.
constexpr int shown_pixels_version = 1;

// An uninitialised picture of `size` in shown_format, its pixels in a memory mapping of their own,
// which goes back to the system with the picture; null when the system has none to give. Pixels
// made on a worker thread would come from that thread's heap, between the large short-lived
// buffers of its decodes; a heap gives back only its free top, so a wall of pictures kept there
// would keep nearly as much again of free memory caught between them.
QImage shown_picture_in_own_mapping(const QSize &size);

// Raises the French reason when a picture of the file at `path` cannot be shown at `shown`,
// before anything of it is read.
void refuse_unshowable(const QString &path, const QSize &shown);

// The size a picture of `picture` pixels is held at to be shown at `shown`: reduced where
// `shown` is smaller, never enlarged. An empty `shown` leaves it at its own size.
QSize held_size(const QSize &picture, const QSize &shown);

// `picture` at held_size for `shown`, reduced with a smoothing filter, in shown_format. Null
// when the memory for it is wanting.
QImage reduce_for_display(const QImage &picture, const QSize &shown);

// The size `picture` shows at within `box`: its own when it fits, else reduced keeping its
// proportions.
QSize fitted_within(const QSize &picture, const QSize &box);

// The JPEG file at `path` as a control `shown` large draws it: decoded by libjpeg's DCT scaling
// at the smallest scale that covers `shown`, then reduced to it, what the reduction takes
// reserved with the decode. The picture tells the size of its file (shown_file_size). Raises
// AppError as the JPEG decoder does, and refuse_unshowable's reason; stops with an error once
// `cancelled` is set.
QImage decode_for_display(const QString &path, const QSize &shown,
                          const std::atomic<bool> *cancelled = nullptr);

// The size of the file's picture, upright, that decode_for_display made `shown` of: with the
// shown size, held_size tells the pixels a decode gives. Kept among the picture's texts, and so
// in the cache of shown pictures with it; an invalid size for a picture that does not tell it.
QSize shown_file_size(const QImage &shown);
