#pragma once

#include <QSizeF>
#include <QString>

// A size in centimetres as the user reads it, height first, to the millimetre and with the
// decimal comma: "40 × 60 cm", "29,7 × 21 cm".
QString centimetres_text(const QSizeF &centimetres);
// One length the same way: "29,7 cm".
QString centimetres_text(qreal centimetres);
