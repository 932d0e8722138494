#include "toolkit/pictures/shown_picture.h"

#include "toolkit/pictures/jpeg.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"

#include <QPainter>

#include <sys/mman.h>

namespace {

// The key of the picture's text that tells the size of its file, as "120x90".
const QString file_size_key = QStringLiteral("nexpo-file-size");

struct Mapping
{
    void *start;
    size_t length;
};

void unmap(void *info)
{
    const auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// `picture` in shown_format, its pixels in a mapping of their own (shown_picture_in_own_mapping),
// converted straight into it with no copy between.
QImage in_own_mapping(const QImage &picture)
{
    QImage mapped = shown_picture_in_own_mapping(picture.size());
    if (mapped.isNull())
        return picture.convertToFormat(shown_format);
    QPainter painter(&mapped);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    painter.end();
    // What the decoder said of the picture, such as the damage of its file.
    for (const QString &key : picture.textKeys())
        mapped.setText(key, picture.text(key));
    return mapped;
}

// What reduce_for_display allocates beside the decoded picture: Qt's smoothing filter works on
// a 32-bit copy of the whole picture, then the reduced picture is copied into its mapping.
qint64 reduction_bytes(const QSize &decoded, const QSize &held)
{
    constexpr qint64 pixel = 4;
    const qint64 held_bytes = pixel * held.width() * held.height();
    if (held == decoded)
        return held_bytes;
    return pixel * decoded.width() * decoded.height() + 2 * held_bytes;
}

} // namespace

QImage shown_picture_in_own_mapping(const QSize &size)
{
    const qsizetype line = qsizetype(size.width()) * 4;
    const size_t length = size_t(line) * size_t(size.height());
    if (length == 0)
        return QImage();
    void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return QImage();
    return QImage(static_cast<uchar *>(start), size.width(), size.height(), line, shown_format, unmap,
                  new Mapping{start, length});
}

void refuse_unshowable(const QString &path, const QSize &shown)
{
    if (shown.width() <= max_shown_side && shown.height() <= max_shown_side)
        return;
    throw AppError(QStringLiteral("L'image \"%1\" ferait %2 × %3 pixels sur le mur à sa taille réelle : "
                                  "c'est plus qu'un écran ne peut montrer, %4 pixels de côté au plus.")
                       .arg(shown_path(path))
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(max_shown_side));
}

QSize held_size(const QSize &picture, const QSize &shown)
{
    return shown.isEmpty() ? picture : shown.boundedTo(picture);
}

QImage reduce_for_display(const QImage &picture, const QSize &shown)
{
    if (picture.isNull())
        return picture;
    const QSize held = held_size(picture.size(), shown);
    if (held == picture.size())
        return in_own_mapping(picture);
    // Qt's smooth scaling averages every source pixel a shown pixel covers: as sharp as the
    // control's own scaling of the whole decode was.
    const QImage reduced = picture.scaled(held, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return reduced.isNull() ? reduced : in_own_mapping(reduced);
}

QImage decode_for_display(const QString &path, const QSize &shown, const std::atomic<bool> *cancelled)
{
    refuse_unshowable(path, shown);
    // A control with no area still reads its file, so that a picture that cannot be read is
    // told apart from one too small to see.
    const QSize wanted = shown.isEmpty() ? QSize(1, 1) : shown;
    JpegDecoder decoder(path, cancelled);
    const QSize decoded = decoder.size_at_least(wanted);
    QImage held = reduce_for_display(
        decoder.decode_at_least(wanted, reduction_bytes(decoded, held_size(decoded, shown))), shown);
    if (held.isNull())
        throw AppError(QStringLiteral("Il n'y a pas assez de mémoire pour montrer l'image \"%1\".")
                           .arg(shown_path(path)));
    const QSize file = decoder.size();
    held.setText(file_size_key, QStringLiteral("%1x%2").arg(file.width()).arg(file.height()));
    return held;
}

QSize shown_file_size(const QImage &shown)
{
    const QStringList sides = shown.text(file_size_key).split(u'x');
    bool width_read = false, height_read = false;
    const QSize size(sides.value(0).toInt(&width_read), sides.value(1).toInt(&height_read));
    return sides.size() == 2 && width_read && height_read ? size : QSize();
}

QSize fitted_within(const QSize &picture, const QSize &box)
{
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    // A picture a thousand times wider than high still shows one row.
    return picture.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
