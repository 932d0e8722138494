#include "wallfiles/rescale_rules.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Round to nearest in the default rounding mode is the halves-to-even rounding. Beyond the
// 32-bit range no size or percentage means anything; the bound keeps the conversion defined.
qint32 arrondi(long double valeur)
{
    constexpr long double plus_grand = std::numeric_limits<qint32>::max();
    return qint32(std::clamp(std::nearbyint(valeur), -plus_grand - 1, plus_grand));
}

// The source index under the centre of target index i: floor((i + ½) × source / cible).
int sous_le_centre(int i, int source, int cible)
{
    return int((2 * qint64(i) + 1) * source / (2 * qint64(cible)));
}

} // namespace

qint32 pourcentage_affichage(qint32 largeur_cadre, qint32 largeur_naturelle)
{
    if (largeur_naturelle == 0)
        throw AppError(QStringLiteral("Division par zéro en virgule flottante"));
    return arrondi((long double)largeur_cadre / largeur_naturelle * 100);
}

QSize taille_cible(const QSize &taille, qint32 pourcentage)
{
    return QSize(arrondi((long double)taille.width() / 100 * pourcentage),
                 arrondi((long double)taille.height() / 100 * pourcentage));
}

echantillonnage::echantillonnage(const QImage &source, const QSize &cible)
    : m_source(source), m_cible(cible), m_colonnes(size_t(cible.width()))
{
    for (int x = 0; x < cible.width(); ++x)
        m_colonnes[size_t(x)] = 3 * qsizetype(sous_le_centre(x, source.width(), cible.width()));
}

void echantillonnage::ligne(int y, uchar *rgb)
{
    const int ligne_source = sous_le_centre(y, m_source.height(), m_cible.height());
    if (ligne_source == m_ligne_source)
        return;
    m_ligne_source = ligne_source;
    const uchar *source = m_source.constScanLine(ligne_source);
    for (const qsizetype colonne : m_colonnes) {
        std::memcpy(rgb, source + colonne, 3);
        rgb += 3;
    }
}
