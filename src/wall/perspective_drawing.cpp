#include "wall/perspective_drawing.h"

#include "toolkit/pictures/band_workers.h"

#include <QPolygonF>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using huit_octets = quint8 __attribute__((vector_size(8)));
using quatre_octets = quint8 __attribute__((vector_size(4)));
using huit_mots = qint16 __attribute__((vector_size(16)));

// The blend of the pixel at `p`, its right neighbour and the two below them (`ligne` on), `x`
// toward the right and `y` toward the row below in 128ths: the channels of the two pixels of a
// row side by side, eight at a time, the row blended toward the next, then the pixel toward its
// neighbour. Each difference times a weight stays within 16 bits.
inline quint32 melange(const quint32 *p, qint32 ligne, qint16 x, qint16 y)
{
    huit_octets haut;
    huit_octets bas;
    std::memcpy(&haut, p, sizeof haut);
    std::memcpy(&bas, p + ligne, sizeof bas);
    const huit_mots dessus = __builtin_convertvector(haut, huit_mots);
    const huit_mots dessous = __builtin_convertvector(bas, huit_mots);
    const huit_mots colonne = dessus + (((dessous - dessus) * y) >> 7);
    const huit_mots voisin = __builtin_shufflevector(colonne, colonne, 4, 5, 6, 7, 4, 5, 6, 7);
    const huit_mots pixel = colonne + (((voisin - colonne) * x) >> 7);
    const quatre_octets resultat =
        __builtin_convertvector(__builtin_shufflevector(pixel, pixel, 0, 1, 2, 3), quatre_octets);
    quint32 couleur;
    std::memcpy(&couleur, &resultat, sizeof couleur);
    return couleur;
}

// The homogeneous weight of `point` through `transformation`: zero on the line it sends to
// infinity, of one sign on either side.
double poids(const QTransform &transformation, const QPointF &point)
{
    return transformation.m13() * point.x() + transformation.m23() * point.y() + transformation.m33();
}

} // namespace

dessin_corrige::dessin_corrige() = default;
dessin_corrige::~dessin_corrige() = default;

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
    m_ecran = ecran;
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
            const double px = std::clamp(depuis.x(), 0.0, double(dernier_x) + 127.0 / 128);
            const double py = std::clamp(depuis.y(), 0.0, double(dernier_y) + 127.0 / 128);
            const int sx = std::min(int(px), dernier_x);
            const int sy = std::min(int(py), dernier_y);
            *rempli++ = {sy * ligne + sx, quint8((px - sx) * 128), quint8((py - sy) * 128)};
        }
    }
    if (!m_aides)
        m_aides = std::make_unique<BandWorkers>(
            std::clamp(QThread::idealThreadCount() - 1, 0, BandWorkers::most_helpers), 0);
    return true;
}

void dessin_corrige::oublie()
{
    m_table = {};
    m_mur = QImage();
    m_ecran = QSize();
}

QRect dessin_corrige::mur_pour(const QRect &zone) const
{
    const QRectF montre(zone);
    const QPolygonF coins{montre.topLeft(), montre.topRight(), montre.bottomRight(), montre.bottomLeft()};
    return m_inverse.map(coins).boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2) &
           QRect(m_origine, m_mur.size());
}

void dessin_corrige::dessine(const QRect &zone, QImage &vers, const QPoint &decalage) const
{
    commence(zone, vers, decalage);
    attend();
}

void dessin_corrige::commence(const QRect &zone, QImage &vers, const QPoint &decalage) const
{
    const QRect dedans = zone & QRect(QPoint(), m_ecran) & vers.rect().translated(-decalage);
    // Bands of some 64,000 pixels at least, so that a small part is drawn without waiting for a
    // helper.
    const int bandes =
        std::clamp(int(qint64(dedans.width()) * dedans.height() / 65536), 1, BandWorkers::most_helpers + 1);
    for (int i = 0; i < bandes; ++i) {
        const int haut = dedans.top() + dedans.height() * i / bandes;
        const int bas = dedans.top() + dedans.height() * (i + 1) / bandes;
        const QRect bande(dedans.left(), haut, dedans.width(), bas - haut);
        m_aides->give([this, bande, &vers, decalage] { dessine_lignes(bande, vers, decalage); });
    }
}

void dessin_corrige::attend() const
{
    m_aides->finish();
}

void dessin_corrige::dessine_lignes(const QRect &zone, QImage &vers, const QPoint &decalage) const
{
    const auto *mur = reinterpret_cast<const quint32 *>(m_mur.constBits());
    const qint32 ligne = qint32(m_mur.bytesPerLine() / 4);
    for (int y = zone.top(); y <= zone.bottom(); ++y) {
        auto *pixel =
            reinterpret_cast<quint32 *>(vers.scanLine(y + decalage.y())) + zone.left() + decalage.x();
        const source *depuis = m_table.data() + size_t(y) * m_ecran.width() + zone.left();
        for (int x = zone.left(); x <= zone.right(); ++x, ++pixel, ++depuis)
            *pixel = melange(mur + depuis->pixel, ligne, depuis->vers_x, depuis->vers_y);
    }
}
