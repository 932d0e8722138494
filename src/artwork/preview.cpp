#include "artwork/preview.h"

QRect place_apercu(const QSize &picture, const QRect &area)
{
    QSize shown = picture;
    if (picture.width() > area.width() || picture.height() > area.height())
        // A picture a thousand times wider than high still shows one row.
        shown = picture.scaled(area.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QPoint top_left(area.x() + (area.width() - shown.width()) / 2,
                          area.y() + (area.height() - shown.height()) / 2);
    return QRect(top_left, shown);
}
