#pragma once

#include <QRect>
#include <QSize>

// Where the artwork tab shows a picture of `picture` pixels within `area`: at its own size when
// it fits, otherwise reduced with its proportions kept to the largest size the area holds;
// centred either way.
QRect place_apercu(const QSize &picture, const QRect &area);
