/*
 * Writes lengths for the user, with one rounding shared by single lengths and sizes.
 */
#include "toolkit/formats/centimetres.h"

#include <QLocale>
#include <cmath>

namespace {

QString number(qreal centimetres)
{
    // Rounded to the tenth first; 'g' then drops a useless decimal: 40.04 gives "40", 29.68 gives
    // "29,7".
    return QLocale(QLocale::French).toString(std::round(centimetres * 10) / 10, 'g', 7);
}

} // namespace

QString centimetres_text(const QSizeF &centimetres)
{
    return QStringLiteral("%1 × %2 cm").arg(number(centimetres.height()), number(centimetres.width()));
}

QString centimetres_text(qreal centimetres)
{
    return number(centimetres) + QStringLiteral(" cm");
}
