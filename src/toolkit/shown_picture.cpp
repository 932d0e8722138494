#include "toolkit/shown_picture.h"

#include "toolkit/jpeg.h"

#include <cstring>
#include <sys/mman.h>

namespace {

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

// A copy of `picture` whose pixels lie in a memory mapping of their own, which goes back to the
// system with the picture. Pixels made on a worker thread come from that thread's heap, between
// the large short-lived buffers of its decodes; a heap gives back only its free top, so a wall
// of pictures kept there would keep nearly as much again of free memory caught between them.
QImage in_own_mapping(const QImage &picture)
{
    const qsizetype line = picture.bytesPerLine();
    const size_t length = size_t(line) * size_t(picture.height());
    void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return picture;
    std::memcpy(start, picture.constBits(), length);
    QImage owned(static_cast<uchar *>(start), picture.width(), picture.height(), line, picture.format(),
                 unmap, new Mapping{start, length});
    // What the decoder said of the picture, such as the damage of its file.
    for (const QString &key : picture.textKeys())
        owned.setText(key, picture.text(key));
    return owned;
}

} // namespace

QImage reduce_for_display(const QImage &picture, const QSize &shown)
{
    if (picture.isNull())
        return picture;
    if (shown.isEmpty() || picture.size() == shown)
        return in_own_mapping(picture.convertToFormat(shown_format));
    // Qt's smooth scaling averages every source pixel a shown pixel covers: as sharp as the
    // control's own scaling of the whole decode was.
    return in_own_mapping(
        picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(shown_format));
}

QImage decode_for_display(const QString &path, const QSize &shown)
{
    // A control with no area still reads its file, so that a picture that cannot be read is
    // told apart from one too small to see.
    return reduce_for_display(decode_jpeg_at_least(path, shown.isEmpty() ? QSize(1, 1) : shown), shown);
}

QSize fitted_within(const QSize &picture, const QSize &box)
{
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    // A picture a thousand times wider than high still shows one row.
    return picture.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
