#include "wallfiles/rescale_rules.h"

#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"

#include <algorithm>
#include <cerrno>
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

QImage echantillonne(const QImage &decodee, const QSize &naturelle, int huitiemes, const QSize &cible)
{
    if (huitiemes == 8 && cible == naturelle)
        return decodee;
    // The natural pixel under the centre, then the decoded pixel that covers it.
    const auto prise = [huitiemes](int i, int naturel, int cible_, int decode) {
        return std::min(int(qint64(sous_le_centre(i, naturel, cible_)) * huitiemes / 8), decode - 1);
    };
    QImage resultat(cible, QImage::Format_RGB888);
    if (resultat.isNull())
        throw AppError(system_reason(ENOMEM));
    std::vector<qsizetype> colonnes(size_t(cible.width()));
    for (int x = 0; x < cible.width(); ++x)
        colonnes[size_t(x)] = 3 * qsizetype(prise(x, naturelle.width(), cible.width(), decodee.width()));
    const qsizetype longueur = qsizetype(cible.width()) * 3;
    int ligne_precedente = -1;
    for (int y = 0; y < cible.height(); ++y) {
        uchar *rgb = resultat.scanLine(y);
        const int ligne = prise(y, naturelle.height(), cible.height(), decodee.height());
        if (ligne == ligne_precedente) {
            std::memcpy(rgb, resultat.constScanLine(y - 1), size_t(longueur));
            continue;
        }
        ligne_precedente = ligne;
        const uchar *source = decodee.constScanLine(ligne);
        for (const qsizetype colonne : colonnes) {
            std::memcpy(rgb, source + colonne, 3);
            rgb += 3;
        }
    }
    return resultat;
}
