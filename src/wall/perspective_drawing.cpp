#include "wall/perspective_drawing.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// The mean of four pixels, `x` toward b and d and `y` toward c and d in 256ths, two channels at a
// time: red and blue in one word, alpha and green in another, each channel's sum within its 16
// bits.
inline quint32 melange(quint32 a, quint32 b, quint32 c, quint32 d, quint32 x, quint32 y)
{
    const quint32 wd = (x * y) >> 8;
    const quint32 wc = y - wd;
    const quint32 wb = x - wd;
    const quint32 wa = 256 - x - y + wd;
    const quint32 rouge_bleu =
        ((a & 0xff00ff) * wa + (b & 0xff00ff) * wb + (c & 0xff00ff) * wc + (d & 0xff00ff) * wd) >> 8;
    const quint32 alpha_vert = ((a >> 8) & 0xff00ff) * wa + ((b >> 8) & 0xff00ff) * wb +
                               ((c >> 8) & 0xff00ff) * wc + ((d >> 8) & 0xff00ff) * wd;
    return (rouge_bleu & 0xff00ff) | (alpha_vert & 0xff00ff00);
}

// The homogeneous weight of `point` through `transformation`: zero on the line it sends to
// infinity, of one sign on either side.
double poids(const QTransform &transformation, const QPointF &point)
{
    return transformation.m13() * point.x() + transformation.m23() * point.y() + transformation.m33();
}

} // namespace

bool dessin_corrige::prepare(const QTransform &correction, const QSize &ecran)
{
    oublie();
    if (ecran.isEmpty() || !correction.isInvertible())
        return false;
    const QTransform inverse = correction.inverted();
    const QRectF tout{QPointF(), QSizeF(ecran)};
    const QPolygonF coins{tout.topLeft(), tout.topRight(), tout.bottomRight(), tout.bottomLeft()};
    const double signe = poids(inverse, coins[0]) > 0 ? 1 : -1;
    for (const QPointF &coin : coins)
        if (signe * poids(inverse, coin) <= 1e-9)
            return false;
    // Two pixels round what the screen shows, for the blend's neighbours.
    const QRect etendue = inverse.map(coins).boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    if (qreal(etendue.width()) * etendue.height() > plus_grand_rapport * ecran.width() * ecran.height())
        return false;

    m_inverse = inverse;
    m_origine = etendue.topLeft();
    m_mur = QImage(etendue.size(), QImage::Format_RGB32);
    m_mur.fill(Qt::black);
    m_ecran = QImage(ecran, QImage::Format_RGB32);
    m_ecran.fill(Qt::black);
    const qint32 ligne = qint32(m_mur.bytesPerLine() / 4);
    const int dernier_x = etendue.width() - 2;
    const int dernier_y = etendue.height() - 2;
    m_table.resize(size_t(ecran.width()) * ecran.height());
    source *rempli = m_table.data();
    for (int y = 0; y < ecran.height(); ++y) {
        for (int x = 0; x < ecran.width(); ++x) {
            // The middle of the screen's pixel, from the middles of the wall's pixels.
            const QPointF depuis =
                inverse.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5) - QPointF(m_origine);
            const double px = std::clamp(depuis.x(), 0.0, double(dernier_x) + 255.0 / 256);
            const double py = std::clamp(depuis.y(), 0.0, double(dernier_y) + 255.0 / 256);
            const int sx = std::min(int(px), dernier_x);
            const int sy = std::min(int(py), dernier_y);
            *rempli++ = {sy * ligne + sx, quint8((px - sx) * 256), quint8((py - sy) * 256)};
        }
    }
    return true;
}

void dessin_corrige::oublie()
{
    m_table = {};
    m_mur = QImage();
    m_ecran = QImage();
}

QRect dessin_corrige::mur_pour(const QRect &zone) const
{
    const QRectF montre(zone);
    const QPolygonF coins{montre.topLeft(), montre.topRight(), montre.bottomRight(), montre.bottomLeft()};
    return m_inverse.map(coins).boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2) &
           QRect(m_origine, m_mur.size());
}

void dessin_corrige::dessine(const QRect &zone)
{
    const QRect dedans = zone & m_ecran.rect();
    const auto *mur = reinterpret_cast<const quint32 *>(m_mur.constBits());
    const qint32 ligne = qint32(m_mur.bytesPerLine() / 4);
    for (int y = dedans.top(); y <= dedans.bottom(); ++y) {
        auto *pixel = reinterpret_cast<quint32 *>(m_ecran.scanLine(y)) + dedans.left();
        const source *depuis = m_table.data() + size_t(y) * m_ecran.width() + dedans.left();
        for (int x = dedans.left(); x <= dedans.right(); ++x, ++pixel, ++depuis) {
            const quint32 *p = mur + depuis->pixel;
            *pixel = melange(p[0], p[1], p[ligne], p[ligne + 1], depuis->vers_x, depuis->vers_y);
        }
    }
}
