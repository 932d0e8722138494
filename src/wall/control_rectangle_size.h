#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>

// The calibration check: a rectangle of a size given in centimetres, drawn on the wall at
// `pixels_metre`, that the user measures with a tape on the projection surface. Sizes are
// QSizeF in centimetres, to the millimetre: width for the width, height for the height.

// The sizes offered first, as height × width: 32 × 32, 40 × 60, 60 × 80 and 100 × 100.
QList<QSizeF> tailles_proposees();

// The rectangle's size in pixels: each side by the real-size rule, pixels_metre × centimetres
// / 100 truncated toward zero, counted in whole millimetres so that 40,3 cm is 40,3 cm and not
// a hair less.
QSize pixels_rectangle(quint16 pixels_metre, const QSizeF &centimetres);

// Where the rectangle stands on the wall: centred on the projector's picture of `projecteur`
// pixels, which starts at the wall's corner, as "Ajouter " centres a new picture. A place of the
// wall, the same on the tab and in full screen whatever the size of the panel that shows it.
QRect place_rectangle(quint16 pixels_metre, const QSizeF &centimetres, const QSize &projecteur);
