/*
 * Centres a picture, fitted to an area, within that area.
 */
#include "artwork/preview.h"

#include "toolkit/pictures/shown_picture.h"

QRect place_apercu(const QSize &picture, const QRect &area)
{
    const QSize shown = fitted_within(picture, area.size());
    // Halves round down: 5 spare pixels leave 2 before, 3 after.
    const QPoint top_left(area.x() + (area.width() - shown.width()) / 2,
                          area.y() + (area.height() - shown.height()) / 2);
    return QRect(top_left, shown);
}
