/*
 * Turns a rectangle's size in centimetres into whole pixels, each side separately, then centres
 * that pixel size on the projector's picture.
 */
#include "wall/control_rectangle_size.h"

#include "wall/wall_state.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// pixels_metre × millimetres / 1000, exact in 64 bits for any size the dialog offers.
qint32 pixels_cote(quint16 pixels_metre, qreal centimetres)
{
    // Rounding to whole millimetres first absorbs binary error: 40,3 cm becomes 403, which at 2500
    // pixels per metre gives 1007, the half pixel dropped. The clamp keeps the product well within
    // 64 bits.
    const qint64 millimetres = std::llround(std::clamp(centimetres, -1e9, 1e9) * 10);
    return qint32(std::clamp<qint64>(qint64(pixels_metre) * millimetres / 1000, INT_MIN, INT_MAX));
}

} // namespace

QList<QSizeF> tailles_proposees()
{
    return {QSizeF(32, 32), QSizeF(60, 40), QSizeF(80, 60), QSizeF(100, 100)};
}

QSize pixels_rectangle(quint16 pixels_metre, const QSizeF &centimetres)
{
    return QSize(pixels_cote(pixels_metre, centimetres.width()),
                 pixels_cote(pixels_metre, centimetres.height()));
}

QRect place_rectangle(quint16 pixels_metre, const QSizeF &centimetres, const QSize &projecteur)
{
    const QSize pixels = pixels_rectangle(pixels_metre, centimetres);
    return QRect(QPoint(decalage_centre(projecteur.width(), pixels.width()),
                        decalage_centre(projecteur.height(), pixels.height())),
                 pixels);
}
