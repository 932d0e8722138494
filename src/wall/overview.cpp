#include "wall/overview.h"

#include <algorithm>
#include <cmath>

QTransform overview_transform(const QRect &area, const QSize &viewport)
{
    if (area.isEmpty())
        return {};
    // A view too small for the margin still shows the area, a pixel wide at least.
    const qreal room_x = std::max(1, viewport.width() - 2 * overview_margin);
    const qreal room_y = std::max(1, viewport.height() - 2 * overview_margin);
    const qreal scale = std::min(room_x / area.width(), room_y / area.height());
    const qreal left = std::floor((viewport.width() - scale * area.width()) / 2);
    const qreal top = std::floor((viewport.height() - scale * area.height()) / 2);
    return QTransform(scale, 0, 0, scale, left - scale * area.left(), top - scale * area.top());
}
