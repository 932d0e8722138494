#include "wallfiles/rescale_rules.h"

#include "toolkit/platform/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

Echantillonnage::Echantillonnage(const QSize &naturelle, int huitiemes, const QSize &decodee,
                                 const QSize &cible)
    : m_longueur(qsizetype(cible.width()) * 3)
{
    // The natural pixel under the centre, then the decoded pixel that covers it.
    const auto prises = [huitiemes](int cible_, int naturel, int decode) {
        std::vector<int> indices(size_t(std::max(cible_, 0)));
        for (int i = 0; i < cible_; ++i)
            indices[size_t(i)] =
                std::min(int(qint64(sous_le_centre(i, naturel, cible_)) * huitiemes / 8), decode - 1);
        return indices;
    };
    m_lignes = prises(cible.height(), naturelle.height(), decodee.height());
    if (huitiemes == 8 && cible.width() == naturelle.width())
        return;
    for (const int colonne : prises(cible.width(), naturelle.width(), decodee.width()))
        m_colonnes.push_back(3 * qsizetype(colonne));
}

void Echantillonnage::echantillonne_ligne(const uchar *ligne_decodee, uchar *rgb) const
{
    if (m_colonnes.empty()) {
        std::memcpy(rgb, ligne_decodee, size_t(m_longueur));
        return;
    }
    for (const qsizetype colonne : m_colonnes) {
        std::memcpy(rgb, ligne_decodee + colonne, 3);
        rgb += 3;
    }
}
