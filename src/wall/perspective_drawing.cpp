#include "wall/perspective_drawing.h"

#include "toolkit/pictures/band_workers.h"

#include <QPolygonF>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The blend of the pixel at `p`, its right neighbour and the two below them (`ligne` on), `x`
// toward the right and `y` toward the row below in 128ths: the channels of the two pixels of a
// row side by side, eight at a time in 16 bits, the row blended toward the next, then the pixel
// toward its neighbour. Each difference times a weight stays within 16 bits.
#ifdef __SSE2__
// Written for the processor: the compiler makes of the portable form below twice the
// instructions, and the blend is most of what a corrected paint costs.
inline quint32 melange(const quint32 *p, qint32 ligne, qint16 x, qint16 y)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i dessus = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
    const __m128i dessous =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + ligne)), zero);
    const __m128i colonne = _mm_add_epi16(
        dessus, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(dessous, dessus), _mm_set1_epi16(y)), 7));
    const __m128i voisin = _mm_unpackhi_epi64(colonne, colonne);
    const __m128i pixel = _mm_add_epi16(
        colonne, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(voisin, colonne), _mm_set1_epi16(x)), 7));
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
}
#else
using huit_octets = quint8 __attribute__((vector_size(8)));
using quatre_octets = quint8 __attribute__((vector_size(4)));
using huit_mots = qint16 __attribute__((vector_size(16)));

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
#endif

// The homogeneous weight of `point` through `transformation`: zero on the line it sends to
// infinity, of one sign on either side.
double poids(const QTransform &transformation, const QPointF &point)
{
    return transformation.m13() * point.x() + transformation.m23() * point.y() + transformation.m33();
}

QPolygonF coins_de(const QRect &zone)
{
    const QRectF montre(zone);
    return {montre.topLeft(), montre.topRight(), montre.bottomRight(), montre.bottomLeft()};
}

// The part of the wall that the screen's `zone` shows through `inverse`, two pixels round for the
// blend's neighbours.
QRect mur_montre(const QTransform &inverse, const QRect &zone)
{
    return inverse.map(coins_de(zone)).boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
}

} // namespace

dessin_corrige::dessin_corrige() = default;
dessin_corrige::~dessin_corrige() = default;

bool dessin_corrige::peut_dessiner(const QTransform &correction, const QSize &ecran)
{
    if (ecran.isEmpty() || !correction.isInvertible())
        return false;
    const QTransform inverse = correction.inverted();
    const QPolygonF coins = coins_de(QRect(QPoint(), ecran));
    const double signe = poids(inverse, coins[0]) > 0 ? 1 : -1;
    for (const QPointF &coin : coins)
        if (signe * poids(inverse, coin) <= 1e-9)
            return false;
    const QRect etendue = mur_montre(inverse, QRect(QPoint(), ecran));
    return qreal(etendue.width()) * etendue.height() <= plus_grand_rapport * ecran.width() * ecran.height();
}

bool dessin_corrige::prepare(const QTransform &correction, const QSize &ecran)
{
    oublie();
    if (!peut_dessiner(correction, ecran))
        return false;
    m_inverse = correction.inverted();
    m_ecran = ecran;
    const QRect etendue = mur_montre(m_inverse, QRect(QPoint(), ecran));
    m_origine = etendue.topLeft();
    m_mur = QImage(etendue.size(), QImage::Format_RGB32);
    m_mur.fill(Qt::black);
    m_table.resize(size_t(ecran.width()) * ecran.height());
    if (!m_aides)
        m_aides = std::make_unique<BandWorkers>(
            std::clamp(QThread::idealThreadCount() - 1, 0, BandWorkers::most_helpers), 0);
    // The rows in bands, on the helpers as the blend is.
    const int bandes = BandWorkers::most_helpers + 1;
    for (int i = 0; i < bandes; ++i) {
        const int haut = ecran.height() * i / bandes;
        const int bas = ecran.height() * (i + 1) / bandes;
        m_aides->give([this, haut, bas] {
            for (int y = haut; y < bas; ++y)
                remplit_ligne(y);
        });
    }
    m_aides->finish();
    return true;
}

