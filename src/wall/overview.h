#pragma once

#include <QRect>
#include <QSize>
#include <QTransform>

// The overview of the projection area on the tab ("Vue d'ensemble"): the whole area, however much
// larger than the tab it is, shown in the tab's view at the scale that fits it there, so that a
// laptop's screen shows every picture the projector shows at real size.

// The room left free around the area, in the view's pixels, where its outline is drawn.
constexpr int overview_margin = 6;

// How a view of `viewport` pixels shows `area`, a part of the wall in the wall's pixels: scaled
// alike both ways so that it fits within the margin all round, larger or smaller than it is, and
// centred, its corner on a whole pixel. The identity for an empty area.
QTransform overview_transform(const QRect &area, const QSize &viewport);