// Along a row, the middle of the screen's pixel x + 0.5 comes from the wall's point (X / W, Y / W),
// X, Y and W each growing by a step of their own from pixel to pixel; the middles of the wall's
// pixels are at half a pixel, and the wall's picture starts at `m_origine`. Over a run of pixels
// the ratio is all but a parabola: worked out at the run's ends and middle, it is followed by
// differences, two additions a pixel, and checked at a quarter of the run; where it strays more
// than half a 128th of a pixel there (a screen near the line the correction sends to infinity),
// each pixel's place is worked out.
void dessin_corrige::remplit_ligne(int y)
{
    constexpr int run = 64;
    constexpr double plus_grand_ecart = 0.5;
    const qint32 ligne = qint32(m_mur.bytesPerLine() / 4);
    const double dernier_x = (m_mur.width() - 2) * 128.0 + 127;
    const double dernier_y = (m_mur.height() - 2) * 128.0 + 127;
    source *rempli = m_table.data() + size_t(y) * m_ecran.width();
    const auto remplit = [&rempli, ligne, dernier_x, dernier_y](double x, double y) {
        const qint32 sx = qint32(std::clamp(x, 0.0, dernier_x));
        const qint32 sy = qint32(std::clamp(y, 0.0, dernier_y));
        *rempli++ = {(sy >> 7) * ligne + (sx >> 7), quint8(sx & 127), quint8(sy & 127)};
    };
    const QTransform &m = m_inverse;
    const double depart_x = 0.5 + m_origine.x(), depart_y = 0.5 + m_origine.y();
    // In 128ths of the wall's pixels, from the middle of its picture's first pixel.
    const double pas_w = m.m13();
    const double pas_x = 128 * (m.m11() - depart_x * m.m13());
    const double pas_y = 128 * (m.m12() - depart_y * m.m13());
    const double cy = y + 0.5;
    for (int debut = 0; debut < m_ecran.width(); debut += run) {
        const int combien = std::min(run, m_ecran.width() - debut);
        const double cx = debut + 0.5;
        const double w0 = m.m13() * cx + m.m23() * cy + m.m33();
        const double x0 = 128 * (m.m11() * cx + m.m21() * cy + m.dx() - depart_x * w0);
        const double y0 = 128 * (m.m12() * cx + m.m22() * cy + m.dy() - depart_y * w0);
        const auto place = [&](double i) {
            const double par = 1 / (w0 + pas_w * i);
            return std::pair{(x0 + pas_x * i) * par, (y0 + pas_y * i) * par};
        };
        const double fin = combien - 1;
        const auto [debut_x, debut_y] = place(0);
        const auto [fin_x, fin_y] = place(fin);
        const auto [milieu_x, milieu_y] = place(fin / 2);
        // The parabola through the three: p(t) = p0 + b t + a t².
        const auto parabole = [fin](double p0, double pm, double p1) {
            const double a = fin > 0 ? 2 * (p0 - 2 * pm + p1) / (fin * fin) : 0;
            const double b = fin > 0 ? (p1 - p0) / fin - a * fin : 0;
            return std::pair{a, b};
        };
        const auto [a_x, b_x] = parabole(debut_x, milieu_x, fin_x);
        const auto [a_y, b_y] = parabole(debut_y, milieu_y, fin_y);
        const double quart = fin / 4;
        const auto [quart_x, quart_y] = place(quart);
        if (std::abs(debut_x + (b_x + a_x * quart) * quart - quart_x) > plus_grand_ecart ||
            std::abs(debut_y + (b_y + a_y * quart) * quart - quart_y) > plus_grand_ecart) {
            for (int i = 0; i < combien; ++i) {
                const auto [px, py] = place(i);
                remplit(px, py);
            }
            continue;
        }
        double px = debut_x, py = debut_y;
        double vers_x = b_x + a_x, vers_y = b_y + a_y;
        for (int i = 0; i < combien; ++i) {
            remplit(px, py);
            px += vers_x;
            py += vers_y;
            vers_x += 2 * a_x;
            vers_y += 2 * a_y;
        }
    }
}

void dessin_corrige::oublie()
{
    m_table = {};
    m_mur = QImage();
    m_ecran = QSize();
}

QRect dessin_corrige::mur_pour(const QRect &zone) const
{
    return mur_montre(m_inverse, zone) & QRect(m_origine, m_mur.size());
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
